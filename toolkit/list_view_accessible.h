#pragma once
// What a screen reader gets of a TListView: a table whose rows are all there through the table
// interface (row count, the cell at any row and column, the selection), while the children of
// the table are only the column headers and the cells of the rows on screen. A reader that
// walks the children reads what the user sees; one that asks for a row gets it at once. The
// cost does not grow with the number of rows: a folder of a million files answers as fast as
// one of ten.

#include <QAccessibleInterface>

namespace tolvane {

// Installs the factory that gives each TListView its interface (once; later calls do nothing).
void InstallListViewAccessibility();

class TListView;

// The cell at `row`, `column` of `view`'s table (a column header for row -1), for the events
// the view sends about it; null when the view has no accessible table.
QAccessibleInterface* ListViewCell(TListView* view, int row, int column);

} // namespace tolvane
