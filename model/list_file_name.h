#pragma once
// The names of list files in the DATA folder: the file types of the save and load dialogs, the
// file name built from a typed name, its checks and its match among the files there.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_mask.h"
#include "platform/translatable.h"

namespace tolvane {

// The items of the file-type box, and the patterns looked for in its text. The items are marked
// for translation under the context "ListFileTypes"; a translation keeps its pattern.
inline constexpr std::string_view TvlFileType =
    QT_TRANSLATE_NOOP("ListFileTypes", "Tolvane file  ( *.TVL )");
inline constexpr std::string_view TxtFileType =
    QT_TRANSLATE_NOOP("ListFileTypes", "Text document      ( *.TXT )");
inline constexpr std::string_view AllFileType =
    QT_TRANSLATE_NOOP("ListFileTypes", "All files                   ( *.* )");
inline constexpr std::string_view TvlPattern = "( *.TVL )";
inline constexpr std::string_view TxtPattern = "( *.TXT )";
inline constexpr std::string_view AllPattern = "( *.* )";

// The file mask a file-type text names: "*.TVL", "*.TXT" or "*.*", looked for in that order with
// the last one found winning; nothing when the text names none of them.
std::optional<std::string> FileTypeMask(std::string_view fileType);

// The file name for a typed name: unchanged with "( *.* )"; otherwise cut at its first "." and
// given ".TVL" or ".TXT" as the file type names it (nothing appended when it names neither).
std::string ListFileName(std::string_view typed, std::string_view fileType);

// Throws the I/O error "Invalid filename" for a typed name that holds "/" or a NUL byte or is
// "." or "..": such a name would leave the DATA folder or could not be a file in it.
void CheckTypedListFileName(std::string_view typed);

// The name a list file takes in `folder`: `name` when a file of exactly that name is there; else
// the one plain file whose name equals it without regard to ASCII case; else `name` as it is.
std::string ResolveListFileName(const std::string& folder, const std::string& name);

// The full path of the list file for the typed name and file type: checked (a non-empty typed
// name that is refused, or that gives an empty, "." or ".." file name, throws "Invalid
// filename"), resolved in `dataFolder`.
std::string ListFilePath(const std::string& dataFolder, std::string_view typed,
                         std::string_view fileType);

// True when the file can be opened for reading and writing; it is closed again at once.
bool ListFileExists(const std::string& path);

// True when the file (no folder) can be opened for reading, all that a load needs; it is closed
// again at once.
bool ListFileReadable(const std::string& path);

// The plain files of `folder` (links count as what they point to) that match `mask`, sorted by
// name without regard to ASCII case; the temporary files of a save are never among them. A
// folder that cannot be read gives none.
std::vector<std::string> ListMatchingFiles(const std::string& folder, std::string_view mask);

} // namespace tolvane
