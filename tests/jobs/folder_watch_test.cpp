// The folder watch on real folders: which watched folders each change reports (a folder's own
// files, the folder renamed away and back, a folder made where none was, a folder above it or a
// mount on it that goes and comes back), that changes are reported at once or, while the watch is
// held, gathered into one report, and which folders it says it cannot watch.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "jobs/folder_watch.h"
#include "tests/support/mounts.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

using Folders = std::set<std::string>;

// Long enough for a change's last events to have been reported after its first report.
constexpr int Settle = 100;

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
        QTest::qWait(Settle); // nothing left over for the next case
        spy.clear();
    }
}

// A change is reported as soon as its events are read, with no wait of its own; while the watch
// is held, the changes are gathered, and reported together as soon as it is released.
TEST(FolderWatch, ReportsAtOnceOrOnceReleased) {
    qRegisterMetaType<std::vector<std::string>>();
    test::TempDir work;
    const std::string base = fs::canonical(work.Path()).string();
    const std::string a = base + "/a", b = base + "/b";
    fs::create_directories(a);
    fs::create_directories(b);
    TFolderWatch watch;
    watch.Watch({a, b});
    QSignalSpy spy(&watch, &TFolderWatch::Changed);

    // The system has queued the events by the time the write returns: rounds of the event loop
    // that wait for nothing read and report them.
    std::ofstream(a + "/f") << "x";
    for (int round = 0; round < 10 && spy.isEmpty(); ++round)
        QCoreApplication::processEvents();
    ASSERT_EQ(spy.count(), 1) << "not reported at once";
    EXPECT_EQ(NextReport(spy), Folders{a});

    watch.Hold();
    for (int i = 0; i < 5; ++i) {
        std::ofstream(a + "/f", std::ios::app) << "more";
        std::ofstream(b + "/g" + std::to_string(i)) << "x";
        QTest::qWait(10); // each change read by itself
    }
    QTest::qWait(Settle);
    EXPECT_TRUE(spy.isEmpty()) << "reported while held";
    watch.Release();
    ASSERT_EQ(spy.count(), 1) << "not reported together on the release";
    EXPECT_EQ(NextReport(spy), (Folders{a, b}));
    watch.Hold();
    watch.Release();
    QTest::qWait(Settle);
    EXPECT_TRUE(spy.isEmpty()) << "a release with nothing gathered reports nothing";
    std::ofstream(b + "/after") << "x";
    EXPECT_EQ(NextReport(spy), Folders{b}) << "reported as it comes after the release";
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
    QTest::qWait(Settle);
    spy.clear();
    fs::create_directories(sub);
    std::ofstream(sub + "/f") << "x";
    Folders seen;
    for (Folders next; !(next = NextReport(spy)).empty();)
        seen.insert(next.begin(), next.end());
    EXPECT_TRUE(seen.count(sub)) << "a file in the new sub-folder";
    std::ofstream(base + "/x/sub/old") << "x";
    EXPECT_EQ(NextReport(spy), Folders{}) << "the folder that moved away is no longer planned";

    // The folder above a planned one moves away: the planned folder is gone, and watched for
    // its return through the folder that held them.
    spy.clear();
    fs::rename(p, base + "/elsewhere");
    EXPECT_EQ(NextReport(spy), Folders{deep});
    EXPECT_TRUE(watch.Unwatched().empty());
    QTest::qWait(Settle);
    spy.clear();
    fs::rename(base + "/elsewhere", p);
    EXPECT_EQ(NextReport(spy), Folders{deep});
}

// Waits until the reports since the last call name at least `expected`, for at most five
// seconds, and gives every folder they named.
Folders ReportsOf(QSignalSpy& spy, const Folders& expected) {
    Folders seen;
    const auto covered = [&] {
        for (; !spy.isEmpty(); spy.removeFirst()) {
            const auto folders = spy.first().at(0).value<std::vector<std::string>>();
            seen.insert(folders.begin(), folders.end());
        }
        return std::includes(seen.begin(), seen.end(), expected.begin(), expected.end());
    };
    static_cast<void>(QTest::qWaitFor(covered, 5000)); // the caller compares what came
    return seen;
}

struct Step {
    const char* What;
    std::function<void()> Change;
    Folders Reported;
};

// Takes the steps in turn: each reports what it should and no more, and every planned folder
// stays watched, a gone one through the nearest folder above it that is there.
void Take(TFolderWatch& watch, const std::vector<Step>& steps) {
    QSignalSpy spy(&watch, &TFolderWatch::Changed);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.What);
        s.Change();
        if (s.Reported.empty())
            EXPECT_EQ(NextReport(spy), Folders{});
        else
            EXPECT_EQ(ReportsOf(spy, s.Reported), s.Reported);
        EXPECT_EQ(watch.Unwatched(), std::vector<std::string>{});
        QTest::qWait(Settle); // nothing left over for the next step
        spy.clear();
    }
}

