#pragma once
// The hidden files a write of an image keeps beside its final name until it is done: the image
// under a temporary name, and the path list the tool reads (with its empty folder). Each carries
// the id of the process that made it, so that what a killed run left is known on the next run.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// ".NAME.tolvane-PID.part": the image being written for the final name `finalName` (a name,
// not a path). A long NAME is cut so that every temporary name stays within 255 bytes.
std::string TemporaryImageName(std::string_view finalName, std::int64_t pid);
// ".NAME.tolvane-PID.lst": the path list of that write.
std::string TemporaryPathListName(std::string_view finalName, std::int64_t pid);

// The process that made `entry`, when it is one of the temporaries above (or the path list's
// empty folder) for `finalName`.
std::optional<std::int64_t> TemporaryOwner(std::string_view entry, std::string_view finalName);

// Whether a process of that id runs.
bool ProcessRuns(std::int64_t pid);

// Removes from `folder` the temporaries whose process no longer runs (a run killed before it
// could clean up), whatever image they were for. Returns how many it removed.
int RemoveStaleTemporaries(const std::string& folder);

// The size of the file at `path`, following links; nothing when it cannot be read.
std::optional<std::int64_t> FileSizeOf(const std::string& path);

// Gives `from` the name `to` (same file system), replacing what was there. Throws EInOutError.
void RenameFile(const std::string& from, const std::string& to);

// Removes the file `path` if it is there.
void RemoveFileIfThere(const std::string& path);

} // namespace tolvane
