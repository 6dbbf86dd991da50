// What the tools print, read into figures: progress lines of both tools, complaints, listings,
// data extents, drives and media, compared with the plan.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/image/xorriso_output.h"
#include "model/image_plan.h" // ReadFolderFiles, to plan real files
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

TEST(ToolProgress, ReadsTheLinesOfBothTools) {
    const CivilTime finish{2026, 12, 26, 8, 3, 24};
    const CivilTime early{2026, 1, 6, 23, 59, 0};
    struct Case {
        const char* line;
        std::optional<ToolProgress> expected;
    } cases[] = {
        {"  8.52% done, estimate finish Sat Dec 26 08:03:24 2026", ToolProgress{8.52, finish}},
        {" 93.57% done, estimate finish Tue Jan  6 23:59:00 2026", ToolProgress{93.57, early}},
        {"xorriso : UPDATE :  28.98% done", ToolProgress{28.98, std::nullopt}},
        {"xorriso : UPDATE :  19.83% done, estimate finish Sat Dec 26 08:03:24 2026",
         ToolProgress{19.83, finish}},
        {"xorriso : UPDATE : Writing:      10300s    5.0%   fifo  69%  buf  50%",
         ToolProgress{5.0, std::nullopt}},
        {"xorriso : UPDATE : Writing:      32768s   16.0%   fifo 100%  buf  50%  163.6xD ",
         ToolProgress{16.0, std::nullopt}},
        {"100.00% done", ToolProgress{100, std::nullopt}},
        // Not progress: counts of files, other figures, broken dates, figures beyond 100.
        {"xorriso : UPDATE :       4 files added in 1 seconds", std::nullopt},
        {"xorriso : UPDATE : Thank you for being patient. Working since 17 seconds.", std::nullopt},
        {"Total extents scheduled to be written = 58782", std::nullopt},
        {" 8.52% done, estimate finish Sat Foo 26 08:03:24 2026", std::nullopt},
        {" 8.52% done, estimate finish Sat Dec 26 08:03 2026", std::nullopt},
        {"108.00% done", std::nullopt},
        {"x8.52% done", std::nullopt},
        {"xorriso : UPDATE : Writing: fifo 5.0%", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseToolProgress(c.line), c.expected) << c.line;
}

TEST(ToolProgress, TimeLeftAtThePaceSoFar) {
    EXPECT_EQ(SecondsLeftAtPace(25, 10), 30);
    EXPECT_EQ(SecondsLeftAtPace(100, 10), 0);
    EXPECT_EQ(SecondsLeftAtPace(0, 10), std::nullopt);
    EXPECT_EQ(SecondsLeftAtPace(50, -1), std::nullopt);
}

TEST(ToolComplaint, NamesTheToolsOwnWords) {
    // xorriso: its FAILURE and SORRY lines, not the banner, notes or progress.
    EXPECT_EQ(ToolComplaint("xorriso 1.5.4 : RockRidge filesystem manipulator, libburnia "
                            "project.\n\nxorriso : NOTE : Local character set is now assumed "
                            "as: 'utf-8'\nDrive current: -outdev 'stdio:x'\nxorriso : UPDATE :  "
                            "4 files added in 1 seconds\nxorriso : FAILURE : Image size 58780s "
                            "exceeds free space on media 512s\nlibisofs: MISHAP : Image write "
                            "cancelled\nxorriso : NOTE : -return_with SORRY 32 triggered by "
                            "problem severity FAILURE\n"),
              "xorriso : FAILURE : Image size 58780s exceeds free space on media 512s");
    // genisoimage: its last lines, progress and the links warning left out.
    EXPECT_EQ(ToolComplaint("Warning: -follow-links does not always work correctly; be "
                            "careful.\n  8.52% done, estimate finish Sat Dec 26 08:03:24 2026\r"
                            "genisoimage: No space left on device. cannot fwrite "
                            "32768*1\n"),
              "genisoimage: No space left on device. cannot fwrite 32768*1");
    EXPECT_EQ(ToolComplaint("  8.52% done\n"), "");
}

TEST(Listing, ReadsXorrisosLsdlWithItsQuotingAndEachFilesStamp) {
    const auto entries = ParseLsdlListing(
        "dr-xr-xr-x    1 0        0               0 Dec 26 08:03 '/'\n"
        "dr-xr-xr-x    1 0        0               0 Dec 26 08:03 '/a'\n"
        "-rw-r--r--    1 1000     100      40000000 Dec 26 08:03 '/a/f1'\n"
        "-rw-r-----    1 0        42              5 Dec  6  2025 '/it'\"'\"'s a \"b\" = c'\n"
        "-rwsr-S--T    1 4294967295 7    4823449600 Jan  1 00:00 '/huge'\n"
        "-rwx--s--t    1 0        0               1 Feb 29  2024 '/odd'\n");
    ASSERT_TRUE(entries);
    const std::vector<ListedEntry> expected = {
        {"a", true, 0, {}},
        {"a/f1", false, 40000000, {1000, 100, 0644, {0, 12, 26, 8, 3}}},
        {"huge", false, 4823449600, {4294967295u, 7, 07740, {0, 1, 1, 0, 0}}},
        {"it's a \"b\" = c", false, 5, {0, 42, 0640, {2025, 12, 6, -1, -1}}},
        {"odd", false, 1, {0, 0, 03711, {2024, 2, 29, -1, -1}}}};
    EXPECT_EQ(*entries, expected);
    for (const char* bad :
         {"-rw-r--r--    1 0 0 x Dec 26 08:03 '/a'\n", "-rw-r--r--    1 0 0 5 Dec 26 08:03 'a'\n",
          "-rw-r--r--    1 0 0 5 Dec 26 08:03 '/open\n", "garbage\n",
          "-rw-r--r--    1 0 0 5 Dez 26 08:03 '/a'\n", "-rw-r--r--    1 0 0 5 Dec 26 8h03 '/a'\n",
          "-rw-r--r--    1 0 0 5 Dec 32 08:03 '/a'\n", "-rw-r-?r--    1 0 0 5 Dec 26 08:03 '/a'\n",
          "-rw-r--r--    1 x 0 5 Dec 26 08:03 '/a'\n", "-rw-r--r--+   1 0 0 5 Dec 26 08:03 '/a'\n"})
        EXPECT_FALSE(ParseLsdlListing(bad)) << bad;
}

TEST(Listing, FindsTheFirstDifferenceFromThePlan) {
    const ListedStamp stamp{1000, 100, 0644, {2026, 12, 26, 8, 3}};
    const std::vector<ListedEntry> plan = {
        {"a", true, 0, {}}, {"a/f", false, 5, stamp}, {"b", false, 0, stamp}};
    const auto withF = [&](ListedStamp f) {
        return std::vector<ListedEntry>{
            {"a", true, 0, {}}, {"a/f", false, 5, f}, {"b", false, 0, stamp}};
    };
    const auto with = [&](auto change) {
        ListedStamp f = stamp;
        change(f);
        return withF(f);
    };
    using M = ListingMismatch;
    const M other{M::OtherFile, "a/f", 5, 5};
    struct Case {
        std::vector<ListedEntry> image;
        std::optional<M> expected;
    } cases[] = {
        {plan, std::nullopt},
        {{{"a", true, 0, {}}, {"a/f", false, 5, stamp}}, M{M::Missing, "b", 0, 0}},
        {{{"a", true, 0, {}},
          {"a/f", false, 5, stamp},
          {"a/g", false, 1, stamp},
          {"b", false, 0, stamp}},
         M{M::Unplanned, "a/g", 1, 0}},
        {{{"a", true, 0, {}}, {"a/f", false, 4, stamp}, {"b", false, 0, stamp}},
         M{M::WrongSize, "a/f", 4, 5}},
        {{{"a", true, 0, {}}, {"a/f", false, 5, stamp}, {"b", true, 0, {}}},
         M{M::WrongKind, "b", 0, 0}},
        {{}, M{M::Missing, "a", 0, 0}},
        // The listing shows the time of day, or the year for a time far from now.
        {withF({1000, 100, 0644, {0, 12, 26, 8, 3}}), std::nullopt},
        {withF({1000, 100, 0644, {2026, 12, 26, -1, -1}}), std::nullopt},
        // Another file of the planned name and size: another owner, group, permissions, time.
        {with([](ListedStamp& f) { f.Owner = 0; }), other},
        {with([](ListedStamp& f) { f.Group = 0; }), other},
        {with([](ListedStamp& f) { f.Permissions = 04644; }), other},
        {withF({1000, 100, 0644, {0, 12, 26, 8, 4}}), other},
        {withF({1000, 100, 0644, {0, 12, 26, 9, 3}}), other},
        {withF({1000, 100, 0644, {0, 12, 25, 8, 3}}), other},
        {withF({1000, 100, 0644, {0, 11, 26, 8, 3}}), other},
        {withF({1000, 100, 0644, {2025, 12, 26, -1, -1}}), other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareListing(plan, c.image), c.expected);
}

TEST(Listing, PlannedEntriesAndFilesFollowTheTree) {
    // The planned times on a clock away from UTC, as the listing shows them.
    const char* zone = std::getenv("TZ");
    const std::optional<std::string> before =
        zone ? std::optional<std::string>(zone) : std::nullopt;
    ::setenv("TZ", "UTC-2", 1);
    ::tzset();
    ImageTree tree;
    tree.Base = "/base";
    tree.Root.Files = {{"top", 3, 1, 1, true, false, 1000, 100, 0100640, 1798761599'000'000'000}};
    ImageDir lead{"x", "", {}, {}};
    lead.Dirs.push_back({"y", "/elsewhere/y", {{"f", 7, 1, 2, true, false, 0, 0, 0104755, 0}}, {}});
    tree.Root.Dirs = {lead, {"z", "/base/z", {}, {}}};
    const std::vector<ListedEntry> entries = {
        {"top", false, 3, {1000, 100, 0640, {2027, 1, 1, 1, 59}}},
        {"x", true, 0, {}},
        {"x/y", true, 0, {}},
        {"x/y/f", false, 7, {0, 0, 04755, {1970, 1, 1, 2, 0}}},
        {"z", true, 0, {}}};
    std::vector<ListedEntry> sorted = entries;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(PlannedEntries(tree), sorted);
    if (before)
        ::setenv("TZ", before->c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    const std::vector<PlannedFile> files = PlannedFiles(tree);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].Path, "top");
    EXPECT_EQ(files[0].Source, "/base/top");
    EXPECT_EQ(files[1].Path, "x/y/f");
    EXPECT_EQ(files[1].Source, "/elsewhere/y/f");
    EXPECT_EQ(files[1].Inode, 2u);
}

// A planned file whose source is no longer as the plan read it, in each way the tools would
// notice or write differently; a file read again unchanged, or another one changed, is no change.
TEST(Listing, FindsTheFirstSourceThatChangedSinceThePlanWasRead) {
    namespace fs = std::filesystem;
    using test::WriteFile;
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> change;
        bool changed;
    } cases[] = {
        {"nothing", [](const std::string&) {}, false},
        {"read again", [](const std::string& f) { (void)test::ReadFile(f); }, false},
        {"another file changed", [](const std::string& f) { WriteFile(f + ".not-planned", "x"); },
         false},
        {"grown in place", [](const std::string& f) { std::ofstream(f, std::ios::app) << "!"; },
         true},
        {"permissions", [](const std::string& f) { fs::permissions(f, fs::perms::owner_read); },
         true},
        {"owner",
         [](const std::string& f) {
             struct stat st {};
             ASSERT_EQ(::stat(f.c_str(), &st), 0);
             ASSERT_EQ(::chown(f.c_str(), st.st_uid, st.st_gid + 1), 0);
         },
         true},
        {"touched",
         [](const std::string& f) {
             const struct timespec times[2] = {{1, 0}, {1, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), times, 0), 0);
         },
         true},
        {"replaced by the same bytes",
         [](const std::string& f) {
             fs::rename(f, f + ".was");
             WriteFile(f, "hello");
         },
         true},
        {"gone", [](const std::string& f) { fs::remove(f); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string_view(c.what) == "owner" && ::geteuid() != 0)
            continue; // only root gives a file away
        test::TempDir dir;
        WriteFile(dir / "a", "first");
        WriteFile(dir / "b", "hello");
        ImageTree tree;
        tree.Base = dir.Path();
        tree.Root.Source = dir.Path();
        tree.Root.Files = ReadFolderFiles(dir.Path()).Files;
        const std::vector<PlannedFile> planned = PlannedFiles(tree);
        ASSERT_EQ(planned.size(), 2u);
        EXPECT_EQ(FirstChangedSource(planned), std::nullopt);
        c.change(dir / "b");
        EXPECT_EQ(FirstChangedSource(planned),
                  c.changed ? std::optional<std::string>("b") : std::nullopt);
    }
}

TEST(ReportLba, GathersTheExtentsOfEachFile) {
    const auto files =
        ParseReportLba("Report layout: xt , Startlba ,   Blocks , Filesize , ISO image path\n"
                       "File data lba:  0 ,       35 ,    19532 , 40000000 , '/a/f1'\n"
                       "File data lba:  0 ,       33 ,  2097151 , 4823449600 , '/huge'\n"
                       "File data lba:  1 ,  2097184 ,   258049 , 4823449600 , '/huge'\n"
                       "File data lba:  0 ,       32 ,        0 ,        0 , '/a , b'\n");
    ASSERT_TRUE(files);
    const std::vector<ImageFileData> expected = {
        {"a , b", 0, {{32, 0}}},
        {"a/f1", 40000000, {{35, 19532}}},
        {"huge", 4823449600, {{33, 2097151}, {2097184, 258049}}},
    };
    EXPECT_EQ(*files, expected);
    // An extent out of its order, or a line of another kind, is no report.
    EXPECT_FALSE(ParseReportLba("File data lba:  1 ,  35 , 1 , 5 , '/a'\n"));
    EXPECT_FALSE(ParseReportLba("Drive current: -indev 'x'\n"));

    const std::vector<PlannedFile> planned = {
        {"a , b", "/s/ab", 0}, {"a/f1", "/s/f1", 40000000}, {"empty", "/s/empty", 0}};
    const auto stored = StoredFilesFor(planned, *files);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 3u);
    EXPECT_EQ((*stored)[1].Source, "/s/f1");
    EXPECT_EQ((*stored)[1].Extents.size(), 1u);
    EXPECT_TRUE((*stored)[2].Extents.empty());
    EXPECT_FALSE(StoredFilesFor({{"gone", "/s/gone", 1}}, *files));
}

TEST(Drives, ReadsDevicesAndMedia) {
    const std::vector<DriveEntry> drives = ParseDevices(
        "xorriso 1.5.4 : RockRidge filesystem manipulator, libburnia project.\n\n"
        "Beginning to scan for devices ...\nFull drive scan done\n"
        "-----------------------------------------------------------------------------\n"
        "0  -dev '/dev/sr0' rwrw-- :  'HL-DT-ST' 'DVDRAM GH24NSD1'\n"
        "1  -dev '/dev/sr1' rwrw-- :  'ASUS' 'BW-16D1HT'\n");
    const std::vector<DriveEntry> expected = {{"/dev/sr0", "HL-DT-ST DVDRAM GH24NSD1"},
                                              {"/dev/sr1", "ASUS BW-16D1HT"}};
    EXPECT_EQ(drives, expected);
    EXPECT_TRUE(ParseDevices("xorriso : SORRY : No drives found\n").empty());

    const MediumReport blank = ParseMediumReport(
        "Drive current: -outdev 'stdio:/tmp/x'\nMedia current: stdio file, overwriteable\n"
        "Media status : is blank\nMedia summary: 0 sessions, 0 data blocks, 0 data,  960k free\n"
        "Media space  : 480s\nAfter commit : 480s\n");
    EXPECT_EQ(blank, (MediumReport{"stdio file, overwriteable", true, true, 480, std::nullopt}));
    const MediumReport written =
        ParseMediumReport("Media current: DVD+R\nMedia status : is written , is appendable\n"
                          "TOC layout   : Idx ,  sbsector ,       Size , Volume Id\n"
                          "ISO session  :   1 ,         0 ,     58780s , DISC\n");
    EXPECT_EQ(written, (MediumReport{"DVD+R", true, false, std::nullopt, 58780}));
    EXPECT_FALSE(ParseMediumReport("Media current: none\n").Known);
}

} // namespace
} // namespace tolvane
