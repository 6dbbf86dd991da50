// The scan core and the folder search on real folders.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "model/folder_scan.h"
#include "platform/folder_search.h"
#include "platform/io_error.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

using test::MakeSparseFile;
using test::TempDir;
using test::WriteFile;

// A search that delivers `sizes` and counts how often it was asked, also after its end.
struct FakeSearch {
    std::vector<Figure> sizes;
    std::size_t next = 0;
    int asked = 0;
    int askedAfterEnd = 0;
    bool operator()(FolderEntry& e) {
        ++asked;
        if (next >= sizes.size()) {
            ++askedAfterEnd;
            return false;
        }
        e.Name = "f" + std::to_string(next);
        e.Size = sizes[next++];
        return true;
    }
};

// The flags /proc/self/smaps gives the mapping that holds `address`; "" when none does.
std::string MappingFlags(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    bool holds = false;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx ", &from, &to) == 2)
            holds = from <= at && at < to;
        else if (holds && line.rfind("VmFlags:", 0) == 0)
            return line.substr(8) + " ";
    }
    return "";
}

std::map<std::string, Figure> SizesByName(const ScanResult& r) {
    std::map<std::string, Figure> m;
    for (const ScanRow& row : r.Rows)
        m[row.Name] = row.Size;
    return m;
}

TEST(ScanCore, SectorsAndTotals) {
    FakeSearch s{{0, 1, 2048, 2049}};
    const ScanResult r = ScanEntries(s, 3000);
    ASSERT_EQ(r.Rows.size(), 4u);
    EXPECT_EQ(r.Rows[0].Sectors, 0);
    EXPECT_EQ(r.Rows[1].Sectors, 1);
    EXPECT_EQ(r.Rows[2].Sectors, 1);
    EXPECT_EQ(r.Rows[3].Sectors, 2);
    EXPECT_EQ(r.FolderSectors, 4);
    EXPECT_EQ(r.FileCount, 4);
    EXPECT_EQ(r.FolderBytes, 4098);
    EXPECT_EQ(s.askedAfterEnd, 1) << "an exhausted search is asked once, not up to the limit";
}

TEST(ScanCore, TakesAtMostMaxFilesPlusTwo) {
    struct Case {
        Figure maxFiles;
        std::size_t available;
        Figure expected;
    };
    const Case cases[] = {
        {3000, 5000, 3002}, {3000, 3002, 3002}, {3000, 10, 10}, {0, 10, 2},
        {-1, 10, 1},        {-50, 10, 1},       {0, 0, 0},      {999999999, 7, 7},
    };
    for (const Case& c : cases) {
        FakeSearch s{std::vector<Figure>(c.available, 1)};
        const ScanResult r = ScanEntries(s, c.maxFiles);
        EXPECT_EQ(r.FileCount, c.expected) << "MaxFiles " << c.maxFiles;
        EXPECT_EQ(static_cast<Figure>(r.Rows.size()), c.expected);
        EXPECT_LE(s.askedAfterEnd, 1);
    }
}

TEST(ScanCore, LargestMaxFilesDoesNotOverflowTheLimit) {
    FakeSearch s{{5, 6}};
    const ScanResult r = ScanEntries(s, std::numeric_limits<Figure>::max());
    EXPECT_EQ(r.FileCount, 2);
}

TEST(ScanCore, RoomGrowsWithTheFilesNotWithMaxFiles) {
    struct Case {
        std::size_t available;
        Figure maxFiles;
        std::size_t expected; // the folder's hint
        std::size_t leastRoom, mostRoom;
        const char* what;
    };
    const Case cases[] = {
        {0, 999999999, 0, 0, 0, "an empty folder reserves nothing"},
        {0, 999999999, 5000, 0, 0, "whatever its hint says"},
        {3, 999999999, 0, 3, 1024, "a large MaxFiles reserves nothing up front"},
        {5000, 3000, 0, 3002, 3002, "never room for more than the limit"},
        {5000, 3000, 100000, 3002, 3002, "however many the hint expects"},
        {4000, 999999999, 5000, 5000, 5000, "a hint that holds is taken once"},
        {9000, 999999999, 1, 9000, 16384, "one that is short is outgrown by doubling"},
        {3, 999999999, std::size_t{1} << 60, 3, 1 << 22, "nonsense reserves a few million"},
    };
    for (const Case& c : cases) {
        FakeSearch s{std::vector<Figure>(c.available, 1)};
        const ScanResult r = ScanEntries(s, c.maxFiles, c.expected);
        EXPECT_EQ(r.Rows.size(), std::min<std::size_t>(c.available, ScanLimit(c.maxFiles)));
        EXPECT_GE(r.Rows.capacity(), c.leastRoom) << c.what;
        EXPECT_LE(r.Rows.capacity(), c.mostRoom) << c.what;
    }
}

