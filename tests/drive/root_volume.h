#pragma once
// Where "/" is no mount point (a plain chroot), the mount table lists no volume at the root: the
// picker then has no row for "/", and a folder on the root file system lies on no listed
// volume. The tests that pick "/" skip there, with this message.

#include <algorithm>
#include <vector>

#include "toolkit/drive_combo_box.h"

namespace tolvane::test {

// Whether the picker's list of real volumes has one at "/".
inline bool RootIsAVolume() {
    const std::vector<TVolume> volumes = MountedVolumes();
    return std::any_of(volumes.begin(), volumes.end(),
                       [](const TVolume& v) { return v.Root == QStringLiteral("/"); });
}

// Whether the mount table lists any volume the picker can show.
inline bool AnyVolumeListed() {
    return !MountedVolumes().empty();
}

inline constexpr const char* NoVolumeListed =
    "the mount table lists no volume (a chroot?): the picker offers the root folder alone";

inline constexpr const char* NoRootVolume =
    "the mount table has no volume at \"/\" (a chroot?): the picker has no row for it";

} // namespace tolvane::test
