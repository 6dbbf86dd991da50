#pragma once
// The order of a long list by keys its owner makes: the list is cut into a few parts, each
// part's keys are made and the part sorted side by side with the others, then the sorted parts
// are merged. The keys and their comparison are the caller's (the file list's are a collator's
// sort keys): only the places are sorted here.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <numeric>
#include <vector>

namespace tolvane {

// The parts a list of `n` keys is made and sorted in: one below 4096 keys, else one a hardware
// thread, at most four.
std::size_t SortParts(std::size_t n);

// Where part `part` of `parts` parts of [0, n) begins (part == parts: n).
inline std::size_t PartStart(std::size_t n, std::size_t parts, std::size_t part) {
    return n * part / parts;
}

// Runs `work(part, from, to)` over the `parts` parts of [0, n) side by side, the first on this
// thread; a part whose thread cannot be started is done here too. All have ended on return.
using PartWork = std::function<void(std::size_t part, std::size_t from, std::size_t to)>;
void InParts(std::size_t n, std::size_t parts, const PartWork& work);

// The places [0, n) in the order of their keys: `compare(a, b)` is < 0, 0 or > 0 as the key at
// place a comes before, with or after the key at place b, and is called from several threads
// at once. Equal keys keep the order of their places. The `parts` parts are sorted side by side
// (InParts) and merged, neighbouring runs twice as long each round.
template <class Compare>
std::vector<std::size_t> SortedOrder(std::size_t n, std::size_t parts, const Compare& compare) {
    parts = std::max<std::size_t>(1, parts);
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto before = [&](std::size_t a, std::size_t b) {
        const int c = compare(a, b);
        return c < 0 || (c == 0 && a < b);
    };
    const auto at = [&](std::size_t part) {
        return order.begin() + static_cast<std::ptrdiff_t>(PartStart(n, parts, part));
    };
    InParts(n, parts, [&](std::size_t part, std::size_t, std::size_t) {
        std::sort(at(part), at(part + 1), before);
    });
    for (std::size_t width = 1; width < parts; width *= 2)
        for (std::size_t part = 0; part + width < parts; part += 2 * width)
            std::inplace_merge(at(part), at(part + width), at(std::min(parts, part + 2 * width)),
                               before);
    return order;
}

} // namespace tolvane
