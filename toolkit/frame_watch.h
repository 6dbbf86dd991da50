#pragma once
// The frame a window manager draws around a window is known only once the window is shown, and
// changes with the window's state (a maximised window often loses its borders). Size rules
// that read a window's outer size run again when it becomes known or changes.

#include <QSize>

#include <functional>

class QWidget;

namespace tolvane {

// Calls `changed(frame)` whenever the extra size the frame adds to the top-level `window`
// (outer size minus client size) differs from the last one seen, starting from none; it is
// checked at every show, move, resize and change of state. Lives as long as `window`.
void OnFrameChange(QWidget* window, std::function<void(QSize frame)> changed);

} // namespace tolvane
