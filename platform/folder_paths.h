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

// "/" and the folders above the normal folder path `folder`, top down, ending with `folder`.
std::vector<std::string> FolderChain(const std::string& folder);

// The process's current directory in normal form; "/" when it cannot be had.
std::string CurrentDirectory();

} // namespace tolvane
