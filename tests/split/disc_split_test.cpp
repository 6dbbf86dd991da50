// The split of a plan over discs, on real folders: fewer discs than the list's order would take,
// every disc's own image within the medium as the tools write it, and folders too big for any
// disc left out.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/disc_split.h"
#include "model/list_file.h"
#include "model/path_list.h"
#include "tests/export/burn_tools.h"
#include "tests/split/split_fixture.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

using test::DiscFigure;
using test::DiscSplitTest;
using test::TempDir;
using test::WriteFile;

// First fit in the list's own order, on exact figures: what splitting by hand, list by list,
// comes to.
std::size_t FirstFitInListOrder(const std::vector<std::string>& folders, PlanScanCache& cache,
                                Figure capacity) {
    std::vector<std::vector<std::string>> discs;
    for (const std::string& folder : folders) {
        bool placed = false;
        for (auto& disc : discs) {
            std::vector<std::string> trial = disc;
            trial.push_back(folder);
            if (DiscFigure(trial, cache) <= capacity) {
                disc = trial;
                placed = true;
                break;
            }
        }
        if (!placed)
            discs.push_back({folder});
    }
    return discs.size();
}

// Two small folders first, then two large ones: in list order the small ones share a disc and
// each large one needs its own, three in all; the split pairs each large folder with a small one.
TEST_F(DiscSplitTest, FewerDiscsThanTheListOrder) {
    const std::vector<std::string> plan = {
        Folder("music/small a", {1900, 2000}),
        Folder("music/small b", {3900}),
        Folder("photos/2024/large c", {2900, 3000}),
        Folder("large d", {5800, 10}),
    };
    const Figure capacity =
        std::max(DiscFigure({plan[0], plan[3]}, cache), DiscFigure({plan[1], plan[2]}, cache));
    ASSERT_EQ(FirstFitInListOrder(plan, cache, capacity), 3U);

    const DiscSplit split = SplitOverDiscs(plan, cache, capacity);
    ExpectSound(split, plan);
    EXPECT_EQ(split.Discs.size(), 2U);
    EXPECT_EQ(split.LowerBound, 2);
    EXPECT_TRUE(split.LeftOut.empty());
    EXPECT_EQ(split.TotalSectors, DiscFigure(plan, cache));
    // Each disc keeps the plan's order and its own base: "large d" alone under its disc's base.
    for (const SplitDisc& disc : split.Discs)
        EXPECT_TRUE(std::is_sorted(disc.Folders.begin(), disc.Folders.end(), [&](auto& a, auto& b) {
            return std::find(plan.begin(), plan.end(), a) < std::find(plan.begin(), plan.end(), b);
        }));
}

// Folders of 5, 4, 4, 3, 2 and 2 units on discs of 10: first-fit decreasing takes three
// discs (5 4 | 4 3 2 | 2), the best is two (5 3 2 | 4 4 2), which the swaps find.
TEST_F(DiscSplitTest, BetterThanFirstFitDecreasing) {
    const Figure unit = 1000;
    std::vector<std::string> plan;
    for (Figure units : {2, 4, 5, 2, 3, 4})
        plan.push_back(
            Folder("units/" + std::to_string(plan.size()) + " of " + std::to_string(units),
                   {units * unit}));
    const Figure capacity = std::max(DiscFigure({plan[0], plan[2], plan[4]}, cache),
                                     DiscFigure({plan[1], plan[3], plan[5]}, cache));
    ASSERT_LT(capacity, 11 * unit);
    const DiscSplit split = SplitOverDiscs(plan, cache, capacity);
    ExpectSound(split, plan);
    EXPECT_EQ(split.FirstFitDiscs, 3U);
    EXPECT_EQ(split.Discs.size(), 2U);
    EXPECT_EQ(FirstFitInListOrder(plan, cache, capacity), 3U);
}

// Many folders of mixed sizes under several bases: sound, and never more discs than first fit
// decreasing.
TEST_F(DiscSplitTest, ManyFoldersEveryDiscFits) {
    std::vector<std::string> plan;
    for (int i = 0; i < 40; ++i) {
        std::vector<Figure> files;
        for (int f = 0; f < 1 + i % 5; ++f)
            files.push_back(100 + (i * 7919 + f * 104729) % 1700);
        plan.push_back(Folder("set" + std::to_string(i % 3) + "/f" + std::to_string(i), files));
    }
    const DiscSplit split = SplitOverDiscs(plan, cache, 12000);
    ExpectSound(split, plan);
    EXPECT_GE(split.Discs.size(), 2U);
    EXPECT_LE(split.Discs.size(), FirstFitInListOrder(plan, cache, 12000));
}

