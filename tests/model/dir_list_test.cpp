// The directory list: every operation, its results and the invariants it keeps.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/dir_list.h"
#include "tests/support/list_printers.h"

namespace tolvane {

namespace {

constexpr Figure Max = std::numeric_limits<Figure>::max();

std::string Dir(int k) {
    return "/data/d" + std::to_string(k);
}

// A list whose slots 1..n hold Dir(k) with k sectors; ListSectors is left at a wrong value so a
// test sees whether an operation recomputes it or trusts it.
TDirList ListOf(int n) {
    TDirList list;
    for (int k = 1; k <= n; ++k)
        list[k] = TDirEntry{Dir(k), k};
    list.ListSectors = -12345;
    return list;
}

Figure SumTo(int n) {
    return Figure{n} * (n + 1) / 2;
}

// The slots 1..250 as written, for comparing lists without ListSectors.
std::vector<TDirEntry> Slots(const TDirList& list) {
    std::vector<TDirEntry> v;
    for (int k = 1; k <= MaxDirs; ++k)
        v.push_back(list[k]);
    return v;
}

struct AppendCase {
    int entries;
    AppendOutcome outcome;
    int slot;
    bool nearFull;
    Figure remaining;
};

class AppendAt : public testing::TestWithParam<AppendCase> {};

TEST_P(AppendAt, ReportsTheThresholds) {
    const AppendCase& c = GetParam();
    TDirList list = ListOf(c.entries);
    const TDirList before = list;
    const AppendResult r = AppendDir(list, "/new", 1000, false);

    EXPECT_EQ(r.Outcome, c.outcome);
    EXPECT_FALSE(r.DuplicateSeen);
    EXPECT_EQ(r.NearFull, c.nearFull);
    EXPECT_EQ(r.Remaining, c.remaining);
    EXPECT_EQ(r.Slot, c.slot);
    if (c.outcome == AppendOutcome::Added) {
        EXPECT_EQ(list[c.slot], (TDirEntry{"/new", 1000}));
        EXPECT_EQ(list.ListSectors, SumTo(c.entries) + 1000);
        list[c.slot] = TDirEntry{};
    } else {
        EXPECT_EQ(list.ListSectors, SumTo(c.entries));
    }
    EXPECT_EQ(Slots(list), Slots(before)) << "no other slot may change";
}

INSTANTIATE_TEST_SUITE_P(Entries, AppendAt,
                         testing::Values(AppendCase{0, AppendOutcome::Added, 1, false, 249},
                                         AppendCase{243, AppendOutcome::Added, 244, false, 6},
                                         AppendCase{244, AppendOutcome::Added, 245, true, 5},
                                         AppendCase{248, AppendOutcome::Added, 249, true, 1},
                                         AppendCase{249, AppendOutcome::Added, 250, true, 0},
                                         AppendCase{250, AppendOutcome::ListFull, 0, false, 0}),
                         [](const testing::TestParamInfo<AppendCase>& param) {
                             return std::to_string(param.param.entries);
                         });

struct DuplicateCase {
    int entries;
    bool acceptSame;
    AppendOutcome outcome;
    bool nearFull;
};

void PrintTo(const DuplicateCase& c, std::ostream* os) {
    *os << c.entries << " entries, acceptSame " << c.acceptSame;
}

class AppendDuplicate : public testing::TestWithParam<DuplicateCase> {};

TEST_P(AppendDuplicate, SeesTheNameAndFollowsTheSetting) {
    const DuplicateCase& c = GetParam();
    TDirList list = ListOf(c.entries);
    const TDirList before = list;
    // the name listed in slot 1: the walk must still run to the end of the run for the total
    const AppendResult r = AppendDir(list, Dir(1), 77, c.acceptSame);

    EXPECT_EQ(r.Outcome, c.outcome);
    EXPECT_TRUE(r.DuplicateSeen);
    EXPECT_EQ(r.NearFull, c.nearFull);
    if (c.outcome == AppendOutcome::Added) {
        EXPECT_EQ(r.Slot, c.entries + 1);
        EXPECT_EQ(list[c.entries + 1], (TDirEntry{Dir(1), 77}));
        EXPECT_EQ(list[1], (TDirEntry{Dir(1), 1})) << "both entries stay";
        EXPECT_EQ(list.ListSectors, SumTo(c.entries) + 77);
    } else {
        EXPECT_EQ(r.Slot, 0);
        EXPECT_EQ(Slots(list), Slots(before));
        EXPECT_EQ(list.ListSectors, SumTo(c.entries));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AppendDuplicate,
                         testing::Values(DuplicateCase{3, false, AppendOutcome::Duplicate, false},
                                         DuplicateCase{3, true, AppendOutcome::Added, false},
                                         DuplicateCase{244, false, AppendOutcome::Duplicate, true},
                                         DuplicateCase{249, true, AppendOutcome::Added, true},
                                         DuplicateCase{250, false, AppendOutcome::ListFull, false},
                                         DuplicateCase{250, true, AppendOutcome::ListFull, false}));

TEST(AppendDir, NamesAreEqualOnlyByteForByte) {
    for (const char* near : {"/DATA/d1", "/data/d1/", "/data/d", "/data/d1 ", "data/d1"}) {
        TDirList list = ListOf(1);
        const AppendResult r = AppendDir(list, near, 5, false);
        EXPECT_EQ(r.Outcome, AppendOutcome::Added) << near;
        EXPECT_FALSE(r.DuplicateSeen) << near;
    }
}

TEST(AppendDir, AnOverflowingTotalCountsAsAFullList) {
    TDirList list;
    list[1] = TDirEntry{"/big", Max};
    list[2] = TDirEntry{"/one", 1};
    const TDirList before = list;
    const AppendResult r = AppendDir(list, "/new", 1, true);
    EXPECT_EQ(r.Outcome, AppendOutcome::ListFull);
    EXPECT_FALSE(r.NearFull);
    EXPECT_EQ(Slots(list), Slots(before));
}

TEST(AppendDir, AddingPastTheTopWritesTheSlotThenOverflows) {
    TDirList list;
    list[1] = TDirEntry{"/big", Max};
    EXPECT_THROW(AppendDir(list, "/new", 1, false), IntegerOverflow);
    EXPECT_EQ(list[2], (TDirEntry{"/new", 1}));
}

// Slots 1, 2 and 4, 5 used, slot 3 free: what a hand-made list file can give.
TDirList ListWithGap() {
    TDirList list;
    list[1] = TDirEntry{"/a", 1};
    list[2] = TDirEntry{"/b", 2};
    list[4] = TDirEntry{"/d", 40};
    list[5] = TDirEntry{"/b", 50};
    list.ListSectors = 93;
    return list;
}

TEST(FreeSlotInTheMiddle, WalkAndAppendSeeOnlyTheRunBeforeIt) {
    TDirList list = ListWithGap();
    std::vector<std::string> seen;
    const WalkResult w = WalkLeadingRun(list, [&](const TDirEntry& e) { seen.push_back(e.Name); });
    EXPECT_EQ(w.Count, 2);
    EXPECT_EQ(w.Total, 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"/a", "/b"}));

