#include "toolkit/list_view.h"

#include <QCollatorSortKey>
#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>

namespace tolvane {

namespace {

// The order of `rows` by caption, equal captions in the order they are in: one sort key per row,
// then cheap key comparisons, far faster than collating the two captions at every comparison.
// The keys are gone on return; ties are broken by place, so no stable sort's buffer is needed.
std::vector<std::size_t> CaptionOrder(const std::vector<TListRow>& rows,
                                      const QCollator& collator) {
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::vector<QCollatorSortKey> keys;
    keys.reserve(rows.size());
    for (const TListRow& r : rows)
        keys.push_back(collator.sortKey(r.Caption));
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int c = keys[a].compare(keys[b]);
        return c < 0 || (c == 0 && a < b);
    });
    return order;
}

// Puts the rows in `order` (row k becomes what was row order[k]) in place, moving each row once
// along the cycles of the order, which is used up.
void ApplyOrder(std::vector<TListRow>& rows, std::vector<std::size_t>& order) {
    for (std::size_t start = 0; start < rows.size(); ++start) {
        if (order[start] == start)
            continue;
        TListRow held = std::move(rows[start]);
        for (std::size_t at = start;;) {
            const std::size_t from = order[at];
            order[at] = at;
            if (from == start) {
                rows[at] = std::move(held);
                break;
            }
            rows[at] = std::move(rows[from]);
            at = from;
        }
    }
}

} // namespace

int TListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Count();
}

int TListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Count())
        return {};
    const TListRow& row = Row(index.row());
    const int column = index.column();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        if (column == 0)
            return row.Caption;
        if (column - 1 < row.SubItems.size())
            return row.SubItems[column - 1];
        return {};
    }
    if (role == Qt::TextAlignmentRole && column < static_cast<int>(columns_.size()))
        return QVariant::fromValue(columns_[static_cast<std::size_t>(column)].Alignment |
                                   Qt::AlignVCenter);
    return {};
}

QVariant TListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(columns_.size()))
        return {};
    if (role == Qt::DisplayRole)
        return columns_[static_cast<std::size_t>(section)].Caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(columns_[static_cast<std::size_t>(section)].Alignment |
                                   Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void TListModel::AddColumn(const QString& caption, Qt::Alignment alignment) {
    const int at = static_cast<int>(columns_.size());
    beginInsertColumns({}, at, at);
    columns_.push_back({caption, alignment});
    endInsertColumns();
}

int TListModel::Insert(int index, TListRow row) {
    beginInsertRows({}, index, index);
    rows_.insert(rows_.begin() + index, std::move(row));
    endInsertRows();
    return index;
}

void TListModel::Append(std::vector<TListRow>&& rows) {
    if (rows.empty())
        return;
    beginResetModel();
    if (rows_.empty()) {
        rows_ = std::move(rows);
    } else {
        rows_.reserve(rows_.size() + rows.size());
        std::move(rows.begin(), rows.end(), std::back_inserter(rows_));
    }
    endResetModel();
}

void TListModel::Remove(int index) {
    beginRemoveRows({}, index, index);
    rows_.erase(rows_.begin() + index);
    endRemoveRows();
}

void TListModel::Clear() {
    if (rows_.empty())
        return;
    beginResetModel();
    std::vector<TListRow>().swap(rows_);
    endResetModel();
}

void TListModel::SortByCaption(const QCollator& collator) {
    if (rows_.size() < 2)
        return;
    std::vector<std::size_t> order = CaptionOrder(rows_, collator);
    beginResetModel();
    ApplyOrder(rows_, order);
    endResetModel();
}

TListView::TListView(QWidget* parent) : QTreeView(parent), model_(new TListModel(this)) {
    setModel(model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    collator_.setCaseSensitivity(Qt::CaseSensitive);
    collator_.setNumericMode(false);
    connect(this, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        if (OnActivate && index.isValid())
            OnActivate(index.row());
    });
}

void TListView::AddColumn(const QString& caption, int width, Qt::Alignment alignment) {
    model_->AddColumn(caption, alignment);
    // At least wide enough that the caption shows whole in the desktop's font.
    const int column = model_->columnCount() - 1;
    setColumnWidth(column, std::max(width, header()->sectionSizeHint(column)));
}

void TListView::SetLastColumnFills(bool on) {
    header()->setStretchLastSection(on);
}

QString TListView::ColumnCaption(int column) const {
    return model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void TListView::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

int TListView::SortedPlace(const QString& caption) const {
    // The first row whose caption sorts after `caption`: equal captions keep their order.
    int lo = 0;
    int hi = Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (collator_.compare(model_->Row(mid).Caption, caption) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int TListView::Add(const QString& caption, const QStringList& subItems) {
    const int at = sorted_ ? SortedPlace(caption) : Count();
    return model_->Insert(at, {caption, subItems});
}

void TListView::AddRows(std::vector<TListRow> rows) {
    model_->Append(std::move(rows));
    if (sorted_)
        model_->SortByCaption(collator_);
}

void TListView::AddRows(std::vector<TListRow> rows,
                        const std::function<QStringList(std::size_t)>& subItems) {
    if (!sorted_ || Count() > 0) {
        // Among rows already there, the whole list is sorted again.
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i].SubItems = subItems(i);
        AddRows(std::move(rows));
        return;
    }
    std::vector<std::size_t> order = CaptionOrder(rows, collator_);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].SubItems = subItems(i);
    ApplyOrder(rows, order);
    model_->Append(std::move(rows));
}

QString TListView::Caption(int index) const {
    CheckIndex(index);
    return model_->Row(index).Caption;
}

QString TListView::SubItem(int index, int subItem) const {
    CheckIndex(index);
    const QStringList& items = model_->Row(index).SubItems;
    return subItem >= 0 && subItem < items.size() ? items[subItem] : QString();
}

void TListView::Delete(int index) {
    CheckIndex(index);
    model_->Remove(index);
}

void TListView::Clear() {
    model_->Clear();
}

int TListView::Selected() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TListView::SetSelected(int index) {
    if (index < 0) {
        selectionModel()->clearSelection();
        return;
    }
    CheckIndex(index);
    const QModelIndex at = model_->index(index, 0);
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                              QItemSelectionModel::Rows);
}

void TListView::SetSortByCaption(bool on) {
    sorted_ = on;
    if (on)
        model_->SortByCaption(collator_);
}

} // namespace tolvane
