#include "toolkit/progress_bar.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace tolvane {

namespace {

// A progress bar without a value interface: the accessibility bridge sends a reader no value
// change for it.
QAccessibleInterface* ProgressBarInterface(const QString&, QObject* object) {
    if (auto* bar = qobject_cast<TProgressBar*>(object))
        return new QAccessibleWidget(bar, QAccessible::ProgressBar);
    return nullptr;
}

} // namespace

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent) {
    static const bool factory = [] {
        QAccessible::installFactory(ProgressBarInterface);
        return true;
    }();
    static_cast<void>(factory);
}

} // namespace tolvane
