#include "toolkit/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace tolvane {

namespace {

QAccessibleInterface* AnnouncerInterface(const QString&, QObject* object) {
    if (auto* announcer = qobject_cast<TAnnouncer*>(object))
        return new QAccessibleWidget(announcer, QAccessible::Notification);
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
