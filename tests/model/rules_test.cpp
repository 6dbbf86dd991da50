// The rules the windows apply: the MaxFiles checks of the file display, the settings ranges, the
// names a list file can store, and the chosen-directories window's recount.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "model/dir_list.h"
#include "model/folder_scan.h"
#include "model/list_file.h"
#include "model/settings.h"

namespace tolvane {
namespace {

constexpr Figure Min = std::numeric_limits<Figure>::min();

TEST(MaxFilesChecks, BothThresholds) {
    struct Case {
        Figure files, maxFiles;
        bool rescan, again;
    };
    const Case cases[] = {
        {2950, 3000, false, false}, {2951, 3000, false, true}, {2990, 3000, false, true},
        {2991, 3000, true, true},   {0, 0, true, true},        {2, 0, true, true},
        {0, 10, false, true},       {0, 50, false, false},     {1, 50, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AsksToRescan(c.files, c.maxFiles), c.rescan) << c.files << "/" << c.maxFiles;
        EXPECT_EQ(AsksAgainAfterRescan(c.files, c.maxFiles), c.again)
            << c.files << "/" << c.maxFiles;
    }
    EXPECT_THROW(AsksToRescan(0, Min), IntegerOverflow);
    EXPECT_THROW(AsksAgainAfterRescan(0, Min + 49), IntegerOverflow);
}

TEST(SettingRanges, FilesAndMinutes) {
    for (const auto& [files, valid] : {std::pair<Figure, bool>{499, false},
                                       {500, true},
                                       {15000, true},
                                       {15001, false},
                                       {Min, false},
                                       {0, false}})
        EXPECT_EQ(ValidFileCountSetting(files), valid) << files;
    for (const auto& [minutes, valid] :
         {std::pair<Figure, bool>{29, false}, {30, true}, {74, true}, {75, false}, {-74, false}})
        EXPECT_EQ(ValidMinutesSetting(minutes), valid) << minutes;
}

TEST(StorableInListFile, LineAndDataEndsAreRefused) {
    for (const char* ok : {"/", "/a b", "/?", "/#", "/ü\xff\t"})
        EXPECT_TRUE(StorableInListFile(ok)) << ok;
    for (const std::string bad : {"/a\rb", "/a\nb", "/a\x1a", "\n"})
        EXPECT_FALSE(StorableInListFile(bad)) << bad;
}

TEST(RecountDirList, TheLeadingRunSetsListSectors) {
    TDirList list;
    list[1] = {"/a", 5};
    list[2] = {"/b", 7};
    list[4] = {"/after-gap", 100};
    list.ListSectors = 999;
    int visited = 0;
    const WalkResult walk = RecountDirList(list, [&](const TDirEntry&) { ++visited; });
    EXPECT_EQ(visited, 2);
    EXPECT_EQ(walk.Count, 2);
    EXPECT_EQ(walk.Total, 12);
    EXPECT_EQ(list.ListSectors, 12);
}

} // namespace
} // namespace tolvane