    const AppendResult r = AppendDir(list, "/d", 7, false); // "/d" lies after the gap
    EXPECT_EQ(r.Outcome, AppendOutcome::Added);
    EXPECT_FALSE(r.DuplicateSeen);
    EXPECT_EQ(r.Slot, 3);
    EXPECT_EQ(r.Remaining, 247);
    EXPECT_EQ(list.ListSectors, 10);
    EXPECT_EQ(list[4], (TDirEntry{"/d", 40}));
}

TEST(FreeSlotInTheMiddle, RefreshStopsAtTheGap) {
    TDirList list = ListWithGap();
    RefreshDir(list, "/b", 20);
    EXPECT_EQ(list[2].Sectors, 20);
    EXPECT_EQ(list[5].Sectors, 50) << "the entry after the gap is not refreshed";
    EXPECT_EQ(list.ListSectors, 93 + 18);
}

TEST(FreeSlotInTheMiddle, RemoveCountsEveryUsedSlot) {
    TDirList list = ListWithGap();
    EXPECT_EQ(RemoveDir(list, 1), 3);
    EXPECT_EQ(list.ListSectors, 92);
    EXPECT_EQ(list[1], (TDirEntry{"/b", 2}));
    EXPECT_TRUE(TDirList::IsFree(list[2]));
    EXPECT_EQ(list[3], (TDirEntry{"/d", 40}));
    EXPECT_EQ(list[4], (TDirEntry{"/b", 50}));
    EXPECT_TRUE(TDirList::IsFree(list[5]));
}

struct RemoveCase {
    int entries;
    int slot;
};

void PrintTo(const RemoveCase& c, std::ostream* os) {
    *os << "slot " << c.slot << " of " << c.entries;
}

class RemoveDirAt : public testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveDirAt, ShiftsTheTailAndRecounts) {
    const RemoveCase& c = GetParam();
    TDirList list = ListOf(c.entries);
    const bool used = c.slot <= c.entries;
    const int left = used ? c.entries - 1 : c.entries;
    EXPECT_EQ(RemoveDir(list, c.slot), left);