// The split skips a disc whose image plus a folder's own data would exceed the medium, less a
// slack of 4 sectors: adding a folder (the disc's base climbing or not, a sub-folder or a
// parent of a planned folder) never gives back more than that of the rest of the image.
TEST_F(DiscSplitTest, AddingAFolderAddsAtLeastItsData) {
    const std::vector<std::string> folders = {
        Folder("a/b/c", {3, 1, 0}),
        Folder("a/b/c/d", {2}),
        Folder("a/b", {1, 1}),
        Folder("a/x", {5}),
        Folder("q", {}),
        Folder("a/b/c/e/f/g/h", {1}),
        Folder("very long name of a folder, longer than either tool keeps it", {7, 2}),
    };
    for (std::size_t d = 0; d < folders.size(); ++d) {
        for (std::size_t f = 0; f < folders.size(); ++f) {
            if (d == f)
                continue;
            const ImageSize alone = ComputeImageSize(BuildImageTree({folders[d]}, cache));
            const ImageSize both =
                ComputeImageSize(BuildImageTree({folders[d], folders[f]}, cache));
            Figure data = 0;
            for (const ImageFile& file : cache.Files(folders[f]).Files)
                data += SectorsForSize(file.Size);
            for (ImageTool tool : ImageTools) {
                if (!alone.For(tool).Writable || !both.For(tool).Writable)
                    continue;
                EXPECT_GE(both.For(tool).Sectors, alone.For(tool).Sectors + data - 4)
                    << folders[d] << " + " << folders[f] << " " << ImageToolName(tool);
            }
        }
    }
}

// A folder bigger than the medium is left out with its own figure; the rest is split; a folder
// that cannot be read counts as empty and is named.
TEST_F(DiscSplitTest, TooLargeLeftOutUnreadableNamed) {
    const std::string big = Folder("big", {6000, 6000});
    const std::string a = Folder("a", {3000});
    const std::string missing = temp / "gone";
    const DiscSplit split = SplitOverDiscs({a, big, missing}, cache, 10000);
    ASSERT_EQ(split.LeftOut.size(), 1U);
    EXPECT_EQ(split.LeftOut[0].Folder, big);
    EXPECT_EQ(split.LeftOut[0].Sectors, DiscFigure({big}, cache));
    EXPECT_GT(split.LeftOut[0].Sectors, 10000);
    ExpectSound(split, {a, missing});
    EXPECT_EQ(split.Unreadable, std::vector<std::string>{missing});

    const DiscSplit none = SplitOverDiscs({big}, cache, 10000);
    EXPECT_TRUE(none.Discs.empty());
    EXPECT_EQ(none.LowerBound, 0);
    EXPECT_TRUE(SplitOverDiscs({}, cache, 10000).Discs.empty());
}

// The lists: each disc's folders with the sectors of their files on the disk, whatever the
// list that was split said of them (a hand-made list says 0), written as NAME-K.TVL, which read
// back as any list.
TEST_F(DiscSplitTest, ListsHoldTheFoldersTrueSectorsAndLoadLikeAnyList) {
    const std::vector<std::string> plan = {Folder("a", {10, 1}), Folder("b", {20}),
                                           Folder("c", {30})};
    // Two discs at the least: a and c together, b alone.
    const DiscSplit split = SplitOverDiscs(plan, cache, DiscFigure({plan[0], plan[2]}, cache));
    ASSERT_EQ(split.Discs.size(), 2U);
    const std::string name = temp / "PLAN";
    const std::vector<std::string> written = WriteDiscLists(name, split);
    ASSERT_EQ(written, (std::vector<std::string>{temp / "PLAN-1.TVL", temp / "PLAN-2.TVL"}));
    Figure total = 0;
    for (const std::string& path : written) {
        const TDirList list = ReadListFile(path);
        for (int slot = 1; !TDirList::IsFree(list[slot]); ++slot) {
            const std::string& folder = list[slot].Name;
            const Figure expected = folder == plan[0] ? 11 : folder == plan[1] ? 20 : 30;
            EXPECT_EQ(list[slot].Sectors, expected) << folder;
        }
        total += list.ListSectors;
    }
    EXPECT_EQ(total, 61);
}

