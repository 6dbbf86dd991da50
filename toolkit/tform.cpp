#include "toolkit/tform.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cmath>

#include "toolkit/bit_btn.h"
#include "toolkit/text_fit.h"
#include "toolkit/window_keys.h"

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
    AddWindowShortcut(this, QKeySequence::HelpContents, [this] {
        if (QAbstractButton* help = HelpButton())
            help->click();
        else if (helpAction_)
            helpAction_();
    });
}

QAbstractButton* TForm::HelpButton() const {
    if (helpButton_)
        return helpButton_;
    for (TBitBtn* b : findChildren<TBitBtn*>())
        if (b->Kind() == TBitBtnKind::bkHelp && b->isVisibleTo(this) && b->isEnabled())
            return b;
    return nullptr;
}

void TForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The focus goes to the form's focus widget, or else to the first control Tab reaches.
    QWidget* first = focusWidget();
    for (QWidget* w = nextInFocusChain(); !first && w != this; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled())
            first = w;
    if (!qobject_cast<QPushButton*>(first))
        return;
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->isDefault() && b->isVisibleTo(this) && b->isEnabled()) {
            b->setFocus();
            return;
        }
}

void TForm::keyPressEvent(QKeyEvent* event) {
    if (!escapeCancels_ && event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    // Enter presses the button that has the focus (Help, Cancel) as Space does; anywhere else
    // it presses the default button.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (focused && focused->isEnabled() && focused->window() == this) {
            focused->click();
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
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
    Centre();
}

void TForm::Centre() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

double TForm::GrowForFont() {
    const double factor = TextGrowth(*this);
    if (factor == 1.0)
        return factor;
    GrowPlaces(*this, factor);
    const QSize grown(static_cast<int>(std::lround(width() * factor)),
                      static_cast<int>(std::lround(height() * factor)));
    if (minimumSize() == maximumSize())
        setFixedSize(grown);
    else
        resize(grown);
    Centre();
    return factor;
}

} // namespace tolvane
