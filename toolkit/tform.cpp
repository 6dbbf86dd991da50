#include "toolkit/tform.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace tolvane {

namespace {
ModalHook& Hook() {
    static ModalHook hook;
    return hook;
}
} // namespace

void SetModalHook(ModalHook hook) {
    Hook() = std::move(hook);
}

TForm::TForm(QWidget* owner) : QDialog(owner) {
    setModal(true);
}

int TForm::ShowModal() {
    if (Hook())
        QTimer::singleShot(0, this, [this] {
            if (Hook())
                Hook()(*this);
        });
    const int result = exec();
    return result == QDialog::Rejected ? mrCancel : result;
}

void TForm::SetFixedDialogFrame(int clientWidth, int clientHeight) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(clientWidth, clientHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace tolvane