// Which entries beside a split's lists an earlier split over more discs left: exactly the names
// the split's own naming gives to discs beyond the last one, in the order of their numbers.
TEST(OlderDiscLists, OnlyTheSplitsOwnNamesBeyondItsDiscs) {
    const std::vector<std::string> entries = {
        "PLAN-1.TVL",  "PLAN-3.TVL",   "PLAN-12.TVL",
        "PLAN-4.TVL",  "PLAN-04.TVL",  "PLAN-0.TVL",
        "plan-5.tvl",  "plan-5.TVL",   "PLAN-5.tvl",
        "PLAN-6.TXT",  "PLAN-.TVL",    "PLAN-7",
        "PLAN-7.TVL~", "PLAN-3-2.TVL", "PLANS-9.TVL",
        "PLAN--9.TVL", "XPLAN-9.TVL",  "PLAN-+9.TVL",
        "PLAN- 9.TVL", "PLAN.TVL",     "PLAN-99999999999999999999999.TVL"};
    struct Case {
        std::string Name;
        std::size_t Discs;
        std::vector<std::string> Older;
    };
    const std::vector<Case> cases = {
        {"PLAN",
         2,
         {"PLAN-3.TVL", "PLAN-4.TVL", "PLAN-12.TVL", "PLAN-99999999999999999999999.TVL"}},
        {"PLAN", 3, {"PLAN-4.TVL", "PLAN-12.TVL", "PLAN-99999999999999999999999.TVL"}},
        {"PLAN", 4, {"PLAN-12.TVL", "PLAN-99999999999999999999999.TVL"}},
        {"PLAN", 12, {"PLAN-99999999999999999999999.TVL"}},
        {"PLAN.TVL", 11, {"PLAN-12.TVL", "PLAN-99999999999999999999999.TVL"}},
        {"/data/lists/PLAN.tvl", 11, {"PLAN-12.TVL", "PLAN-99999999999999999999999.TVL"}},
        {"/data/plan", 1, {"plan-5.TVL"}},
        {"PLAN-3", 1, {"PLAN-3-2.TVL"}},
        {"PLAN-3", 2, {}},
        {"PLANS", 9, {}},
        {"OTHER", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name + " over " + std::to_string(c.Discs));
        EXPECT_EQ(OlderDiscListNames(c.Name, c.Discs, entries), c.Older);
    }
}

// On real files: a split over five discs, then one over two under the same name. The older
// lists are found past a gap in the numbers; a folder of that name is none; a link is one, and
// removing it leaves what it points to.
TEST(OlderDiscLists, FoundInTheFolderAndRemoved) {
    TempDir temp;
    DiscSplit five;
    for (int k = 1; k <= 5; ++k)
        five.Discs.push_back({{"/p/" + std::to_string(k)}, {}, 0, {k}});
    const std::string name = temp / "lists/PLAN";
    std::filesystem::create_directory(temp / "lists");
    WriteDiscLists(name, five);
    std::filesystem::remove(temp / "lists/PLAN-4.TVL");
    WriteFile(temp / "kept.TVL", "elsewhere");
    std::filesystem::create_symlink(temp / "kept.TVL", temp / "lists/PLAN-6.TVL");
    std::filesystem::create_directory(temp / "lists/PLAN-7.TVL");
    WriteFile(temp / "lists/OTHER-3.TVL", "another split");

    DiscSplit two;
    two.Discs = {five.Discs[0], five.Discs[1]};
    EXPECT_TRUE(OlderDiscLists(name, 5 + 2).empty()) << "nothing beyond the sixth";
    WriteDiscLists(name, two);
    const std::vector<std::string> older = OlderDiscLists(name, two.Discs.size());
    EXPECT_EQ(older, (std::vector<std::string>{temp / "lists/PLAN-3.TVL", temp / "lists/PLAN-5.TVL",
                                               temp / "lists/PLAN-6.TVL"}));
    RemoveDiscLists(older);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(temp / "lists"))
        left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{"OTHER-3.TVL", "PLAN-1.TVL", "PLAN-2.TVL", "PLAN-7.TVL"}));
    EXPECT_EQ(test::ReadFile(temp / "kept.TVL"), "elsewhere");
    EXPECT_TRUE(OlderDiscLists(name, 2).empty());
    EXPECT_TRUE(OlderDiscLists(temp / "gone/PLAN", 2).empty()) << "a folder that is not there";
}

// Each disc's image as both tools write it from its own path list: the size the split gave,
// within the medium.
TEST_F(DiscSplitTest, WrittenImagesFit) {
    for (const char* tool : {"genisoimage", "xorriso"})
        if (!test::ProgramInPath(tool))
            GTEST_SKIP() << tool << " is not installed";
    const std::vector<std::string> plan = {
        Folder("x/one", {300, 200}), Folder("x/two", {450}),  Folder("y/deep/three", {250, 240}),
        Folder("four", {480}),       Folder("x/five", {100}),
    };
    const Figure capacity = 1100;
    const DiscSplit split = SplitOverDiscs(plan, cache, capacity);
    ExpectSound(split, plan);
    ASSERT_GE(split.Discs.size(), 2U);
    for (std::size_t k = 0; k < split.Discs.size(); ++k) {
        const SplitDisc& disc = split.Discs[k];
        const std::string list = temp / ("DISC-" + std::to_string(k) + ".LST");
        WritePathList(list, BuildImageTree(disc.Folders, cache));
        for (ImageTool tool : ImageTools) {
            const std::string image = temp / ("disc.iso");
            ASSERT_EQ(test::WriteImage(tool, list, image), "");
            struct stat st {};
            ASSERT_EQ(::stat(image.c_str(), &st), 0);
            EXPECT_EQ(st.st_size, disc.Size.For(tool).Sectors * SectorSize)
                << ImageToolName(tool) << " disc " << k + 1;
            EXPECT_LE(st.st_size, capacity * SectorSize);
            std::filesystem::remove(image);
        }
    }
}

} // namespace
} // namespace tolvane
