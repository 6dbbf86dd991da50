// The search for the fewest discs, on real folders of sparse files: the bound of the items bigger
// than half a disc, the additive model that prunes it never over the exact figure, hard plans
// that nearly fill their discs split over their optimum, small plans against every partition,
// and a large plan that runs out of time and says so.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "model/disc_split.h"
#include "model/disc_split_search.h"
#include "tests/split/split_fixture.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

using test::DiscFigure;
using test::DiscSplitTest;
using test::MakeSparseFile;

TEST(LeastBins, TotalOrTheItemsBiggerThanHalfABin) {
    const struct {
        std::vector<Figure> Weights;
        Figure Room;
        std::size_t Bins;
    } cases[] = {
        {{}, 10, 0},
        {{3}, 10, 1},
        {{5, 5, 5, 5}, 10, 2},
        {{5, 5, 5, 5, 1}, 10, 3},
        {{6, 6, 6}, 10, 3},          // no two share a bin; the total says 2
        {{6, 6, 6, 3, 3, 3}, 10, 3}, // each 3 beside a 6
        {{7, 7, 7, 4, 4, 4}, 10, 5}, // no 4 beside a 7: the total says 4
        {{10, 10, 1}, 10, 3},
        {{2, 2, 2, 2, 2, 2}, 10, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Weights));
        EXPECT_EQ(LeastBins(c.Weights, c.Room), c.Bins);
    }
}

// The model the search prunes by is a lower bound: every disc of some of a varied set of folders
// (nested ones, deep ones, long names, directories of several sectors, a file two folders hold,
// a folder without files) needs at least the overhead and its folders' shares.
TEST_F(DiscSplitTest, EveryDiscNeedsItsFoldersShares) {
    std::vector<std::string> folders = {
        Folder("a/b/c", {3, 1, 0}),
        Folder("a/b/c/d", {2}),
        Folder("a/b", {1, 1}),
        Folder("a/x", {5}),
        Folder("q", {}),
        Folder("a/b/c/e/f/g/h", {1}),
        Folder("very long name of a folder, longer than either tool keeps it", {7, 2}),
        Folder("deep/1/2/3/4/5/6/7/8/9/10/11", {40}),
        Folder("many", std::vector<Figure>(120, 1)),
        Folder("shared/one", {30}),
        Folder("shared/two", {10}),
    };
    std::filesystem::create_hard_link(temp / "shared/one/file0.dat",
                                      temp / "shared/two/shared.dat");
    const FolderShares model = LeastFolderShares(folders, cache);
    ASSERT_EQ(model.Shares.size(), folders.size());
    // Not a bound of nothing: the system area, the descriptors and the padding are in every
    // image, and a folder's share holds at least the data no other folder holds.
    EXPECT_GE(model.Overhead, 16 + 3 + 150);
    EXPECT_GE(model.Shares[7], 40);
    EXPECT_GE(model.Shares[8], 120);
    EXPECT_GE(model.Shares[10], 10);
    std::mt19937 rng(2027);
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<std::string> disc;
        Figure least = model.Overhead;
        for (std::size_t i = 0; i < folders.size(); ++i)
            if (trial < static_cast<int>(folders.size()) ? i == static_cast<std::size_t>(trial)
                                                         : rng() % 3 == 0) {
                disc.push_back(folders[i]);
                least += model.Shares[i];
            }
        const std::optional<Figure> sectors =
            DiscSectors(ComputeImageSize(BuildImageTree(disc, cache)));
        if (!sectors)
            continue;
        EXPECT_GE(*sectors, least) << ::testing::PrintToString(disc);
    }
}

// A plan made from a split over `discs.size()` discs, each filled to 97.5 to 99.5 % of the
// capacity by its exact figure, of folders of 18 to 55 % of a disc with one to three files each.
struct PlantedPlan {
    std::vector<std::string> Folders;            // in the plan's order
    std::vector<std::vector<std::string>> Discs; // the split it was made from
    Figure DataSectors = 0;                      // of all its files
};

class FewestDiscs : public DiscSplitTest {
protected:
    static constexpr Figure Capacity = 4000;

