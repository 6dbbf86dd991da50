#pragma once
// The media a plan can be measured against: the CD of the settings, today's blanks, and the
// blank medium in a drive as xorriso reports its free space.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/figures.h"
#include "platform/translatable.h"

namespace tolvane {

enum class MediumKind {
    SettingsCd,
    Cd80,
    DvdMinusR,
    DvdPlusR,
    DvdMinusRDl,
    DvdPlusRDl,
    BdR,
    BdRDl,
    Drive
};

struct MediumInfo {
    MediumKind Kind;
    std::string_view Key;     // its name on the command line and in the settings file: "dvd+r"
    std::string_view Caption; // its English caption, translated where it is shown ("DVD+R")
    Figure Sectors;           // 2048-byte sectors; 0 where they come from elsewhere
};

// Every medium but the drive's, in the order a chooser lists them; the settings' CD first.
// Capacities are the blanks' recordable sectors as the writers report them.
inline constexpr std::array<MediumInfo, 8> FixedMedia = {{
    {MediumKind::SettingsCd, "cd", QT_TRANSLATE_NOOP("Media", "CD of the settings"), 0},
    {MediumKind::Cd80, "cd80", QT_TRANSLATE_NOOP("Media", "CD-R 80 min"), 360000},
    {MediumKind::DvdMinusR, "dvd-r", QT_TRANSLATE_NOOP("Media", "DVD-R"), 2298496},
    {MediumKind::DvdPlusR, "dvd+r", QT_TRANSLATE_NOOP("Media", "DVD+R"), 2295104},
    {MediumKind::DvdMinusRDl, "dvd-r-dl", QT_TRANSLATE_NOOP("Media", "DVD-R DL"), 4171712},
    {MediumKind::DvdPlusRDl, "dvd+r-dl", QT_TRANSLATE_NOOP("Media", "DVD+R DL"), 4173824},
    {MediumKind::BdR, "bd-r", QT_TRANSLATE_NOOP("Media", "BD-R"), 12219392},
    {MediumKind::BdRDl, "bd-r-dl", QT_TRANSLATE_NOOP("Media", "BD-R DL"), 24438784},
}};

// The fixed medium whose Key is `key` (exact, lower case); nothing for any other text.
std::optional<MediumInfo> FixedMediumByKey(std::string_view key);

// The fixed medium of `kind`; nothing for the drive's.
std::optional<MediumInfo> FixedMediumOfKind(MediumKind kind);

// `sectors` in tenths of a megabyte (1 MB = 1,000,000 bytes), rounded up so that what a plan is
// too big by never reads less than it is.
Figure TenthsOfMegabytes(Figure sectors);

// A medium chosen for the figures: a fixed one, or a drive's blank with its free sectors.
struct Medium {
    MediumKind Kind = MediumKind::SettingsCd;
    Figure DriveSectors = 0; // Kind Drive: the free sectors xorriso reported
    std::string DriveName;   // Kind Drive: the drive's address, as xorriso names it

    // Its capacity in sectors; the settings' CD is CapacitySectors(cdMinutes).
    Figure Capacity(Figure cdMinutes) const;
};

// Whether `address` can name a drive for xorriso: a device's path ("/dev/sr0") or "stdio:"
// followed by a file's path. Nothing empty and nothing that begins with "-", after "stdio:" or
// not: xorriso takes "-" for its standard output and any other such word for an option.
bool ValidDriveAddress(std::string_view address);
// The text for an address that is none, "%1" the address; translated where it is shown.
inline constexpr const char* NoDriveFormat =
    QT_TRANSLATE_NOOP("Media", "%1 is no drive: give a device such as /dev/sr0, or stdio: and a "
                               "file's path.");

} // namespace tolvane