TEST(ScanCore, LargeRoomIsAdvisedForHugePages) {
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "no transparent huge pages here";
    constexpr std::size_t n = 300000; // some 14 MB of rows
    for (const std::size_t expected : {n, std::size_t{0}}) {
        FakeSearch s{std::vector<Figure>(n, 1)};
        const ScanResult r = ScanEntries(s, 999999999, expected);
        ASSERT_EQ(r.Rows.size(), n);
        // The middle of the room: its first page is only partly the room's and is left out.
        EXPECT_NE(MappingFlags(r.Rows.data() + r.Rows.capacity() / 2).find(" hg "),
                  std::string::npos)
            << (expected ? "reserved from the hint" : "grown by doubling");
    }
}

TEST(ScanCore, StopsSilentlyBeforeASumLeavesTheRange) {
    const Figure big = std::numeric_limits<Figure>::max() / 2 + 1;
    FakeSearch s{{10, big, big, 7}};
    const ScanResult r = ScanEntries(s, 3000);
    ASSERT_EQ(r.FileCount, 2) << "the entry that would overflow the byte total ends the scan";
    EXPECT_EQ(r.FolderBytes, 10 + big);
    EXPECT_EQ(r.FolderSectors, 1 + SectorsForSize(big));
    EXPECT_EQ(s.asked, 3);
}

TEST(ScanCore, SkipsDotNames) {
    ScanResult r;
    EXPECT_TRUE(TakeEntry(r, ".", 5));
    EXPECT_TRUE(TakeEntry(r, "..", 5));
    EXPECT_TRUE(TakeEntry(r, "", 5));
    EXPECT_TRUE(TakeEntry(r, "a", 5));
    EXPECT_EQ(r.FileCount, 1);
    EXPECT_EQ(r.FolderBytes, 5);
}

