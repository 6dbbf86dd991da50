#pragma once
// A report list: columns with a header, rows addressed by index with a caption and sub-item
// texts, single selection, rows not editable in place. With caption sort on, the rows are kept
// in the locale's case-sensitive order of their captions.

#include <QAbstractTableModel>
#include <QCollator>
#include <QStringList>
#include <QTreeView>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolvane {

// One row. The caption is kept as bytes (a name as the file system gives it; a QString caption
// as its file-system encoding) and becomes a QString only when it is shown or asked for. The
// sub-items are the texts of SubItems, then the figures of Figures[0 .. FigureCount), whose
// digits are made only when shown: a large folder's rows cost no string of their own.
struct TListRow {
    TListRow() = default;
    TListRow(const QString& caption, QStringList subItems = {});

    std::string Caption;
    QStringList SubItems;
    std::array<std::int64_t, 2> Figures{};
    int FigureCount = 0;

    int SubItemCount() const { return static_cast<int>(SubItems.size()) + FigureCount; }
    QString SubItem(int subItem) const; // empty when the row has no such sub-item
};

// The rows behind a TListView. Kept in a plain vector so that filling and clearing large
// folders costs one model reset, not one signal per row.
class TListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TListModel(QObject* parent) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void AddColumn(const QString& caption, Qt::Alignment alignment);
    const TListRow& Row(int index) const { return rows_[static_cast<std::size_t>(index)]; }
    int Count() const { return static_cast<int>(rows_.size()); }
    int Insert(int index, TListRow row);
    void Append(std::vector<TListRow>&& rows);
    void Remove(int index);
    void Clear();
    // Sorts every row by caption with `collator` (one reset).
    void SortByCaption(const QCollator& collator);

private:
    struct Column {
        QString Caption;
        Qt::Alignment Alignment;
    };
    std::vector<Column> columns_;
    std::vector<TListRow> rows_;
};

// The order of `rows` by caption as `collator` sorts them, equal captions in the order they are
// in: order[k] is the row that goes to place k.
std::vector<std::size_t> CaptionOrder(const std::vector<TListRow>& rows, const QCollator& collator);

class TListView : public QTreeView {
    Q_OBJECT
public:
    explicit TListView(QWidget* parent);

    // Columns, left to right. Sub-item columns may align their texts to the right (figures).
    void AddColumn(const QString& caption, int width, Qt::Alignment alignment = Qt::AlignLeft);
    int ColumnCount() const { return model_->columnCount(); }
    QString ColumnCaption(int column) const;

    int Count() const { return model_->Count(); }
    // Adds one row and returns its index (its place in caption order when sorting is on).
    int Add(const QString& caption, const QStringList& subItems = {});
    // Adds many rows at once; with sorting on they are sorted once, after they are all in.
    void AddRows(std::vector<TListRow> rows);
    // The same for rows whose sub-item texts are made afterwards: `subItems(i)` gives those of
    // rows[i].
    void AddRows(std::vector<TListRow> rows,
                 const std::function<QStringList(std::size_t)>& subItems);
    // Throws std::out_of_range for an index that names no row.
    QString Caption(int index) const;
    QString SubItem(int index, int subItem) const; // empty when the row has no such sub-item
    void Delete(int index);
    void Clear();

    // The selected row, or -1 when none is selected.
    int Selected() const;
    void SetSelected(int index); // -1 clears the selection

    void SetSortByCaption(bool on);
    // The last column takes whatever width the others leave.
    void SetLastColumnFills(bool on);
    bool SortByCaption() const { return sorted_; }

    // Double-click or Enter on a row, with its index.
    std::function<void(int)> OnActivate;

    TListModel* Model() const { return model_; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    // The focus and the selection are told to screen readers as the cells they are in (see
    // list_view_accessible.h), not by their place among every row's cells.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    void CheckIndex(int index) const;
    int SortedPlace(const QString& caption) const;

    TListModel* model_;
    QCollator collator_;
    bool sorted_ = false;
};

} // namespace tolvane
