#include "toolkit/list_view_accessible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "toolkit/list_view.h"

namespace tolvane {

namespace {

// One cell, or a column header (row -1). It keeps its place, not a model index: the table drops
// every cell it made whenever the rows change.
class ListCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    ListCell(TListView* view, int row, int column) : view_(view), row_(row), column_(column) {}

    bool isValid() const override {
        return view_ && column_ >= 0 && column_ < view_->ColumnCount() &&
               (Header() || row_ < view_->Count());
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(view_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name)
            return {};
        return Header() ? view_->ColumnCaption(column_)
                        : view_->Model()
                              ->data(view_->Model()->index(row_, column_), Qt::DisplayRole)
                              .toString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid())
            return {};
        if (Header()) {
            const QHeaderView* header = view_->header();
            const QRect r(header->sectionViewportPosition(column_), 0, header->sectionSize(column_),
                          header->height());
            return QRect(header->viewport()->mapToGlobal(r.topLeft()), r.size());
        }
        const QRect r = view_->visualRect(view_->Model()->index(row_, column_));
        return QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override {
        return Header() ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        if (Header())
            return s;
        s.selectable = true;
        s.focusable = true;
        s.selected = isSelected();
        s.focused = view_->hasFocus() && view_->currentIndex().row() == row_ && column_ == 0;
        if (!view_->viewport()->rect().intersects(
                view_->visualRect(view_->Model()->index(row_, column_))))
            s.offscreen = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::TableCellInterface && !Header()
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override {
        return isValid() && !Header() && view_->selectionModel()->isRowSelected(row_, {});
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        if (QAccessibleInterface* h = ListViewCell(view_.data(), -1, column_))
            return {h};
        return {};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    bool Header() const { return row_ < 0; }

    QPointer<TListView> view_;
    int row_;
    int column_;
};

class ListTable : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit ListTable(TListView* view) : QAccessibleWidget(view, QAccessible::Table) {}
    ~ListTable() override { DropCells(); }

    // The headers, then the cells of the rows on screen, row by row.
    int childCount() const override {
        const auto [first, count] = RowsOnScreen();
        (void)first;
        return Columns() * (1 + count);
    }
    QAccessibleInterface* child(int index) const override {
        const int columns = Columns();
        if (index < 0 || columns == 0 || index >= childCount())
            return nullptr;
        const int row = index / columns - 1;
        return Cell(row < 0 ? -1 : RowsOnScreen().first + row, index % columns);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const QAccessibleTableCellInterface* cell =
            child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
        if (!child || child->parent() != this)
            return -1;
        if (child->role() == QAccessible::ColumnHeader) {
            for (int c = 0; c < Columns(); ++c)
                if (Cell(-1, c) == child)
                    return c;
            return -1;
        }
        if (!cell)
            return -1;
        const auto [first, count] = RowsOnScreen();
        const int row = cell->rowIndex() - first;
        return row >= 0 && row < count ? Columns() * (1 + row) + cell->columnIndex() : -1;
    }
    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = View()->currentIndex();
        return View()->hasFocus() && current.isValid() ? Cell(current.row(), 0) : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint at = View()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = View()->indexAt(at);
        return index.isValid() ? Cell(index.row(), index.column()) : nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || row >= View()->Count() || column < 0 || column >= Columns())
            return nullptr;
        return Cell(row, column);
    }
    int selectedCellCount() const override { return selectedRowCount() * Columns(); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        for (int row : selectedRows())
            for (int c = 0; c < Columns(); ++c)
                cells.push_back(Cell(row, c));
        return cells;
    }
    QString columnDescription(int column) const override { return View()->ColumnCaption(column); }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    int columnCount() const override { return Columns(); }
    int rowCount() const override { return View()->Count(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override {
        const int row = View()->Selected();
        return row < 0 ? QList<int>{} : QList<int>{row};
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return View()->Selected() == row; }
    bool selectRow(int row) override {
        if (row < 0 || row >= View()->Count())
            return false;
        View()->SetSelected(row);
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override {
        if (View()->Selected() != row)
            return false;
        View()->SetSelected(-1);
        return true;
    }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override { DropCells(); }

    QAccessibleInterface* Cell(int row, int column) const {
        const qint64 key = (static_cast<qint64>(row) + 1) * 1024 + column;
        if (const auto it = cells_.constFind(key); it != cells_.constEnd())
            if (QAccessibleInterface* cell = QAccessible::accessibleInterface(*it))
                return cell;
        auto* cell = new ListCell(View(), row, column);
        cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

private:
    TListView* View() const { return static_cast<TListView*>(widget()); }
    int Columns() const { return View()->ColumnCount(); }

    // The first row on screen and how many are.
    std::pair<int, int> RowsOnScreen() const {
        const TListView* view = View();
        if (view->Count() == 0 || !view->isVisible())
            return {0, 0};
        const QRect area = view->viewport()->rect();
        const QModelIndex top = view->indexAt(area.topLeft());
        if (!top.isValid())
            return {0, 0};
        const QModelIndex bottom = view->indexAt(QPoint(0, area.bottom()));
        const int last = bottom.isValid() ? bottom.row() : view->Count() - 1;
        return {top.row(), last - top.row() + 1};
    }

    void DropCells() {
        for (const QAccessible::Id id : std::as_const(cells_))
            QAccessible::deleteAccessibleInterface(id);
        cells_.clear();
    }

    mutable QHash<qint64, QAccessible::Id> cells_;
};

QAccessibleInterface* ListViewFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(TListView::staticMetaObject.className()) &&
        object->isWidgetType())
        return new ListTable(static_cast<TListView*>(object));
    return nullptr;
}

} // namespace

void InstallListViewAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(ListViewFactory);
        return true;
    }();
    (void)installed;
}

QAccessibleInterface* ListViewCell(TListView* view, int row, int column) {
    auto* table = dynamic_cast<ListTable*>(QAccessible::queryAccessibleInterface(view));
    return table ? table->Cell(row, column) : nullptr;
}

} // namespace tolvane