TEST(FolderScan, ListsFilesHiddenAndLinksButNoFolders) {
    TempDir dir;
    WriteFile(dir / "plain.txt", "hello");
    WriteFile(dir / ".hidden", std::string(3000, 'x'));
    std::filesystem::create_directory(dir / "sub");
    WriteFile(dir / "sub" + "/inner.txt", "not listed");
    std::filesystem::create_directory(dir / ".hiddenfolder");
    ASSERT_EQ(::symlink("plain.txt", (dir / "tofile").c_str()), 0);
    ASSERT_EQ(::symlink("sub", (dir / "tofolder").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (dir / "broken").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

    const ScanResult r = ScanFolderFiles(dir.Path(), 3000);
    const std::map<std::string, Figure> expected = {
        {".hidden", 3000}, {"broken", 0}, {"fifo", 0}, {"plain.txt", 5}, {"tofile", 5}};
    EXPECT_EQ(SizesByName(r), expected);
    EXPECT_EQ(r.FileCount, 5);
    EXPECT_EQ(r.FolderSectors, 2 + 0 + 0 + 1 + 1);
}

TEST(FolderScan, EmptyOrOnlyFolders) {
    TempDir dir;
    EXPECT_EQ(ScanFolderFiles(dir.Path(), 3000).FileCount, 0);
    std::filesystem::create_directory(dir / "a");
    std::filesystem::create_directory(dir / "b");
    const ScanResult r = ScanFolderFiles(dir.Path(), 3000);
    EXPECT_EQ(r.FileCount, 0);
    EXPECT_EQ(r.FolderSectors, 0);
}

TEST(FolderScan, FolderThatCannotBeReadGivesNothing) {
    TempDir dir;
    const std::string gone = dir / "gone";
    std::filesystem::create_directory(gone);
    WriteFile(gone + "/x", "1");
    FolderSearch search(gone);
    std::filesystem::remove_all(gone);
    // Removed while open: what is left to read is nothing, and it ends cleanly.
    FolderEntry e;
    int n = 0;
    while (search.Next(e) && n < 10)
        ++n;
    EXPECT_LE(n, 1);
    EXPECT_FALSE(search.Next(e));

    EXPECT_EQ(ScanFolderFiles(gone, 3000).FileCount, 0);
    FolderSearch missing(gone);
    EXPECT_EQ(missing.Error(), ENOENT);
    EXPECT_FALSE(missing.Next(e));
    WriteFile(dir / "file", "x");
    EXPECT_EQ(ScanFolderFiles(dir / "file", 3000).FileCount, 0);
}

TEST(FolderScan, SparseFilesOfThreeGiBKeepTheirFullSize) {
    TempDir dir;
    const std::int64_t threeGiB = std::int64_t{3} << 30;
    MakeSparseFile(dir / "big1", threeGiB);
    MakeSparseFile(dir / "big2", threeGiB);
    const ScanResult r = ScanFolderFiles(dir.Path(), 3000);
    ASSERT_EQ(r.FileCount, 2);
    for (const ScanRow& row : r.Rows) {
        EXPECT_EQ(row.Size, 3221225472);
        EXPECT_EQ(row.Sectors, 1572864);
    }
    EXPECT_EQ(r.FolderBytes, 6442450944);
    EXPECT_EQ(r.FolderSectors, 3145728);
}

TEST(FolderScan, HundredThousandFiles) {
    TempDir dir;
    constexpr int n = 100000;
    // Short names and some too long to sit inside a string: each row keeps its own name, also
    // once the search has read on past it.
    std::map<std::string, Figure> expected;
    for (int i = 0; i < n; ++i) {
        const std::string name =
            (i % 5 == 0 ? "a-name-longer-than-a-short-string-" : "f") + std::to_string(i);
        WriteFile(dir / name, i % 3 == 0 ? "abc" : "");
        expected[name] = i % 3 == 0 ? 3 : 0;
    }
    const ScanResult all = ScanFolderFiles(dir.Path(), 999999999);
    EXPECT_EQ(all.FileCount, n);
    EXPECT_TRUE(SizesByName(all) == expected);
    EXPECT_EQ(all.FolderBytes, 3 * ((n + 2) / 3));
    EXPECT_EQ(all.FolderSectors, (n + 2) / 3);
    EXPECT_EQ(ScanFolderFiles(dir.Path(), 3000).FileCount, 3002);
}

// A search that reads the entries' states on several threads, a batch at a time, delivers what
// one thread delivers: the same entries with the same facts in the same order, in a folder large
// enough for several batches of each size, with folders, links of every kind and a pipe among
// the files; a scan that stops early takes the first of them.
TEST(FolderSearch, ThreadsDeliverWhatOneDeliversInItsOrder) {
    TempDir dir;
    std::filesystem::create_directory(dir / "target");
    WriteFile(dir / "target.txt", "12345");
    int files = 1; // target.txt
    for (int i = 0; i < 9000; ++i) {
        const std::string name = dir / ("e" + std::to_string(i));
        if (i % 7 == 0) {
            std::filesystem::create_directory(name);
        } else if (i % 11 == 0) {
            ASSERT_EQ(::symlink("target.txt", name.c_str()), 0);
            ++files;
        } else if (i % 13 == 0) {
            ASSERT_EQ(::symlink("nowhere", name.c_str()), 0);
            ++files;
        } else if (i % 17 == 0) {
            ASSERT_EQ(::symlink("target", name.c_str()), 0);
        } else if (i == 4001) {
            ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
            ++files;
        } else {
            WriteFile(name, std::string(static_cast<std::size_t>(i % 5), 'x'));
            ++files;
        }
    }
    using Facts = std::tuple<std::string, std::int64_t, std::uint64_t, std::uint64_t, bool>;
    const auto read = [&](unsigned threads) {
        std::vector<Facts> v;
        FolderSearch search(dir.Path(), threads);
        for (FolderEntry e; search.Next(e);)
            v.emplace_back(e.Name, e.Size, e.Device, e.Inode, e.Regular);
        FolderEntry after;
        EXPECT_FALSE(search.Next(after)) << "still nothing after the end";
        return v;
    };
    const std::vector<Facts> one = read(1);
    ASSERT_EQ(one.size(), static_cast<std::size_t>(files));
    for (unsigned threads : {2u, 4u, 7u})
        EXPECT_TRUE(read(threads) == one) << threads << " threads";

    const ScanResult r = ScanFolderFiles(dir.Path(), 3000);
    ASSERT_EQ(r.Rows.size(), 3002u);
    for (std::size_t i = 0; i < r.Rows.size(); ++i) {
        ASSERT_EQ(r.Rows[i].Name, std::get<0>(one[i])) << i;
        ASSERT_EQ(r.Rows[i].Size, std::get<1>(one[i])) << i;
    }
}

TEST(SubFolders, HiddenLeftOutLinksToFoldersKept) {
    TempDir dir;
    std::filesystem::create_directory(dir / "b");
    std::filesystem::create_directory(dir / "a");
    std::filesystem::create_directory(dir / ".git");
    WriteFile(dir / "file", "x");
    ASSERT_EQ(::symlink("a", (dir / "link").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (dir / "broken").c_str()), 0);
    std::vector<std::string> names = ListSubFolders(dir.Path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "link"}));
    names = ListSubFolders(dir.Path(), true);
    EXPECT_EQ(names.size(), 4u);
}

TEST(SubFolders, MissingFolderThrowsWithTheSystemCode) {
    TempDir dir;
    try {
        ListSubFolders(dir / "missing");
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Code(), ENOENT);
        EXPECT_STREQ(e.what(), "File not found");
    }
    WriteFile(dir / "file", "x");
    EXPECT_THROW(ListSubFolders(dir / "file"), EInOutError);
}

} // namespace
} // namespace tolvane
