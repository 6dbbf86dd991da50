#include "model/sorted_order.h"

#include <system_error>
#include <thread>

namespace tolvane {

namespace {

// The most parts a list is cut into.
constexpr std::size_t MostSortParts = 4;
// A shorter list is sorted in one part, on the caller's thread.
constexpr std::size_t LeastKeysInParts = 4096;

} // namespace

std::size_t SortParts(std::size_t n) {
    if (n < LeastKeysInParts)
        return 1;
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, MostSortParts);
}

void InParts(std::size_t n, std::size_t parts, const PartWork& work) {
    std::vector<std::jthread> threads;
    for (std::size_t part = 1; part < parts; ++part) {
        const std::size_t from = PartStart(n, parts, part);
        const std::size_t to = PartStart(n, parts, part + 1);
        try {
            threads.emplace_back([&work, part, from, to] { work(part, from, to); });
        } catch (const std::system_error&) {
            work(part, from, to);
        }
    }
    work(0, 0, PartStart(n, parts, 1));
}

} // namespace tolvane
