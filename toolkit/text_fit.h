#pragma once
// A designed window at the font in use. At the desktop's font its controls keep their designed
// places; where a text does not fit its control (a larger font, a language with longer words),
// every place grows by one factor, just enough for every text to show whole.

class QComboBox;
class QTreeView;
class QWidget;

namespace tolvane {

// The factor by which every place inside `window` must grow for each text to show whole in its
// control at the font in use: labels (wrapped ones in their height), group box titles, buttons,
// radio buttons and check boxes, line edits (a line's height), and the items of combo boxes.
// 1 where every text fits as placed. The places are those of the window's children and of the
// children of its group boxes.
double TextGrowth(const QWidget& window);

// Every place that TextGrowth looks at, grown by `factor` (a radio button or check box to its
// text's width).
void GrowPlaces(QWidget& window, double factor);

// The width a combo box needs for its widest item to show whole in its field.
int ComboWidthForItems(const QComboBox& combo);

// How much wider than `width` the list `view` must be for its columns (each at least as wide as
// its caption) to show side by side without a horizontal scroll bar; 0 where they fit.
int ColumnsOverflow(const QTreeView& view, int width);

} // namespace tolvane
