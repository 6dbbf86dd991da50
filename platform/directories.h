#pragma once

#include <string>

namespace tolvane {

// Creates the folder; false when it could not be made (it exists already, no rights, ...).
bool CreateDirectory(const std::string& path);

// True when `path` names an entry of any kind, a dangling link included.
bool EntryExists(const std::string& path);

// True when the file can be opened for reading and writing; it is closed again at once.
bool CanOpenForReadAndWrite(const std::string& path);

// Removes the entry `path` (a link itself, not what it points to); one that is gone already is
// no failure. Throws EInOutError.
void RemoveFile(const std::string& path);

// Joins a folder and a name with exactly one "/" ("/" + "DATA" gives "/DATA").
std::string JoinPath(const std::string& folder, const std::string& name);

} // namespace tolvane
