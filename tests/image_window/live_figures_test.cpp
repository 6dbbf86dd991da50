// The disc image figures stay true of the disk while the window is open: the planned folders are
// watched, and each change (a file grown, added, removed or renamed, a planned folder renamed
// away and back, a file system unmounted from one and mounted again) is counted again at once.
// Where a folder cannot be watched the window says when the figures were checked and reads the
// plan again as it opens; every export reads it again. The oracle is genisoimage's -print-size
// on a fresh export of the plan as it is on the disk.

#include <QLabel>

#include <filesystem>
#include <fstream>

#include "model/image_plan.h"
#include "model/path_list.h"
#include "tests/export/burn_tools.h"
#include "tests/image_window/image_fixture.h"
#include "tests/support/mounts.h"
#include "windows/DiscImageExport.h"
#include "windows/ListFileDialog.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using W = TDiscImageForm;

class LiveFigures : public test::ImageWindowTest {
protected:
    void SetUp() override {
        test::ImageWindowTest::SetUp();
        if (!test::ProgramInPath("genisoimage"))
            GTEST_SKIP() << "genisoimage is missing (scripts/setup.sh installs it)";
        a = base + "/plan/a";
        b = base + "/plan/b";
        for (int i = 0; i < 20; ++i)
            MakeFile(a + "/file" + std::to_string(i), 1000 + i);
        MakeFile(b + "/only", 5000);
    }
    // genisoimage's size of a fresh export of `folders` as they are now.
    Figure PrintedNow(const std::vector<std::string>& folders) {
        PlanScanCache cache;
        const std::string list = base + "/fresh" + std::to_string(++exports) + ".LST";
        WritePathList(list, BuildImageTree(folders, cache));
        const test::PrintedSize printed = test::PrintSize(ImageTool::Genisoimage, list);
        EXPECT_TRUE(printed.Writable) << printed.Why;
        return printed.Sectors;
    }
    // The sectors of the planned folders' files as they are now, each rounded up to a sector.
    static Figure DataNow(const std::vector<std::string>& folders) {
        Figure sectors = 0;
        for (const std::string& folder : folders)
            if (fs::is_directory(folder))
                for (const fs::directory_entry& file : fs::directory_iterator(folder))
                    sectors +=
                        (static_cast<Figure>(file.file_size()) + SectorSize - 1) / SectorSize;
        return sectors;
    }
    static QString GenisoimageLine(Figure sectors) {
        return "Image sectors (genisoimage) : " + QString::number(sectors);
    }
    // Waits, at most `ms`, until the window's genisoimage line reads `sectors`.
    static bool Shows(W& w, Figure sectors, int ms = 1500) {
        return QTest::qWaitFor(
            [&] { return w.LineText(W::GenisoimageLine) == GenisoimageLine(sectors); }, ms);
    }
    static void Append(const std::string& path, std::size_t bytes) {
        std::ofstream(path, std::ios::app) << std::string(bytes, 'g');
    }

    std::string a, b;
    int exports = 0;
};

TEST_F(LiveFigures, EachChangeOnTheDiskIsCountedWithinASecondWhileTheWindowIsOpen) {
    Start();
    Add(a);
    Add(b);
    main->DiscImageButton->Click();
    W& w = *main->DiscImageWindow;
    const std::vector<std::string> plan = {a, b};
    ASSERT_TRUE(Shows(w, PrintedNow(plan), 10000));
    EXPECT_FALSE(w.CheckedLabel->isVisible()) << "every folder is watched";

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"ten files grown by 1 MB",
         [&] {
             for (int i = 0; i < 10; ++i)
                 Append(a + "/file" + std::to_string(i), 1 << 20);
         }},
        {"a file shrunk", [&] { fs::resize_file(a + "/file0", 3); }},
        {"a file added", [&] { MakeFile(a + "/new.bin", 300000); }},
        {"a file removed", [&] { fs::remove(a + "/file3"); }},
        {"a file renamed to a longer name",
         [&] { fs::rename(a + "/file4", a + "/" + std::string(90, 'r') + ".txt"); }},
        {"a planned folder renamed away", [&] { fs::rename(b, base + "/plan/elsewhere"); }},
        {"and back, grown while away",
         [&] {
             Append(base + "/plan/elsewhere/only", 2 << 20);
             fs::rename(base + "/plan/elsewhere", b);
         }},
        {"a planned folder removed", [&] { fs::remove_all(b); }},
        {"and made again", [&] { MakeFile(b + "/again", 70000); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const QString before = w.LineText(W::GenisoimageLine);
        change();
        const Figure expected = PrintedNow(plan);
        EXPECT_NE(GenisoimageLine(expected), before) << "a change the figure must show";
        EXPECT_TRUE(Shows(w, expected)) << w.LineText(W::GenisoimageLine).toStdString();
        EXPECT_EQ(w.LineText(W::DataSectorsLine),
                  "Data sectors : " + QString::number(DataNow(plan)))
            << "the data too is the disk's";
        EXPECT_EQ(
            main->ImageFill->Used(),
            std::max(expected, main->ImageWorker->Current()->Size.For(ImageTool::Xorriso).Sectors));
    }
    EXPECT_TRUE(boxes.empty());
}

