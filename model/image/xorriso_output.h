#pragma once
// What the burning tools print while they write and what xorriso says of an image or a drive,
// read into figures: progress lines, file listings, data extents, drives and media; and what the
// plan's tree must show in xorriso's listing of its image.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/figures.h"
#include "model/image/image_tree.h"
#include "platform/image_compare.h"

namespace tolvane {

// A wall-clock time as the tools print it ("Sat Dec 26 08:03:24 2026"), in local time.
struct CivilTime {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    bool operator==(const CivilTime&) const = default;
};

// One progress line of a tool: how far it is, and when it expects to finish where it says.
struct ToolProgress {
    double Percent = 0;
    std::optional<CivilTime> Finish;
    bool operator==(const ToolProgress&) const = default;
};

// Reads the progress lines both tools print on their standard error:
//   genisoimage          " 8.52% done, estimate finish Sat Dec 26 08:03:24 2026"
//   xorriso -as mkisofs  "xorriso : UPDATE :  19.83% done[, estimate finish ...]"
//   xorriso writing      "xorriso : UPDATE : Writing:  10300s  5.0%  fifo 69%  buf 50%"
// Nothing for any other line.
std::optional<ToolProgress> ParseToolProgress(std::string_view line);

// The seconds left when `percent` of the work took `elapsedSeconds`, at the same pace; nothing
// before any work is done.
std::optional<std::int64_t> SecondsLeftAtPace(double percent, double elapsedSeconds);

// The tool's own words on why it failed, from its standard error: xorriso's FAILURE and SORRY
// lines where it printed any, else its last lines that are neither progress nor notes.
std::string ToolComplaint(std::string_view errors);

// A file's last modification on the local clock as xorriso's listing shows it: the month and
// day, then the time of day to the minute (Year 0) or, for a time far from now, the year (Hour
// and Minute -1). A planned time has every field.
struct ListedTime {
    int Year = 0, Month = 0, Day = 0, Hour = -1, Minute = -1;
    auto operator<=>(const ListedTime&) const = default;
};

// What Rock Ridge records of a file besides its name and size, by which the file the tool read
// is told from another one of the same name and size: its owner, group, permission bits (07777)
// and last modification.
struct ListedStamp {
    std::uint32_t Owner = 0, Group = 0, Permissions = 0;
    ListedTime Modified;
    auto operator<=>(const ListedStamp&) const = default;
};

// One entry of an image's Rock Ridge tree: its path below the root ("a/b") and, for a file, its
// size and stamp.
struct ListedEntry {
    std::string Path;
    bool Dir = false;
    Figure Size = 0;
    ListedStamp Stamp = {};
    auto operator<=>(const ListedEntry&) const = default;
};

// The entries of `xorriso -indev IMAGE -find / -exec lsdl` (standard output), sorted, the root
// left out. Nothing when a line cannot be read.
std::optional<std::vector<ListedEntry>> ParseLsdlListing(std::string_view text);

// The entries an image written from the tree's path list holds, sorted: every directory but the
// root and every file with its size and its stamp as the plan read it (the time on the local
// clock).
std::vector<ListedEntry> PlannedEntries(const ImageTree& tree);

// Whether the listed stamp of a file is that of the planned one: owner, group and permissions
// equal, and the time agrees in every field the listing shows.
bool SameStamp(const ListedStamp& listed, const ListedStamp& planned);

// The first way an image's entries differ from those planned (both sorted). OtherFile: a file
// of the planned name and size whose stamp is not the planned file's (the tool read another
// file, or the file was changed after the plan was read).
struct ListingMismatch {
    enum Kind { Missing, Unplanned, WrongSize, WrongKind, OtherFile } What;
    std::string Path;
    Figure ImageSize = 0, PlannedSize = 0;
    bool operator==(const ListingMismatch&) const = default;
};
std::optional<ListingMismatch> CompareListing(const std::vector<ListedEntry>& planned,
                                              const std::vector<ListedEntry>& image);

// Where a file's data lies in an image: its extents in order, in 2048-byte blocks.
struct ImageExtent {
    Figure Start = 0, Blocks = 0;
    bool operator==(const ImageExtent&) const = default;
};
struct ImageFileData {
    std::string Path; // below the root, as in ListedEntry
    Figure Size = 0;
    std::vector<ImageExtent> Extents;
    bool operator==(const ImageFileData&) const = default;
};
// The files of `xorriso -indev IMAGE -find / -exec report_lba` (standard output), sorted by path;
// the extents of a file listed on several lines are gathered in their order. Nothing when a line
// cannot be read.
std::optional<std::vector<ImageFileData>> ParseReportLba(std::string_view text);

// Every planned file by its path in the image, with the file it is written from and that file's
// identity and stamp as the plan read it, sorted by path.
struct PlannedFile {
    std::string Path;
    std::string Source;
    Figure Size = 0;
    std::uint64_t Device = 0, Inode = 0;
    std::int64_t ModifiedNs = 0;
    std::uint32_t Owner = 0, Group = 0, Mode = 0;
};
std::vector<PlannedFile> PlannedFiles(const ImageTree& tree);

// The first planned file (in their order) whose source on the disk is no longer as the plan read
// it: gone, or another file, or of another size, owner, group, mode or modification time. A tool
// that read such a file while it changed may have written it cut short or mixed, or another file
// in its place, though the image's listing shows what the plan read.
std::optional<std::string> FirstChangedSource(const std::vector<PlannedFile>& planned);

// The planned files (sorted by path) with where the image keeps each (ParseReportLba), to
// compare; nothing when a planned file that holds data has no data in the image.
std::optional<std::vector<StoredFile>> StoredFilesFor(const std::vector<PlannedFile>& planned,
                                                      const std::vector<ImageFileData>& image);

// A drive as `xorriso -devices` lists it: "0  -dev '/dev/sr0' rwrw-- :  'MAKER' 'MODEL'".
struct DriveEntry {
    std::string Address;     // "/dev/sr0"
    std::string Description; // "MAKER MODEL"
    bool operator==(const DriveEntry&) const = default;
};
std::vector<DriveEntry> ParseDevices(std::string_view text);

// The medium in a drive, from xorriso's -toc and -tell_media_space messages.
struct MediumReport {
    std::string Type;                  // "Media current:" ("DVD+R", "stdio file, overwriteable")
    bool Known = false;                // a medium was reported at all
    bool Blank = false;                // "Media status : is blank"
    std::optional<Figure> FreeSectors; // "Media space  : 480s"
    std::optional<Figure> LastSessionSectors; // size of the last "ISO session" of the TOC
    bool operator==(const MediumReport&) const = default;
};
MediumReport ParseMediumReport(std::string_view text);

} // namespace tolvane
