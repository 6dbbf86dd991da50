#pragma once
// Folder paths as the folder box shows them.

#include <climits>
#include <cstddef>
#include <string>
#include <vector>

namespace tolvane {

// The longest path the system takes, in bytes (PATH_MAX counts the closing NUL).
inline constexpr std::size_t LongestPath = PATH_MAX - 1;

// The lexical normal form: absolute, no "." or ".." parts, no doubled or trailing "/".
// Relative paths are taken from `base`.
std::string NormalFolderPath(const std::string& path, const std::string& base);

// The folder that the system reaches by the absolute `path`, in the lexical normal form: a
// ".." is the parent of the folder reached so far, as the system takes it, links followed. Where
// the lexical form reaches the same folder (no link before a ".." leads elsewhere), that is the
// answer, so that a plan keeps the names it was given; else the folder's real path without links
// up to its last ".." and the lexical rest after it. "" when the system cannot reach the folder
// up to its last ".." (or `path` is not absolute). A path without ".." costs no system call.
std::string ReachedFolderPath(const std::string& path);

// "/" and the folders above the normal folder path `folder`, top down, ending with `folder`.
std::vector<std::string> FolderChain(const std::string& folder);

// The process's current directory in normal form; "/" when it cannot be had.
std::string CurrentDirectory();

} // namespace tolvane
