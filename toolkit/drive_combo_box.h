#pragma once
// The drive picker: a drop-down list, not editable, of the mounted volumes. Picking a row only
// changes the chosen volume; it touches no disk.

#include <QComboBox>
#include <QString>

#include <functional>
#include <vector>

namespace tolvane {

struct TVolume {
    QString Root; // the volume's root path: "/", "/mnt/usb"
    QString Name; // its label, or its device when it has none
};

// The mounted volumes that are valid and ready, one per root path, sorted by root path.
std::vector<TVolume> MountedVolumes();

// The list the picker shows; unset it is MountedVolumes(). Tests add volumes this machine
// cannot have (one whose root cannot be entered) on top of the real list.
using VolumeListProvider = std::function<std::vector<TVolume>()>;
void SetVolumeListProvider(VolumeListProvider provider);

// "/ [/dev/sda1]": the root path, then the label or device in brackets.
QString VolumeRowText(const TVolume& volume);

// Lists the volumes of the provider (MountedVolumes() when unset); where that list is empty,
// the root folder "/" alone.
class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);

    // Shows the volume that holds `folder` (the one with the longest root path above it).
    // Changes nothing when no listed volume holds it.
    void ShowVolumeOf(const QString& folder);

    // The root path of the volume shown; empty when the list is empty.
    QString Drive() const;
    // Shows the volume with root path `root`; false (nothing changed) when it is not listed.
    bool SetDrive(const QString& root);
};

} // namespace tolvane
