// The folder watch on real folders: which watched folders each change reports (a folder's own
// files, the folder renamed away and back, a folder made where none was), that changes are
// gathered into one report, and which folders it says it cannot watch.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "jobs/folder_watch.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

using Folders = std::set<std::string>;

// Waits for the next report and gives its folders; empty when none came within a second.
Folders NextReport(QSignalSpy& spy) {
    if (spy.isEmpty() && !spy.wait(1000))
        return {};
    const auto folders = spy.takeFirst().at(0).value<std::vector<std::string>>();
    return Folders(folders.begin(), folders.end());
}

TEST(FolderWatch, ReportsTheWatchedFoldersThatChanged) {
    qRegisterMetaType<std::vector<std::string>>();
    test::TempDir work;
    const std::string base = fs::canonical(work.Path()).string();
    const std::string a = base + "/a", b = base + "/b", later = base + "/later";
    fs::create_directories(a + "/sub");
    fs::create_directories(b);
    std::ofstream(a + "/file") << "x";
    TFolderWatch watch;
    watch.Watch({a, b, later}); // `later` is not there yet: its folder is watched for it
    EXPECT_TRUE(watch.Unwatched().empty());
    QSignalSpy spy(&watch, &TFolderWatch::Changed);

    const struct {
        const char* What;
        std::function<void()> Change;
        Folders Reported;
    } cases[] = {
        {"a file written", [&] { std::ofstream(a + "/file", std::ios::app) << "more"; }, {a}},
        {"a file added", [&] { std::ofstream(b + "/new") << "x"; }, {b}},
        {"a file renamed", [&] { fs::rename(b + "/new", b + "/newer"); }, {b}},
        {"a file removed", [&] { fs::remove(b + "/newer"); }, {b}},
        {"in both, gathered into one report",
         [&] {
             std::ofstream(a + "/two") << "x";
             std::ofstream(b + "/two") << "x";
         },
         {a, b}},
        {"a folder renamed away", [&] { fs::rename(b, base + "/away"); }, {b}},
        {"and back", [&] { fs::rename(base + "/away", b); }, {b}},
        {"a file in it after it came back", [&] { std::ofstream(b + "/three") << "x"; }, {b}},
        {"a folder made where none was", [&] { fs::create_directory(later); }, {later}},
        {"a file in a sub-folder of a watched one, which is not watched",
         [&] { std::ofstream(a + "/sub/deep") << "x"; },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        c.Change();
        EXPECT_EQ(NextReport(spy), c.Reported);
        QTest::qWait(TFolderWatch::GatherMilliseconds); // nothing left over for the next case
        spy.clear();
    }
}

// A folder above the planned ones moves away: the planned folders in it are reported, and their
// paths are watched anew, so what is made there later is seen, and a path nothing watches any
// more is named.
TEST(FolderWatch, FollowsAFolderAboveThePlannedOnes) {
    qRegisterMetaType<std::vector<std::string>>();
    test::TempDir work;
    const std::string base = fs::canonical(work.Path()).string();
    const std::string a = base + "/a", sub = a + "/sub", p = base + "/p", deep = p + "/q";
    fs::create_directories(sub);
    fs::create_directories(deep);
    TFolderWatch watch;
    watch.Watch({a, sub, deep});
    QSignalSpy spy(&watch, &TFolderWatch::Changed);

    // The planned folder that holds another one moves away, and both are made again.
    fs::rename(a, base + "/x");
    EXPECT_EQ(NextReport(spy), (Folders{a, sub}));
    QTest::qWait(TFolderWatch::GatherMilliseconds);
    spy.clear();
    fs::create_directories(sub);
    std::ofstream(sub + "/f") << "x";
    Folders seen;
    for (Folders next; !(next = NextReport(spy)).empty();)
        seen.insert(next.begin(), next.end());
    EXPECT_TRUE(seen.count(sub)) << "a file in the new sub-folder";
    std::ofstream(base + "/x/sub/old") << "x";
    EXPECT_EQ(NextReport(spy), Folders{}) << "the folder that moved away is no longer planned";

    // The folder above a planned one moves away: the planned folder is gone, and said to be.
    spy.clear();
    fs::rename(p, base + "/elsewhere");
    EXPECT_EQ(NextReport(spy), Folders{deep});
    EXPECT_EQ(watch.Unwatched(), std::vector<std::string>{deep});
}

// Two paths of one folder share its watch: a change is reported for the planned one, whichever
// path the watch was taken for last.
TEST(FolderWatch, TwoPathsOfOneFolder) {
    qRegisterMetaType<std::vector<std::string>>();
    test::TempDir work;
    const std::string base = fs::canonical(work.Path()).string();
    const std::string a = base + "/a", z = base + "/z", b = z + "/b";
    fs::create_directories(a + "/b");
    fs::create_directory_symlink(a, z); // z/b is a/b, and z is a
    TFolderWatch watch;
    watch.Watch({a, b});
    QSignalSpy spy(&watch, &TFolderWatch::Changed);
    std::ofstream(a + "/f") << "x";
    EXPECT_EQ(NextReport(spy), Folders{a});
    QTest::qWait(TFolderWatch::GatherMilliseconds);
    spy.clear();
    std::ofstream(a + "/b/g") << "x";
    EXPECT_EQ(NextReport(spy), Folders{b});
}

TEST(FolderWatch, NamesTheFoldersItCannotWatch) {
    test::TempDir work;
    const std::string base = fs::canonical(work.Path()).string();
    for (const char* name : {"/a", "/b"})
        fs::create_directory(base + name);
    // Two watches: the folder of both, and one of them.
    TFolderWatch watch(nullptr, 2);
    watch.Watch({base + "/a", base + "/b"});
    EXPECT_EQ(watch.Unwatched().size(), 1u);
    watch.Watch({base + "/a"});
    EXPECT_TRUE(watch.Unwatched().empty()) << "a watch given up is taken again";
    TFolderWatch none(nullptr, 0);
    none.Watch({base + "/a", base + "/gone"});
    EXPECT_EQ(none.Unwatched(), (std::vector<std::string>{base + "/a", base + "/gone"}));
}

} // namespace
} // namespace tolvane
