#include "toolkit/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>

namespace tolvane {

namespace {

// A notification that stands directly under the application: a reader speaks the context of a
// notification in a dialog (the dialog's title and every label in it) before its text, and one
// in the application's main window without that context. Its window still lists it as a child.
class AnnouncerAccessible final : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(TAnnouncer* announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification) {}
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(qApp);
    }
};

QAccessibleInterface* AnnouncerInterface(const QString&, QObject* object) {
    if (auto* announcer = qobject_cast<TAnnouncer*>(object))
        return new AnnouncerAccessible(announcer);
    return nullptr;
}

} // namespace

TAnnouncer::TAnnouncer(QWidget* parent) : QWidget(parent) {
    static const bool factory = [] {
        QAccessible::installFactory(AnnouncerInterface);
        return true;
    }();
    static_cast<void>(factory);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
    delay_.setSingleShot(true);
    delay_.setInterval(DelayMilliseconds);
    connect(&delay_, &QTimer::timeout, this, [this] { Tell(); });
}

void TAnnouncer::Announce(const QString& text) {
    if (text.isEmpty())
        return;
    pending_ = text;
    delay_.start();
}

void TAnnouncer::Tell() {
    const QString text = pending_;
    ++count_;
    // Hidden, renamed and shown again: the reader hears a notification appear with the new name.
    hide();
    setAccessibleName(text);
    show();
    Q_EMIT Told(text);
}

} // namespace tolvane