// A planned folder that goes, or whose folder above goes, is watched for its return and
// watched anew when it is back, however it went and came.
TEST(FolderWatch, AFolderThatComesBackIsWatchedAgain) {
    qRegisterMetaType<std::vector<std::string>>();
    test::TempDir work;
    const std::string base = fs::canonical(work.Path()).string();
    const std::string r = base + "/r", m = base + "/m", g = base + "/g", q = g + "/p/q",
                      up = base + "/up", down = up + "/down";
    for (const std::string& f : {r, m, q, down})
        fs::create_directories(f);
    TFolderWatch watch;
    watch.Watch({r, m, q, down});
    const auto write = [](const std::string& file) { std::ofstream(file) << "x"; };
    Take(watch, {
                    {"a planned folder removed", [&] { fs::remove_all(r); }, {r}},
                    {"and made again", [&] { fs::create_directory(r); }, {r}},
                    {"a file in it", [&] { write(r + "/f"); }, {r}},
                    {"a planned folder moved away", [&] { fs::rename(m, base + "/away"); }, {m}},
                    {"and back", [&] { fs::rename(base + "/away", m); }, {m}},
                    {"a file in it", [&] { write(m + "/f"); }, {m}},
                    {"a folder two above it moved away", [&] { fs::rename(g, base + "/g2"); }, {q}},
                    {"a file in it where it went", [&] { write(base + "/g2/p/q/f"); }, {}},
                    {"and back", [&] { fs::rename(base + "/g2", g); }, {q}},
                    {"a file in it", [&] { write(q + "/g"); }, {q}},
                    {"the folder above it removed", [&] { fs::remove_all(up); }, {down}},
                    {"and made again with it", [&] { fs::create_directories(down); }, {down}},
                    {"a file in it", [&] { write(down + "/f"); }, {down}},
                    {"a folder two above it removed", [&] { fs::remove_all(g); }, {q}},
                    {"and made again, filled at once",
                     [&] {
                         fs::create_directories(q);
                         write(q + "/f");
                     },
                     {q}},
                    {"a file in it", [&] { write(q + "/g"); }, {q}},
                });
}

// A tmpfs unmounted from a planned folder leaves the folder beneath it, and one mounted there
// again is a new folder: each ends the watch of the planned folders at and below it, which are
// read again and watched anew. The system's mounts send no file notification of their own.
TEST(FolderWatch, AMountOnAPlannedFolderEndsItsWatch) {
    qRegisterMetaType<std::vector<std::string>>();
    test::Mount mount = test::Mount::Tmpfs(1 << 20);
    TOLVANE_REQUIRE_MOUNT(mount);
    if (!fs::exists("/proc/self/mountinfo"))
        GTEST_SKIP() << "no /proc/self/mountinfo here: mounts cannot be followed";
    const std::string m = mount.Path(), in = m + "/in";
    fs::create_directory(in);
    TFolderWatch watch;
    watch.Watch({m, in});
    const auto write = [](const std::string& file) { std::ofstream(file) << "x"; };
    Take(watch, {
                    {"a file in it", [&] { write(m + "/f"); }, {m}},
                    {"unmounted", [&] { ASSERT_TRUE(mount.Unmount()); }, {m, in}},
                    {"a file in the folder beneath", [&] { write(m + "/under"); }, {m}},
                    {"mounted again", [&] { ASSERT_TRUE(mount.MountAgain()); }, {m, in}},
                    {"a file in the new one", [&] { write(m + "/f"); }, {m}},
                    {"the folder in it made again", [&] { fs::create_directory(in); }, {m, in}},
                    {"a file in that", [&] { write(in + "/f"); }, {in}},
                });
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
    QTest::qWait(Settle);
    spy.clear();
    std::ofstream(a + "/b/g") << "x";
    EXPECT_EQ(NextReport(spy), Folders{b});
}

TEST(FolderWatch, NamesTheFoldersItCannotWatch) {
    test::TempDir work;
    const std::string base = fs::canonical(work.Path()).string();
    for (const char* name : {"/a", "/b"})
        fs::create_directory(base + name);
    // Each folder on the way from the root to theirs, and one of them.
    const int above = static_cast<int>(std::count(base.begin(), base.end(), '/')) + 1;
    TFolderWatch watch(nullptr, above + 1);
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
