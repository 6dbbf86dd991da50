#pragma once
// List files: 250 lines of name, "?", sector count and CR LF, one line per slot.

#include <string>
#include <string_view>

#include "model/dir_list.h"

namespace tolvane {

// Whether a folder name survives a list file: no carriage return, line feed or byte 26, which
// end a line or the data on reading.
bool StorableInListFile(std::string_view folder);

// Throws the I/O error "Invalid filename" for a slot name that holds a NUL byte: no folder has
// such a name, and the system would take the part before the NUL for it.
void CheckSlotFolderName(std::string_view name);

// The bytes of the list file for `list`.
std::string FormatListFile(const TDirList& list);

// A list read from the bytes of a list file; ListSectors is the sum of all 250 counts.
// Throws IntegerOverflow when that sum leaves the 64-bit range.
TDirList ParseListFile(std::string_view bytes);

// Writes all 250 slots atomically: a failure (EInOutError) leaves an older file whole.
void WriteListFile(const std::string& path, const TDirList& list);

// Reads the file into a new list; the caller replaces its list only when this returns.
// Throws EInOutError or IntegerOverflow.
TDirList ReadListFile(const std::string& path);

} // namespace tolvane
