#include "model/image/profile.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <thread>
#include <utility>
#include <vector>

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
    const std::size_t threads = std::min<std::size_t>(
        {LayingThreads, count, std::max(1U, std::thread::hardware_concurrency())});
    std::vector<std::future<void>> helpers;
    std::exception_ptr failure;
    try {
        for (std::size_t t = 1; t < threads; ++t)
            helpers.push_back(std::async(std::launch::async, laySome));
        laySome();
    } catch (...) {
        stop = true;
        failure = std::current_exception();
    }
    for (std::future<void>& helper : helpers) {
        try {
            helper.get();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace tolvane::iso
