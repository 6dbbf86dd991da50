#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <string>
#include <vector>

#include "model/sorted_order.h"

namespace tolvane {
namespace {

// Byte-string keys with many alike, sorted in as many parts as are asked for: the order is the
// stable order of the keys whatever the parts, also where the parts are uneven or odd in
// number (the last merge takes a run shorter than the others).
TEST(SortedOrder, IsTheStableOrderOfTheKeysInAnyNumberOfParts) {
    struct Case {
        std::size_t Keys, Parts;
    };
    for (const Case c : std::vector<Case>{
             {0, 1}, {1, 1}, {2, 4}, {5, 1}, {10, 3}, {1000, 5}, {9001, 4}, {9001, 3}, {4096, 2}}) {
        SCOPED_TRACE(std::to_string(c.Keys) + " keys in " + std::to_string(c.Parts) + " parts");
        std::vector<std::string> keys(c.Keys);
        for (std::size_t i = 0; i < c.Keys; ++i)
            keys[i] = std::string(1, static_cast<char>('a' + i * 7919 % 23)) +
                      (i % 3 == 0 ? "" : std::to_string(i * 31 % 11));
        std::vector<std::size_t> expected(c.Keys);
        std::iota(expected.begin(), expected.end(), std::size_t{0});
        std::stable_sort(expected.begin(), expected.end(),
                         [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
        const std::vector<std::size_t> order =
            SortedOrder(c.Keys, c.Parts,
                        [&](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]); });
        EXPECT_EQ(order, expected);
    }
}

// Every place of a list is worked on once, in parts that follow each other.
TEST(SortedOrder, InPartsCoversTheListOnce) {
    for (const std::size_t parts : {1u, 3u, 4u}) {
        SCOPED_TRACE(parts);
        const std::size_t n = 10007;
        std::vector<int> seen(n);
        std::vector<std::size_t> starts(parts), ends(parts);
        InParts(n, parts, [&](std::size_t part, std::size_t from, std::size_t to) {
            starts[part] = from;
            ends[part] = to;
            for (std::size_t i = from; i < to; ++i)
                ++seen[i];
        });
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(starts[0], 0u);
        EXPECT_EQ(ends[parts - 1], n);
        for (std::size_t p = 1; p < parts; ++p)
            EXPECT_EQ(starts[p], ends[p - 1]);
    }
    EXPECT_EQ(SortParts(4095), 1u) << "a short list is sorted on the caller's thread";
    EXPECT_GE(SortParts(100000), 1u);
    EXPECT_LE(SortParts(100000), 4u);
}

} // namespace
} // namespace tolvane