    std::vector<TDirEntry> expected;
    for (int k = 1; k <= c.entries; ++k)
        if (k != c.slot)
            expected.push_back(TDirEntry{Dir(k), k});
    expected.resize(MaxDirs);
    EXPECT_EQ(Slots(list), expected);
    EXPECT_EQ(list.ListSectors, SumTo(c.entries) - (used ? c.slot : 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, RemoveDirAt,
                         testing::Values(RemoveCase{3, 1}, RemoveCase{3, 2}, RemoveCase{3, 3},
                                         RemoveCase{3, 4}, RemoveCase{1, 1}, RemoveCase{250, 1},
                                         RemoveCase{250, 125}, RemoveCase{250, 250}));

TEST(RemoveDir, RefusesASlotOutsideTheList) {
    for (int slot : {0, -1, MaxDirs + 1}) {
        TDirList list = ListOf(MaxDirs);
        const TDirList before = list;
        EXPECT_THROW(RemoveDir(list, slot), std::out_of_range) << slot;
        EXPECT_EQ(list, before) << slot;
    }
}

TEST(RemoveDir, RecountOverflowLeavesTheShiftDone) {
    TDirList list;
    list[1] = TDirEntry{"/big", Max};
    list[2] = TDirEntry{"/one", 1};
    list[3] = TDirEntry{"/gone", -1};
    EXPECT_THROW(RemoveDir(list, 3), IntegerOverflow);
    EXPECT_TRUE(TDirList::IsFree(list[3]));
}

TEST(RefreshDir, UpdatesEveryEntryOfTheName) {
    TDirList list = ListOf(4);
    list[3].Name = Dir(1);
    list.ListSectors = SumTo(4);
    RefreshDir(list, Dir(1), 100);
    EXPECT_EQ(list[1], (TDirEntry{Dir(1), 100}));
    EXPECT_EQ(list[3], (TDirEntry{Dir(1), 100}));
    EXPECT_EQ(list[2].Sectors, 2);
    EXPECT_EQ(list.ListSectors, SumTo(4) + 99 + 97);
}

TEST(RefreshDir, AnUnlistedNameChangesNothing) {
    TDirList list = ListOf(4);
    const TDirList before = list;
    RefreshDir(list, "/data/D1", 100);
    EXPECT_EQ(list, before);
}

TEST(RefreshDir, ReachesSlot250OfAFullList) {
    TDirList list = ListOf(MaxDirs);
    list.ListSectors = SumTo(MaxDirs);
    RefreshDir(list, Dir(MaxDirs), 0);
    EXPECT_EQ(list[MaxDirs].Sectors, 0);
    EXPECT_EQ(list.ListSectors, SumTo(MaxDirs - 1));
}

TEST(RefreshDir, OverflowKeepsTheEntriesAdjustedBefore) {
    TDirList list;
    list[1] = TDirEntry{"/a", 1};
    list[2] = TDirEntry{"/b", Max - 1};
    list.ListSectors = Max;
    EXPECT_THROW(RefreshDir(list, "/a", 2), IntegerOverflow);
    EXPECT_EQ(list[1].Sectors, 2);
}

TEST(WalkLeadingRun, VisitsAFullListInSlotOrder) {
    const TDirList list = ListOf(MaxDirs);
    std::vector<std::string> seen;
    const WalkResult w = WalkLeadingRun(list, [&](const TDirEntry& e) { seen.push_back(e.Name); });
    EXPECT_EQ(w.Count, MaxDirs);
    EXPECT_EQ(w.Total, SumTo(MaxDirs));
    ASSERT_EQ(seen.size(), std::size_t{MaxDirs});
    EXPECT_EQ(seen.front(), Dir(1));
    EXPECT_EQ(seen.back(), Dir(MaxDirs));

    const WalkResult empty = WalkLeadingRun(TDirList{});
    EXPECT_EQ(empty.Count, 0);
    EXPECT_EQ(empty.Total, 0);
}

TEST(WalkLeadingRun, AnOverflowingTotalThrows) {
    TDirList list;
    list[1] = TDirEntry{"/big", Max};
    list[2] = TDirEntry{"/one", 1};
    EXPECT_THROW(WalkLeadingRun(list), IntegerOverflow);
}

TEST(ResetDirList, FreesEverySlot) {
    TDirList list = ListWithGap();
    list[MaxDirs] = TDirEntry{"/last", 9};
    ResetDirList(list);
    EXPECT_EQ(list, TDirList{});
    for (int k = 1; k <= MaxDirs; ++k)
        EXPECT_TRUE(TDirList::IsFree(list[k]) && list[k].Sectors == 0) << k;
}

TEST(TDirList, SlotsAreNumberedOneTo250) {
    TDirList list;
    EXPECT_THROW(list[0], std::out_of_range);
    EXPECT_THROW(list[MaxDirs + 1], std::out_of_range);
    EXPECT_NO_THROW(list[MaxDirs]);
}

// Random sequences of the operations, as the windows call them: after each one the used slots
// form a leading run, free slots hold no sectors, the total matches the slots and a name is
// listed twice only when it was added with acceptSame on.
TEST(DirListInvariants, HoldAfterEveryOperation) {
    std::mt19937 random(20261222);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 20; ++round) {
        TDirList list;
        std::vector<std::string> twiceAllowed;
        for (int step = 0; step < 600; ++step) {
            const std::string name = Dir(pick(1, 300));
            const Figure sectors = pick(0, 5000);
            const int what = pick(0, 99);
            if (what < 70) {
                const bool acceptSame = pick(0, 3) == 0;
                const AppendResult r = AppendDir(list, name, sectors, acceptSame);
                if (r.Outcome == AppendOutcome::Added && r.DuplicateSeen)
                    twiceAllowed.push_back(name);
            } else if (what < 85) {
                RemoveDir(list, pick(1, MaxDirs));
            } else if (what < 99) {
                RefreshDir(list, name, sectors);
            } else {
                ResetDirList(list);
                twiceAllowed.clear();
            }

            const WalkResult run = WalkLeadingRun(list);
            Figure total = 0;
            for (int k = 1; k <= MaxDirs; ++k) {
                if (TDirList::IsFree(list[k])) {
                    ASSERT_EQ(list[k].Sectors, 0) << "slot " << k;
                    ASSERT_LE(run.Count, k - 1) << "used slot " << k << " after a free one";
                } else {
                    total += list[k].Sectors;
                    bool earlier = false;
                    for (int j = 1; j < k; ++j)
                        earlier = earlier || list[j].Name == list[k].Name;
                    if (earlier) {
                        ASSERT_NE(
                            std::count(twiceAllowed.begin(), twiceAllowed.end(), list[k].Name), 0)
                            << list[k].Name << " listed twice";
                    }
                }
            }
            ASSERT_EQ(run.Total, total);
            ASSERT_EQ(list.ListSectors, total) << "after operation " << what;
        }
    }
}

} // namespace
} // namespace tolvane
