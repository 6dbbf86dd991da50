#pragma once
// Keys that belong to a window: they work while the window is active, whatever control in it has
// the focus.

#include <QKeySequence>

#include <functional>

class QAbstractItemView;
class QShortcut;
class QWidget;

namespace tolvane {

// Runs `onKey` when `keys` is pressed while `window` is the active window; a failure that
// escapes it is shown by the general error report. The shortcut belongs to the window.
QShortcut* AddWindowShortcut(QWidget* window, const QKeySequence& keys,
                             std::function<void()> onKey);

// In `view`, with no row selected, the first Up or Down selects the row that has the keyboard
// focus instead of moving past it (the view gives the focus to its first row without selecting
// it, so arrows alone could never pick that row). Every other key works as before.
void SelectFocusedRowOnFirstArrow(QAbstractItemView* view);

} // namespace tolvane
