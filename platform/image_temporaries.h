#pragma once
// What a write of an image or a burn keeps until it is done: a private folder of its own (mode
// 700), made new beside the image (for a burn in the system's temporary folder), that holds the
// path list the tool reads (with its empty folder) and the image under way. No other user can
// plant, follow or change anything in it, and the image is renamed out of it onto its final name
// on the same file system. The folder's name carries the id of the process that made it, so
// that what a killed run left is known on the next run.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// The entries of the private folder: the image under way and the path list.
inline constexpr std::string_view TemporaryImageEntry = "image.part";
inline constexpr std::string_view TemporaryPathListEntry = "paths.lst";

// Makes the private folder of a write to the final name `finalName` (a name, not a path) in
// `folder`: ".NAME.tolvane-PID.XXXXXX", the X's chosen at random as it is made, so that nothing
// can wait at its name; a long NAME is cut so that the name stays within 255 bytes. Returns its
// path. Throws EInOutError.
std::string MakeTemporaryFolder(const std::string& folder, std::string_view finalName,
                                std::int64_t pid);

// The process that made `entry`, when it is the name of a private folder for `finalName`.
std::optional<std::int64_t> TemporaryOwner(std::string_view entry, std::string_view finalName);

// Removes the private folder `path` with what is in it. Only its own entries go (a link in it is
// removed, never followed, and a folder in it only while it is empty); false when anything stays.
bool RemoveTemporaryFolder(const std::string& path);

// Whether a process of that id runs.
bool ProcessRuns(std::int64_t pid);

// Removes from `folder` the private folders whose process no longer runs (a run killed before it
// could clean up), whatever image they were for; only folders of this user that nobody else can
// enter are taken for one. Returns how many it removed.
int RemoveStaleTemporaries(const std::string& folder);

// The size of the file at `path`, following links; nothing when it cannot be read.
std::optional<std::int64_t> FileSizeOf(const std::string& path);

// Gives `from` the name `to` (same file system), replacing what was there. Throws EInOutError.
void RenameFile(const std::string& from, const std::string& to);

} // namespace tolvane
