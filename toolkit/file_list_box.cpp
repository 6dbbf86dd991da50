#include "toolkit/file_list_box.h"
#include "jobs/names.h"

#include "model/list_file_name.h"

namespace tolvane {

namespace {
constexpr int NameRole = Qt::UserRole;
}

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAccessibleName(tr("Files"));
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (OnChange)
            OnChange();
    });
}

void TFileListBox::SetMask(const std::string& mask) {
    if (mask == mask_)
        return;
    mask_ = mask;
    const std::size_t slash = mask.rfind('/');
    if (slash == std::string::npos) {
        pattern_ = mask;
    } else {
        directory_ = slash == 0 ? "/" : mask.substr(0, slash);
        pattern_ = mask.substr(slash + 1);
    }
    Update();
}

void TFileListBox::Update() {
    {
        const QSignalBlocker quiet(this);
        clear();
        for (const std::string& name : ListMatchingFiles(directory_, pattern_)) {
            auto* item = new QListWidgetItem(ToQ(name));
            item->setData(NameRole, QByteArray::fromStdString(name));
            addItem(item);
        }
    }
    if (OnChange)
        OnChange();
}

std::string TFileListBox::FileName(int row) const {
    const QListWidgetItem* it = item(row);
    return it ? it->data(NameRole).toByteArray().toStdString() : std::string();
}

} // namespace tolvane
