#pragma once
// Advice to the system on how to back a large block of memory.

#include <cstddef>

namespace tolvane {

// Asks for the whole pages inside [data, data + bytes) to be backed by huge pages where the
// system offers them on request (transparent huge pages): a block written through once then
// costs a few dozen page faults instead of one for every 4 KiB. Only advice: where the system
// declines, nothing changes. Blocks under a few MiB are left alone.
void AdviseHugePages(void* data, std::size_t bytes);

} // namespace tolvane