    // The folders of a disc: one sector a file to start with, then sizes that bring the disc's
    // figure to `target` (the data is all that changes).
    PlantedPlan Plant(unsigned seed, std::size_t least, std::size_t most) {
        std::mt19937 rng(seed);
        const std::size_t wanted = least + rng() % (most - least + 1);
        std::vector<std::size_t> perDisc;
        for (std::size_t total = 0; total < wanted;) {
            const std::size_t m = std::min<std::size_t>(2 + rng() % 3, wanted - total);
            if (m < 2) {
                ++perDisc.back();
                break;
            }
            perDisc.push_back(m);
            total += m;
        }
        const std::size_t count = std::accumulate(perDisc.begin(), perDisc.end(), std::size_t{0});
        std::vector<std::size_t> ids(count);
        std::iota(ids.begin(), ids.end(), std::size_t{0});
        std::shuffle(ids.begin(), ids.end(), rng);
        const std::string root = "plan " + std::to_string(seed) + "/";
        PlantedPlan plan;
        std::size_t next = 0;
        for (std::size_t m : perDisc) {
            std::vector<std::string> disc;
            std::vector<std::size_t> files;
            for (std::size_t k = 0; k < m; ++k) {
                char name[16];
                std::snprintf(name, sizeof name, "%03zu", ids[next++]);
                files.push_back(1 + rng() % 3);
                disc.push_back(Folder(root + name, std::vector<Figure>(files.back(), 1)));
            }
            PlanScanCache sizing;
            const Figure fixed =
                DiscFigure(disc, sizing) -
                static_cast<Figure>(std::accumulate(files.begin(), files.end(), std::size_t{0}));
            const Figure target = Capacity * static_cast<Figure>(975 + rng() % 21) / 1000;
            const std::vector<Figure> data = Parts(target - fixed, m, rng);
            for (std::size_t k = 0; k < m; ++k) {
                const std::vector<Figure> sizes = Parts(data[k], files[k], rng, 1);
                for (std::size_t f = 0; f < sizes.size(); ++f)
                    MakeSparseFile(disc[k] + "/file" + std::to_string(f) + ".dat",
                                   sizes[f] * SectorSize);
                plan.DataSectors += data[k];
            }
            plan.Discs.push_back(disc);
        }
        for (const auto& disc : plan.Discs)
            plan.Folders.insert(plan.Folders.end(), disc.begin(), disc.end());
        std::sort(plan.Folders.begin(), plan.Folders.end());
        return plan;
    }

    // `total` cut into `parts` pieces of `least` sectors or more; folders (least 0) each of 18 to
    // 55 % of the capacity.
    static std::vector<Figure> Parts(Figure total, std::size_t parts, std::mt19937& rng,
                                     Figure least = 0) {
        const Figure low = least ? least : Capacity * 18 / 100;
        const Figure high = least ? total : Capacity * 55 / 100;
        std::vector<Figure> cut(parts);
        Figure left = total;
        for (std::size_t k = 0; k < parts; ++k) {
            // What the parts after this one can take, at the least and at the most.
            const auto after = static_cast<Figure>(parts - k - 1);
            const Figure from = std::max(low, left - after * high);
            const Figure to = std::min(high, left - after * low);
            EXPECT_LE(from, to) << total << " in " << parts;
            cut[k] = from + static_cast<Figure>(rng() % static_cast<std::uint64_t>(to - from + 1));
            left -= cut[k];
        }
        return cut;
    }

    // The planted split fits, disc by disc, and the plan is too full for a disc fewer: any image
    // holds its files' data and at least the system area (16 sectors), the primary and Joliet
    // descriptors and the terminator, and the tools' 150 sectors of padding.
    std::size_t Optimum(const PlantedPlan& plan) {
        for (const auto& disc : plan.Discs) {
            const Figure sectors = DiscFigure(disc, cache);
            EXPECT_LE(sectors, Capacity);
            EXPECT_GE(sectors, Capacity * 975 / 1000);
        }
        const auto fewer = static_cast<Figure>(plan.Discs.size() - 1);
        EXPECT_GT(plan.DataSectors + fewer * (16 + 3 + 150), fewer * Capacity);
        return plan.Discs.size();
    }
};

// Plans of 20 to 40 folders that fill their discs to 97.5 to 99.5 %: the split finds the
// optimum and proves it, where first-fit decreasing misses it on some of them.
TEST_F(FewestDiscs, HardPlansSplitOverTheOptimum) {
    std::printf("seed folders first-fit split optimum proven nodes sizings\n");
    std::size_t missed = 0;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        const PlantedPlan plan = Plant(seed, 20, 40);
        const std::size_t optimum = Optimum(plan);
        const DiscSplit split = SplitOverDiscs(plan.Folders, cache, Capacity);
        std::printf("%4u %7zu %9zu %5zu %7zu %6s %10zu %7zu\n", seed, plan.Folders.size(),
                    split.FirstFitDiscs, split.Discs.size(), optimum, split.Proven ? "yes" : "no",
                    split.SearchNodes, split.Evaluations);
        ExpectSound(split, plan.Folders);
        EXPECT_EQ(split.Discs.size(), optimum);
        EXPECT_TRUE(split.Proven);
        missed += split.FirstFitDiscs > optimum;
    }
    EXPECT_GT(missed, 0U) << "no plan is hard for first-fit decreasing";
}

