#include "toolkit/window_keys.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QShortcut>

#include "toolkit/tapplication.h"

namespace tolvane {

namespace {

class FirstArrowSelects : public QObject {
public:
    explicit FirstArrowSelects(QAbstractItemView* view) : QObject(view), view_(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != view_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) ||
            key->modifiers() != Qt::NoModifier)
            return false;
        QItemSelectionModel* selection = view_->selectionModel();
        const QModelIndex focused = view_->currentIndex();
        if (!selection || !focused.isValid() || selection->hasSelection())
            return false;
        selection->setCurrentIndex(focused,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return true;
    }

private:
    QAbstractItemView* view_;
};

} // namespace

QShortcut* AddWindowShortcut(QWidget* window, const QKeySequence& keys,
                             std::function<void()> onKey) {
    auto* shortcut = new QShortcut(keys, window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window,
                     [onKey = std::move(onKey)] { Guarded(onKey); });
    return shortcut;
}

void SelectFocusedRowOnFirstArrow(QAbstractItemView* view) {
    view->installEventFilter(new FirstArrowSelects(view));
}

} // namespace tolvane
