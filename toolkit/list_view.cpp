#include "toolkit/list_view.h"

#include <QAccessible>
#include <QCollatorSortKey>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>

#include "jobs/names.h"
#include "model/sorted_order.h"
#include "toolkit/list_view_accessible.h"

namespace tolvane {

namespace {

// True when `collator` orders as the C locale does: its sort key of a text is the text's UTF-8
// bytes, compared byte by byte.
bool CollatesAsUtf8Bytes(const QCollator& collator) {
    return collator.locale().language() == QLocale::C &&
           collator.caseSensitivity() == Qt::CaseSensitive && !collator.numericMode() &&
           !collator.ignorePunctuation();
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Eight bytes of `text` from `from` on as one number, big end first, padded with zero bytes: a
// smaller number is a text that sorts first byte by byte; equal numbers leave the rest to tell.
std::uint64_t Prefix(std::string_view text, std::size_t from) {
    std::uint64_t prefix = 0;
    for (std::size_t i = from; i < from + 8; ++i)
        prefix = prefix << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    return prefix;
}

// The C locale's order without a sort key per row: a caption that is valid UTF-8 is its own
// key (as good as every name), any other is keyed by the UTF-8 of the text it shows as (each
// bad byte a replacement character). Rows are sorted by their first sixteen bytes held beside
// the row's place, which compares most pairs without touching the captions (names of a folder
// often agree in their first eight); ties are broken by place.
std::vector<std::size_t> Utf8ByteOrder(const std::vector<TListRow>& rows) {
    std::vector<std::string_view> text(rows.size());
    std::deque<std::string> respelled;
    struct Key {
        std::uint64_t Head;
        std::uint64_t Next;
        std::size_t Row;
    };
    std::vector<Key> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        text[i] = rows[i].Caption;
        if (!IsAscii(text[i])) {
            const QByteArray shown = ToQ(text[i]).toUtf8();
            if (std::string_view(shown.constData(), static_cast<std::size_t>(shown.size())) !=
                text[i])
                text[i] = respelled.emplace_back(shown.toStdString());
        }
        keys[i] = {Prefix(text[i], 0), Prefix(text[i], 8), i};
    }
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        if (a.Head != b.Head)
            return a.Head < b.Head;
        if (a.Next != b.Next)
            return a.Next < b.Next;
        const int c = text[a.Row].compare(text[b.Row]);
        return c < 0 || (c == 0 && a.Row < b.Row);
    });
    std::vector<std::size_t> order(rows.size());
    for (std::size_t k = 0; k < keys.size(); ++k)
        order[k] = keys[k].Row;
    return order;
}

// Any other locale: one sort key per row, then cheap key comparisons, far faster than
// collating the two captions at every comparison. A large list makes its keys in parts side by
// side (each part with a collator of its own, alike in every setting), and SortedOrder sorts
// the parts side by side and merges them. The keys are gone on return.
std::vector<std::size_t> SortKeyOrder(const std::vector<TListRow>& rows,
                                      const QCollator& collator) {
    const std::size_t n = rows.size();
    const std::size_t parts = SortParts(n);
    std::vector<std::vector<QCollatorSortKey>> partKeys(parts);
    InParts(n, parts, [&](std::size_t part, std::size_t from, std::size_t to) {
        QCollator own(collator.locale());
        own.setCaseSensitivity(collator.caseSensitivity());
        own.setNumericMode(collator.numericMode());
        own.setIgnorePunctuation(collator.ignorePunctuation());
        std::vector<QCollatorSortKey>& keys = partKeys[part];
        keys.reserve(to - from);
        for (std::size_t i = from; i < to; ++i)
            keys.push_back(own.sortKey(ToQ(rows[i].Caption)));
    });
    std::vector<QCollatorSortKey> keys;
    keys.reserve(n);
    for (std::vector<QCollatorSortKey>& part : partKeys) {
        std::move(part.begin(), part.end(), std::back_inserter(keys));
        std::vector<QCollatorSortKey>().swap(part);
    }
    return SortedOrder(n, parts,
                       [&](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]); });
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

std::vector<std::size_t> CaptionOrder(const std::vector<TListRow>& rows,
                                      const QCollator& collator) {
    return CollatesAsUtf8Bytes(collator) ? Utf8ByteOrder(rows) : SortKeyOrder(rows, collator);
}

TListRow::TListRow(const QString& caption, QStringList subItems)
    : Caption(FromQ(caption)), SubItems(std::move(subItems)) {}

QString TListRow::SubItem(int subItem) const {
    if (subItem < 0)
        return {};
    if (subItem < SubItems.size())
        return SubItems[subItem];
    const int figure = subItem - static_cast<int>(SubItems.size());
    return figure < FigureCount ? QString::number(Figures[static_cast<std::size_t>(figure)])
                                : QString();
}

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
            return ToQ(row.Caption);
        if (column - 1 < row.SubItemCount())
            return row.SubItem(column - 1);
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
    InstallListViewAccessibility();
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
        if (collator_.compare(ToQ(model_->Row(mid).Caption), caption) <= 0)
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
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].SubItems = subItems(i);
    AddRows(std::move(rows));
}

QString TListView::Caption(int index) const {
    CheckIndex(index);
    return ToQ(model_->Row(index).Caption);
}

QString TListView::SubItem(int index, int subItem) const {
    CheckIndex(index);
    return model_->Row(index).SubItem(subItem);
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

namespace {

void TellScreenReaders(TListView* view, const QModelIndex& index, QAccessible::Event event) {
    if (!index.isValid())
        return;
    if (QAccessibleInterface* cell = ListViewCell(view, index.row(), index.column())) {
        QAccessibleEvent told(cell, event);
        QAccessible::updateAccessibility(&told);
    }
}

} // namespace

void TListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The item view's handling, and what the tree view adds to it but for telling the focus by
    // its place among every row's cells: the rows that show the focus in every column are
    // painted again whole, and the new one is told as the cell it is in.
    // NOLINTNEXTLINE(bugprone-parent-virtual-call)
    QAbstractItemView::currentChanged(current, previous);
    for (const QModelIndex& index : {previous, current}) {
        if (!index.isValid())
            continue;
        const QRect cell = visualRect(index);
        viewport()->update(QRect(0, cell.top(), viewport()->width(), cell.height()));
    }
    if (QAccessible::isActive() && hasFocus())
        TellScreenReaders(this, current, QAccessible::Focus);
}

void TListView::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    // The row with the focus is told as the focus once the view's own focus was told (which
    // follows this event), so a reader names the row and not only the list.
    QTimer::singleShot(0, this, [this] {
        if (QAccessible::isActive() && hasFocus())
            TellScreenReaders(this, currentIndex(), QAccessible::Focus);
    });
}

void TListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    // As above: the tree view adds nothing but its own way of telling the choice.
    // NOLINTNEXTLINE(bugprone-parent-virtual-call)
    QAbstractItemView::selectionChanged(selected, deselected);
    if (!QAccessible::isActive())
        return;
    if (!selected.indexes().isEmpty())
        TellScreenReaders(this, selected.indexes().first(), QAccessible::SelectionAdd);
    if (!deselected.indexes().isEmpty())
        TellScreenReaders(this, deselected.indexes().first(), QAccessible::SelectionRemove);
}

void TListView::SetSortByCaption(bool on) {
    sorted_ = on;
    if (on)
        model_->SortByCaption(collator_);
}

} // namespace tolvane