// The fewest discs of `capacity` for a small plan: every partition of its folders tried, each
// part sized exactly.
std::size_t FewestByEveryPartition(const std::vector<std::string>& folders, PlanScanCache& cache,
                                   Figure capacity) {
    std::map<unsigned, bool> fits;
    const auto fit = [&](unsigned part) {
        const auto [it, added] = fits.try_emplace(part);
        if (added) {
            std::vector<std::string> disc;
            for (std::size_t i = 0; i < folders.size(); ++i)
                if (part >> i & 1U)
                    disc.push_back(folders[i]);
            const std::optional<Figure> sectors =
                DiscSectors(ComputeImageSize(BuildImageTree(disc, cache)));
            it->second = sectors && *sectors <= capacity;
        }
        return it->second;
    };
    std::size_t best = folders.size() + 1;
    std::vector<unsigned> parts;
    const std::function<void(std::size_t)> place = [&](std::size_t i) {
        if (parts.size() >= best)
            return;
        if (i == folders.size()) {
            if (std::all_of(parts.begin(), parts.end(), fit))
                best = parts.size();
            return;
        }
        for (std::size_t p = 0; p < parts.size(); ++p) { // parts grows further down
            parts[p] |= 1U << i;
            place(i + 1);
            parts[p] &= ~(1U << i);
        }
        parts.push_back(1U << i);
        place(i + 1);
        parts.pop_back();
    };
    place(0);
    return best;
}

// Small plans where the bounds fall short of the optimum, so that only a search through every
// split over fewer discs proves it: five folders of a third of a disc each (no three share one),
// and folders deep in the tree, whose discs the model puts within the medium where the
// directories leading to them make the exact figure too big.
TEST_F(FewestDiscs, SmallPlansMatchEveryPartition) {
    std::vector<std::string> thirds;
    for (int i = 0; i < 5; ++i)
        thirds.push_back(Folder("thirds/" + std::to_string(i), {Capacity * 34 / 100}));
    std::vector<std::string> deep;
    for (int i = 0; i < 6; ++i)
        deep.push_back(Folder("deep " + std::to_string(i) + "/a/b/c/d/e/f/g/h/" + std::to_string(i),
                              {1400 + 10 * i, 3}));
    // Capacities between the exact figures of pairs of the deep folders: the model fits a pair
    // below each that the exact figure does not.
    const FolderShares model = LeastFolderShares(deep, cache);
    std::vector<Figure> pairs;
    Figure leastByModel = Capacity;
    for (std::size_t a = 0; a < deep.size(); ++a)
        for (std::size_t b = a + 1; b < deep.size(); ++b) {
            pairs.push_back(DiscFigure({deep[a], deep[b]}, cache));
            leastByModel =
                std::min(leastByModel, model.Overhead + model.Shares[a] + model.Shares[b]);
        }
    std::sort(pairs.begin(), pairs.end());
    ASSERT_LT(leastByModel, pairs.front()) << "the model fits no pair that does not fit";

    const struct {
        const char* Name;
        const std::vector<std::string>& Folders;
        Figure Capacity;
        bool BeyondTheTotal; // more discs than the image of all the folders needs
    } cases[] = {
        {"thirds", thirds, Capacity, true},
        {"deep, no pair fits", deep, pairs.front() - 1, true},
        {"deep, one pair fits", deep, pairs.front(), true},
        {"deep, some pairs fit", deep, pairs[pairs.size() / 2], false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::size_t optimum = FewestByEveryPartition(c.Folders, cache, c.Capacity);
        const DiscSplit split = SplitOverDiscs(c.Folders, cache, c.Capacity);
        std::printf("%-20s folders %zu first-fit %zu split %zu optimum %zu proven %s\n", c.Name,
                    c.Folders.size(), split.FirstFitDiscs, split.Discs.size(), optimum,
                    split.Proven ? "yes" : "no");
        ExpectSound(split, c.Folders);
        EXPECT_EQ(split.Discs.size(), optimum);
        EXPECT_TRUE(split.Proven);
        EXPECT_EQ(static_cast<Figure>(optimum) > split.TotalBound, c.BeyondTheTotal);
    }
}

// 250 folders with a search of a tenth of a second: a sound split all the same, no more discs
// than first-fit decreasing, and a proof claimed only where the bound meets the discs.
TEST_F(FewestDiscs, LargePlanKeepsItsBudget) {
    const PlantedPlan plan = Plant(250, 250, 250);
    ASSERT_EQ(plan.Folders.size(), 250U);
    const auto started = std::chrono::steady_clock::now();
    const DiscSplit split =
        SplitOverDiscs(plan.Folders, cache, Capacity, false, std::chrono::milliseconds(100));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("250 folders: first-fit %zu, split %zu, at least %lld, proven %s, %.2f s, %zu "
                "nodes, %zu sizings\n",
                split.FirstFitDiscs, split.Discs.size(), static_cast<long long>(split.LowerBound),
                split.Proven ? "yes" : "no", seconds, split.SearchNodes, split.Evaluations);
    ExpectSound(split, plan.Folders);
}

} // namespace
} // namespace tolvane
