#include "platform/huge_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace tolvane {

void AdviseHugePages(void* data, std::size_t bytes) {
    // Below this a block is not worth a call, nor the split of its mapping.
    constexpr std::size_t least = std::size_t{4} << 20;
    if (data == nullptr || bytes < least)
        return;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pageSize <= 0)
        return;
    // madvise takes whole pages: the ones that lie entirely inside the block.
    const auto page = static_cast<std::size_t>(pageSize);
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::size_t skip = (page - start % page) % page;
    if (bytes <= skip)
        return;
    const std::size_t length = (bytes - skip) / page * page;
    if (length > 0)
        (void)::madvise(static_cast<char*>(data) + skip, length, MADV_HUGEPAGE);
}

} // namespace tolvane
