#pragma once
// List files: 250 lines of name, "?", sector count and CR LF, one line per slot.

#include <cstddef>
#include <string>
#include <string_view>

#include "model/dir_list.h"
#include "platform/folder_paths.h"
#include "platform/translatable.h"

namespace tolvane {

// Whether a folder name survives a list file: no carriage return, line feed or byte 26, which
// end a line or the data on reading.
bool StorableInListFile(std::string_view folder);

// Throws the I/O error "Invalid filename" for a slot name that holds a NUL byte: no folder has
// such a name, and the system would take the part before the NUL for it.
void CheckSlotFolderName(std::string_view name);

// The most bytes a list file holds: 250 lines of the longest path, the separator, the longest
// count ("-9223372036854775808") and CR LF. A reader takes no more than this of a file; a file
// whose 250 lines go on past it is refused with the I/O error ListFileTooLong, and so is one whose
// list would format into more (a line without its separator, say, grows when it is written), so
// that every list read saves into a file that reads again.
inline constexpr std::size_t LongestCountText = 20;
inline constexpr std::size_t ListFileBound = MaxDirs * (LongestPath + 1 + LongestCountText + 2);

// What a list file holds: the list of its first 250 lines, and whether lines follow them that
// hold anything (empty lines lose nothing); those are never read into a list, and the reader
// that shows the list says so (LinesBeyondLastSlotFormat).
struct ListFileContents {
    TDirList List;
    bool LinesBeyondLastSlot = false;
    bool operator==(const ListFileContents&) const = default;
};

// The text that tells of them: "%1" the file's name, "%2" the number of slots (250).
inline constexpr const char* LinesBeyondLastSlotFormat = QT_TRANSLATE_NOOP(
    "ListFiles", "%1 has more than %2 lines: the lines after the first %2 were left out.");

// The bytes of the list file for `list`.
std::string FormatListFile(const TDirList& list);

// A list read from the bytes of a list file; ListSectors is the sum of all 250 counts.
// Throws IntegerOverflow when that sum leaves the 64-bit range.
TDirList ParseListFile(std::string_view bytes);

// Writes all 250 slots atomically: a failure (EInOutError) leaves an older file whole.
void WriteListFile(const std::string& path, const TDirList& list);

// The contents of a list file from its first bytes, at most ListFileBound of them; `whole` says
// whether they are the whole file. Throws EInOutError (ListFileTooLong) or IntegerOverflow.
ListFileContents ParseListFileHead(std::string_view head, bool whole);

// Reads the file into a new list; the caller replaces its list only when this returns. Reads at
// most ListFileBound bytes of any file: a FIFO, a device or a file of gigabytes cannot make it
// wait for ever or grow. Throws EInOutError or IntegerOverflow.
ListFileContents ReadListFileContents(const std::string& path);

// The list alone, for a caller that has nobody to tell of the lines beyond the 250th.
TDirList ReadListFile(const std::string& path);

} // namespace tolvane
