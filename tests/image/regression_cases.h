#pragma once
// Trees on which the image size calculator once disagreed with a burning tool, cut down to the
// few entries that show it; the differential test runs every one of them each time.

#include <vector>

namespace tolvane::test {

struct RegressionCase {
    const char* Name; // what it shows, and the seed of the tree it was cut from
    const char* Tree; // in the text of FormatTree (tests/image/random_tree.h)
};

const std::vector<RegressionCase>& RegressionCases();

} // namespace tolvane::test
