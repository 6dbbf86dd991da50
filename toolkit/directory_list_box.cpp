#include "toolkit/directory_list_box.h"
#include "jobs/names.h"

#include <QApplication>
#include <QCollator>
#include <QFile>
#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

#include <cerrno>

#include "platform/folder_paths.h"
#include "platform/folder_search.h"
#include "platform/io_error.h"
#include "toolkit/tapplication.h"

namespace tolvane {

namespace {

constexpr int PathRole = Qt::UserRole + 1;
constexpr int DepthRole = Qt::UserRole + 2;
constexpr int IndentStep = 12;

// Indents each row, icon and all, by its depth in the folder tree.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        o.rect.setLeft(o.rect.left() + IndentStep * index.data(DepthRole).toInt());
        QStyledItemDelegate::paint(painter, o, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setWidth(s.width() + IndentStep * index.data(DepthRole).toInt());
        s.setHeight(std::max(s.height(), TDirectoryListBox::ItemHeight));
        return s;
    }
};

QString RowName(const std::string& path) {
    if (path == "/")
        return QStringLiteral("/");
    return ToQ(std::string_view(path).substr(path.rfind('/') + 1));
}

} // namespace

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setIconSize(QSize(ItemHeight - 2, ItemHeight - 2));
    setItemDelegate(new IndentDelegate(this));
    setAccessibleName(tr("Folders"));
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { EnterRow(row(item)); });
    directory_ = CurrentDirectory();
    Reload();
}

void TDirectoryListBox::Reload() {
    std::vector<std::string> subFolders;
    try {
        subFolders = ListSubFolders(directory_);
    } catch (const std::exception&) {
        // A folder that cannot be read shows its chain alone.
    }
    Rebuild(subFolders);
}

void TDirectoryListBox::SetDirectory(const std::string& path) {
    if (path.empty())
        return;
    // A relative name (from a hand-made list file, say) would be taken from whatever folder is
    // on show, and so mean another folder at every move.
    if (path.front() != '/')
        throw EInOutError(ENOENT);
    const std::string target = NormalFolderPath(path, directory_);
    if (target == directory_)
        return;
    // Look at the new folder before anything changes: one that cannot be entered leaves the box
    // where it was. One that can be entered but not listed shows no sub-folders.
    CheckFolderEnterable(target);
    std::vector<std::string> subFolders;
    try {
        subFolders = ListSubFolders(target);
    } catch (const EInOutError&) {
    }
    directory_ = target;
    Rebuild(subFolders);
    if (OnChange)
        OnChange();
}

std::vector<std::string> TDirectoryListBox::RowPaths() const {
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(count()));
    for (int i = 0; i < count(); ++i)
        paths.push_back(item(i)->data(PathRole).toByteArray().toStdString());
    return paths;
}

void TDirectoryListBox::Rebuild(const std::vector<std::string>& subFolders) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    std::vector<std::pair<QString, std::string>> subs;
    subs.reserve(subFolders.size());
    for (const std::string& name : subFolders)
        subs.emplace_back(ToQ(name), name);
    std::stable_sort(subs.begin(), subs.end(), [&](const auto& a, const auto& b) {
        return collator.compare(a.first, b.first) < 0;
    });

    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);

    clear();
    const std::vector<std::string> chain = FolderChain(directory_);
    int depth = 0;
    // A screen reader hears each row's name with its place in the tree, and the full path as
    // its description (the rows show only the last name).
    const auto describe = [](QListWidgetItem* row, const QString& place, const QString& path) {
        row->setData(
            Qt::AccessibleTextRole,
            tr("%1, %2", "a folder's name, its place in the folder box").arg(row->text(), place));
        row->setData(Qt::AccessibleDescriptionRole, path);
    };
    currentRow_ = static_cast<int>(chain.size()) - 1;
    for (const std::string& folder : chain) {
        auto* row = new QListWidgetItem(open, RowName(folder), this);
        row->setData(PathRole, QByteArray::fromStdString(folder));
        row->setData(DepthRole, depth);
        row->setToolTip(ToQ(folder));
        describe(row, depth == currentRow_ ? tr("folder on show") : tr("parent folder"),
                 row->toolTip());
        ++depth;
    }
    const std::string prefix = directory_ == "/" ? "/" : directory_ + "/";
    for (const auto& [shown, name] : subs) {
        auto* row = new QListWidgetItem(closed, shown, this);
        const std::string full = prefix + name;
        row->setData(PathRole, QByteArray::fromStdString(full));
        row->setData(DepthRole, depth);
        row->setToolTip(ToQ(full));
        describe(row, tr("sub-folder"), row->toolTip());
    }
    QListWidgetItem* current = item(currentRow_);
    QFont bold = current->font();
    bold.setBold(true);
    current->setFont(bold);
    setCurrentRow(currentRow_);
    scrollToItem(current);
}

void TDirectoryListBox::EnterRow(int index) {
    if (index < 0 || index >= count())
        return;
    const std::string path = item(index)->data(PathRole).toByteArray().toStdString();
    // A folder that cannot be entered, or a failure of the change handler, is reported here:
    // it must not unwind through the item view.
    Guarded([&] { SetDirectory(path); });
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        EnterRow(currentRow());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace tolvane