// A planned folder that a file system is mounted on: unmounted, it is the empty folder beneath,
// and mounted again, the new file system's files count, as the disk holds them each time.
TEST_F(LiveFigures, APlannedFolderUnmountedAndMountedAgainIsCountedAgain) {
    test::Mount mount = test::Mount::Tmpfs(8 << 20);
    TOLVANE_REQUIRE_MOUNT(mount);
    if (!fs::exists("/proc/self/mountinfo"))
        GTEST_SKIP() << "no /proc/self/mountinfo here: mounts cannot be followed";
    const std::string m = mount.Path();
    for (int i = 0; i < 5; ++i)
        MakeFile(m + "/mounted" + std::to_string(i), 4000 + i);
    Start();
    Add(a);
    Add(m);
    main->DiscImageButton->Click();
    W& w = *main->DiscImageWindow;
    const std::vector<std::string> plan = {a, m};
    ASSERT_TRUE(Shows(w, PrintedNow(plan), 10000));

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"unmounted", [&] { ASSERT_TRUE(mount.Unmount()); }},
        {"mounted again, and filled",
         [&] {
             ASSERT_TRUE(mount.MountAgain());
             for (int i = 0; i < 3; ++i)
                 MakeFile(m + "/again" + std::to_string(i), 90000);
         }},
        {"a file added to it", [&] { MakeFile(m + "/later", 300000); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        const Figure expected = PrintedNow(plan);
        EXPECT_TRUE(Shows(w, expected)) << w.LineText(W::GenisoimageLine).toStdString();
    }
    EXPECT_FALSE(w.CheckedLabel->isVisible()) << "every folder is watched";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LiveFigures, UnwatchedFoldersAreReadAgainAsTheWindowOpensAndBeforeAnExport) {
    Start(); // the start folder and its DATA
    // No watch to take: as on a file system that sends no notification.
    TImageWorker worker(nullptr, ComputeImageFigures, 0);
    state.DirList[1] = {a, 1};
    state.DirList[2] = {b, 1};
    const std::vector<std::string> plan = {a, b};
    W w(nullptr, state, worker);
    w.show();
    ASSERT_TRUE(Shows(w, PrintedNow(plan), 10000));
    ASSERT_TRUE(w.CheckedLabel->isVisible());
    EXPECT_TRUE(w.CheckedLabel->text().startsWith(
        "Some planned folders cannot be watched: the figures were last checked at "));
    EXPECT_LE(worker.CheckedAt().secsTo(QDateTime::currentDateTime()), 5);

    // Unseen while it is open; read again when it opens.
    const QString before = w.LineText(W::GenisoimageLine);
    Append(a + "/file1", 1 << 20);
    QTest::qWait(300);
    EXPECT_EQ(w.LineText(W::GenisoimageLine), before) << "nothing tells it";
    w.hide();
    w.show();
    EXPECT_TRUE(Shows(w, PrintedNow(plan), 10000));

    // Changed again, then exported at once: the path list is of the disk as it is, and the
    // window counts again.
    fs::remove(a + "/file2");
    Append(a + "/file5", 1 << 20);
    const Figure now = PrintedNow(plan);
    onModal = [&](TForm& f) {
        if (auto* ask = dynamic_cast<TPathListNameForm*>(&f)) {
            ask->Edit1->setText("LIVE.LST");
            ask->BitBtn1->click();
        }
    };
    test::ClickExport(w);
    const std::string list = base + "/DATA/LIVE.LST";
    ASSERT_TRUE(fs::exists(list));
    EXPECT_EQ(test::ReadFile(list).find("file2"), std::string::npos) << "a file that is gone";
    EXPECT_EQ(test::PrintSize(ImageTool::Genisoimage, list).Sectors, now);
    EXPECT_TRUE(Shows(w, now, 10000));
}

} // namespace
} // namespace tolvane
