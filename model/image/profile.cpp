#include "model/image/profile.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "platform/work_threads.h"

namespace tolvane::iso {

ToolImageSize Writable(Figure fileSystemSectors, const PlanFacts& facts, bool exact) {
    ToolImageSize size;
    size.FileSystemSectors = CheckedAdd(fileSystemSectors, PaddingSectors);
    size.Sectors = CheckedAdd(size.FileSystemSectors, facts.DataSectors);
    size.Exact = exact;
    return size;
}

ToolImageSize Refused(std::string reason, std::string subject) {
    ToolImageSize size;
    size.Writable = false;
    size.Reason = std::move(reason);
    size.Subject = std::move(subject);
    return size;
}

namespace {

// Directories laid at the same time.
constexpr std::size_t LayingThreads = 4;

} // namespace

void LayEach(std::size_t count, const std::function<void(std::size_t)>& lay) {
    std::atomic<std::size_t> next = 0;
    std::atomic<bool> stop = false;
    const auto laySome = [&] {
        try {
            for (std::size_t k; !stop && (k = next++) < count;)
                lay(k);
        } catch (...) {
            stop = true;
            throw;
        }
    };
    // A thread of its own for a few small directories costs more than it saves.
    RunOnThreads(std::min(LayingThreads, count), laySome);
}

} // namespace tolvane::iso
