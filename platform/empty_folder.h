#pragma once
// A folder that must stay empty: the stand-in that the export grafts file-less directories from.

#include <string>

namespace tolvane {

// Makes sure `path` is an empty folder that only this user can fill: creates it (mode 755) when
// missing. Returns true when this call created it. Throws EInOutError when it cannot be created,
// or when what is there is a link, no folder, another user's folder, or holds anything.
bool MakeEmptyFolder(const std::string& path);

// Removes the empty folder `path`; false when it could not be removed.
bool RemoveEmptyFolder(const std::string& path);

} // namespace tolvane
