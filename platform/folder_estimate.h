#pragma once
// How many entries a folder holds, roughly, before it is read: a hint for the room a scan
// reserves, never a count to rely on.

#include <cstddef>
#include <string>

namespace tolvane {

// An estimate from the folder's own size in bytes (links followed). The file systems met here
// give about 20 bytes or more to each entry (ext4 20 for an 11-byte name, tmpfs 20 for any,
// btrfs twice the name's length), so the estimate is near or above the real number for most
// folders, below it for folders of very short names, and far above it for a folder that once
// held many more entries. 0 when the folder cannot be reached or tells nothing.
std::size_t EstimateFolderEntries(const std::string& folder);

} // namespace tolvane
