#include "toolkit/drive_combo_box.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <map>

#include "toolkit/accessible_name.h"

namespace tolvane {

namespace {

VolumeListProvider& Provider() {
    static VolumeListProvider provider;
    return provider;
}

// `root` is `path` itself or a folder above it.
bool Holds(const QString& root, const QString& path) {
    if (!path.startsWith(root))
        return false;
    return path.size() == root.size() || root.endsWith(QLatin1Char('/')) ||
           path.at(root.size()) == QLatin1Char('/');
}

} // namespace

std::vector<TVolume> MountedVolumes() {
    // A root mounted over keeps only the volume on top, which mountedVolumes() lists last.
    std::map<QString, TVolume> byRoot;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        if (!s.isValid() || !s.isReady())
            continue;
        const QString name = s.name().isEmpty() ? QFile::decodeName(s.device()) : s.name();
        byRoot[s.rootPath()] = TVolume{s.rootPath(), name};
    }
    std::vector<TVolume> volumes;
    volumes.reserve(byRoot.size());
    for (auto& [root, volume] : byRoot)
        volumes.push_back(std::move(volume));
    return volumes;
}

void SetVolumeListProvider(VolumeListProvider provider) {
    Provider() = std::move(provider);
}

QString VolumeRowText(const TVolume& volume) {
    return volume.Root + QStringLiteral(" [") + volume.Name + QLatin1Char(']');
}

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    SetAccessibleName(this, tr("Drive"));
    std::vector<TVolume> volumes = Provider() ? Provider()() : MountedVolumes();
    // Where the mount table lists no volume at all (a plain chroot), the root folder is still
    // there: offered, OK leads to it rather than to an empty choice.
    if (volumes.empty())
        volumes.push_back({QStringLiteral("/"), tr("root folder")});
    for (const TVolume& v : volumes)
        addItem(VolumeRowText(v), v.Root);
}

void TDriveComboBox::ShowVolumeOf(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QString path = canonical.isEmpty() ? folder : canonical;
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemData(i).toString();
        if (root.size() > bestLength && Holds(root, path)) {
            best = i;
            bestLength = root.size();
        }
    }
    if (best >= 0)
        setCurrentIndex(best);
}

QString TDriveComboBox::Drive() const {
    return currentIndex() < 0 ? QString() : currentData().toString();
}

bool TDriveComboBox::SetDrive(const QString& root) {
    const int i = findData(root);
    if (i < 0)
        return false;
    setCurrentIndex(i);
    return true;
}

} // namespace tolvane
