// The main window's drive change and its following of TargetDir, on real folders and the real
// list of mounted volumes. Only a volume whose root cannot be entered is added behind the
// picker's volume list.

#include <gtest/gtest.h>

#include <QStorageInfo>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main.h"
#include "jobs/names.h"
#include "model/settings.h"
#include "tests/drive/root_volume.h"
#include "tests/support/gui_test.h"
#include "tests/support/mounts.h"
#include "tests/support/qstring_print.h"
#include "tests/support/temp_dir.h"
#include "toolkit/drive_combo_box.h"
#include "toolkit/tform.h"
#include "windows/Unit2.h"
#include "windows/Unit4.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// A main window started in the fixture's start folder.
class MainWindowTest : public test::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        start = Start();
        test::WriteFile(start + "/one.txt", "1");
        state.SettingsPath = SettingsPath();
        main = std::make_unique<TForm1>(state);
        EXPECT_TRUE(boxes.empty());
        main->DirectoryListBox1->OnChange = [this] {
            ++changes;
            main->DirectoryListBox1Change();
        };
    }
    void TearDown() override {
        main.reset();
        SetVolumeListProvider({});
        GuiTest::TearDown();
    }

    std::string Shown() const { return main->DirectoryListBox1->Directory(); }
    int FileRows() const { return main->ListView1->Count(); }
    // Runs a handler the way a click does: delivered by the event loop, so that a failure meets
    // the general error report.
    void Deliver(std::function<void()> handler) {
        bool ran = false;
        QTimer::singleShot(0, main.get(), [&ran, h = std::move(handler)] {
            ran = true;
            h();
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }));
        QCoreApplication::processEvents();
    }

    std::string start;
    ProgramState state;
    std::unique_ptr<TForm1> main;
    int changes = 0;
};

// ---- drive change ----------------------------------------------------------------------------

class DriveChange : public MainWindowTest {
protected:
    // Every change-drive dialog picks `root` and presses OK (an empty root: closes it).
    void Choose(const std::string& root) {
        OnAnyModal([this, root](TForm& f) {
            auto* dialog = dynamic_cast<TForm2*>(&f);
            ASSERT_NE(dialog, nullptr);
            ++dialogs;
            EXPECT_EQ(dialog->DriveComboBox1->Drive().toStdString(), pickerAtOpening);
            if (root.empty()) {
                f.close();
                return;
            }
            ASSERT_TRUE(dialog->DriveComboBox1->SetDrive(ToQ(root))) << root;
            QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
        });
    }
    // A listed volume whose root is gone: mounted once, now nothing there.
    std::string AddDeadVolume() {
        const std::string dead = Home() + "/gone-volume";
        SetVolumeListProvider([dead] {
            std::vector<TVolume> v = MountedVolumes();
            v.push_back({ToQ(dead), QStringLiteral("gone")});
            return v;
        });
        return dead;
    }

    void SetUp() override {
        MainWindowTest::SetUp();
        // The picker opens on the volume that holds the folder on show: without one at "/" it
        // may hold none.
        if (!test::RootIsAVolume())
            GTEST_SKIP() << test::NoRootVolume;
        pickerAtOpening = QStorageInfo(ToQ(start)).rootPath().toStdString();
    }

    int dialogs = 0;
    std::string pickerAtOpening; // the volume the picker shows when the dialog opens
};

TEST_F(DriveChange, ToolButtonOnAVolumeThatCannotBeEnteredWarnsAndStays) {
    const std::string dead = AddDeadVolume();
    Choose(dead);
    state.TargetDir = "/elsewhere";
    test::WriteFile(start + "/two.txt", "22"); // shows only if the display is refreshed
    ASSERT_EQ(FileRows(), 1);

    main->SpeedButton5->Click();
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(boxes[0].Text, ToQ("Invalid drive " + dead + ":"));
    EXPECT_EQ(boxes[0].Buttons, mbOK);
    EXPECT_EQ(boxes[0].HelpContext, 0);
    EXPECT_EQ(Shown(), start);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(state.TargetDir, start);
    EXPECT_EQ(state.ChosenDrive, dead);
    EXPECT_EQ(FileRows(), 1) << "no refresh after a failed move";
}

TEST_F(DriveChange, MenuOnAVolumeThatCannotBeEnteredGoesToTheErrorReport) {
    const std::string dead = AddDeadVolume();
    Choose(dead);
    state.TargetDir = "/elsewhere";
    test::WriteFile(start + "/two.txt", "22");

    Deliver([this] { main->Drive1->Action()->trigger(); });
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtReport);
    EXPECT_EQ(boxes[0].Title, QStringLiteral("Tolvane"));
    EXPECT_EQ(boxes[0].Text, QStringLiteral("File not found."));
    EXPECT_EQ(Shown(), start);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(state.TargetDir, "/elsewhere");
    EXPECT_EQ(FileRows(), 1) << "no refresh after a failed move";
}

TEST_F(DriveChange, BeforeAnyOkBothEntriesFailAsOnAVolumeThatCannotBeEntered) {
    Choose(""); // every dialog closed without OK
    main->SpeedButton5->Click();
    Deliver([this] { main->Drive1->Action()->trigger(); });
    EXPECT_EQ(dialogs, 2);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("Invalid drive :"));
    EXPECT_EQ(boxes[1].Type, TMsgDlgType::mtReport);
    EXPECT_EQ(boxes[1].Text, QStringLiteral("File not found."));
    EXPECT_EQ(Shown(), start);
    EXPECT_EQ(state.TargetDir, start);
    EXPECT_TRUE(state.ChosenDrive.empty());
}

// Where the mount table lists no volume (a chroot), the tool button and the menu both land on
// the root folder that the picker offers alone, with no warning.
using NoVolumeListed = MainWindowTest;
TEST_F(NoVolumeListed, BothEntriesLandOnTheRootFolder) {
    SetVolumeListProvider([] { return std::vector<TVolume>{}; });
    for (const auto& run : std::vector<std::function<void()>>{
             [this] { main->SpeedButton5->Click(); },
             [this] { Deliver([this] { main->Drive1->Action()->trigger(); }); }}) {
        main->DirectoryListBox1->SetDirectory(start);
        OnModal<TForm2>([](TForm2& f) { QTest::mouseClick(f.BitBtn1, Qt::LeftButton); });
        run();
        EXPECT_TRUE(boxes.empty()) << boxes.front().Text.toStdString();
        boxes.clear();
        EXPECT_EQ(Shown(), "/");
        EXPECT_EQ(state.ChosenDrive, "/");
    }
}

TEST_F(DriveChange, ClosedWithoutOkUsesTheLastChoiceAgain) {
    Choose("/");
    main->SpeedButton5->Click();
    ASSERT_EQ(Shown(), "/");
    main->DirectoryListBox1->SetDirectory(start);
    Choose("");
    main->SpeedButton5->Click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Shown(), "/");
    EXPECT_EQ(state.TargetDir, "/");
}

TEST_F(DriveChange, ToolButtonAndMenuLandOnTheRootOfAnotherVolume) {
    auto m = test::Mount::Tmpfs(1 << 20);
    TOLVANE_REQUIRE_MOUNT(m);
    fs::create_directory(m.Path() + "/deep");
    test::WriteFile(m.Path() + "/a.bin", std::string(3000, 'a'));
    test::WriteFile(m.Path() + "/b.bin", "b");

    struct Case {
        const char* What;
        std::function<void()> Run;
    };
    const std::vector<Case> cases = {
        {"tool button", [this] { main->SpeedButton5->Click(); }},
        {"menu", [this] { Deliver([this] { main->Drive1->Action()->trigger(); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        main->DirectoryListBox1->SetDirectory(m.Path() + "/deep");
        pickerAtOpening = m.Path();
        changes = 0;
        Choose(m.Path());
        c.Run();
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(Shown(), m.Path()) << "a folder deeper on the volume lands on its root";
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(state.TargetDir, m.Path());
        EXPECT_EQ(state.ChosenDrive, m.Path());
        EXPECT_EQ(FileRows(), 2);
        EXPECT_EQ(main->StatusBar1->PanelText(1),
                  QStringLiteral("No of 2048 b sectors  needed : 3"));
    }
}

TEST_F(DriveChange, ChoosingTheRootOnShowMovesNothingAndRefreshesOnce) {
    auto m = test::Mount::Tmpfs(1 << 20);
    TOLVANE_REQUIRE_MOUNT(m);
    main->DirectoryListBox1->SetDirectory(m.Path());
    changes = 0;
    pickerAtOpening = m.Path();
    Choose(m.Path());
    test::WriteFile(m.Path() + "/new.txt", "n"); // appears only through the entry's refresh
    state.TargetDir = "/elsewhere";
    main->SpeedButton5->Click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Shown(), m.Path());
    EXPECT_EQ(state.TargetDir, m.Path());
    EXPECT_EQ(FileRows(), 1);

    test::WriteFile(m.Path() + "/newer.txt", "n");
    Deliver([this] { main->Drive1->Action()->trigger(); });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(FileRows(), 2);
}

// ---- following TargetDir while the list window is open ---------------------------------------

class Follow : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_EQ(main->Timer1->Interval(), 500);
        ASSERT_FALSE(main->Timer1->Enabled());
        main->Timer1->SetInterval(Interval); // the same ticks, sooner
        auto tick = main->Timer1->OnTimer;
        main->Timer1->OnTimer = [this, tick] {
            ++ticks;
            tick();
            shownAfterTick.push_back(Shown());
        };
        other = Home() + "/other";
        fs::create_directory(other);
        test::WriteFile(other + "/x", std::string(5000, 'x'));
        test::WriteFile(other + "/y", "y");
    }
    // Waits for the next completed tick; false when none comes.
    bool NextTick() {
        const std::size_t seen = shownAfterTick.size();
        return QTest::qWaitFor([&] { return shownAfterTick.size() > seen; }, 5000);
    }
    // Opens the list window; `inside` runs in its modal loop, then Exit closes it.
    void ViewList(std::function<void(TForm4&)> inside) {
        OnAnyModal([this, inside](TForm& f) {
            auto* w = dynamic_cast<TForm4*>(&f);
            if (!w) { // a dialog opened by a refresh behind the list window
                otherDialogs.push_back(main->Timer1->Enabled());
                f.close();
                return;
            }
            inside(*w);
            w->SpeedButton1->Click();
        });
        main->SpeedButton2->Click();
        OnAnyModal({});
        EXPECT_FALSE(main->Timer1->Enabled()) << "off once the list window has closed";
    }
    static void View(TForm4& w, int row) {
        w.ListView1->SetSelected(row);
        QTest::mouseClick(w.SpeedButton3, Qt::LeftButton);
    }

    static constexpr int Interval = 20;
    int ticks = 0;
    std::vector<std::string> shownAfterTick;
    std::vector<bool> otherDialogs; // for each: was the timer on while it was open
    std::string other;
};

TEST_F(Follow, TicksMoveNothingUntilViewThenFollowWithinOneTick) {
    AppendDir(state.DirList, other, 3, false);
    ViewList([&](TForm4& w) {
        EXPECT_EQ(state.TargetDir, start) << "set to the folder on show before the window opens";
        ASSERT_TRUE(NextTick());
        EXPECT_EQ(Shown(), start);
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(main->StatusBar1->PanelText(0), QStringLiteral("Total selection : 3 sect"));
        EXPECT_EQ(main->StatusBar1->PanelText(2), QStringLiteral("No of sectors left : 332997"));

        View(w, 0);
        const std::size_t before = shownAfterTick.size();
        ASSERT_TRUE(NextTick());
        EXPECT_EQ(shownAfterTick[before], other) << "the first tick after View moves the window";
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(FileRows(), 2);
        EXPECT_EQ(main->StatusBar1->PanelText(1),
                  QStringLiteral("No of 2048 b sectors  needed : 4"));
        EXPECT_EQ(state.TargetDir, Shown());
        ASSERT_TRUE(NextTick());
        EXPECT_EQ(changes, 1) << "nothing more to follow";
    });
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Follow, RemovalShowsInMainPanels0And2AtTheNextTick) {
    AppendDir(state.DirList, other, 100, false);
    AppendDir(state.DirList, start, 40, false);
    main->RefreshFileDisplay();
    ASSERT_EQ(main->StatusBar1->PanelText(0), QStringLiteral("Total selection : 140 sect"));
    ViewList([&](TForm4& w) {
        ASSERT_TRUE(NextTick());
        w.ListView1->SetSelected(0);
        QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
        ASSERT_TRUE(NextTick());
        EXPECT_EQ(main->StatusBar1->PanelText(0), QStringLiteral("Total selection : 40 sect"));
        EXPECT_EQ(main->StatusBar1->PanelText(2), QStringLiteral("No of sectors left : 332960"));
    });
    EXPECT_EQ(state.DirList.ListSectors, 40);
}

TEST_F(Follow, AFolderThatIsGoneIsReportedOnceAndFollowingStopsUntilTheWindowOpensAgain) {
    const std::string gone = Home() + "/gone";
    fs::create_directory(gone);
    AppendDir(state.DirList, gone, 1, false);
    AppendDir(state.DirList, other, 2, false);
    fs::remove(gone);

    ViewList([&](TForm4& w) {
        View(w, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, 5000));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtReport);
        EXPECT_EQ(boxes[0].Text, QStringLiteral("File not found."));
        EXPECT_FALSE(main->Timer1->Enabled()) << "a failed tick leaves the timer off";
        EXPECT_EQ(Shown(), start);

        const int ticksBefore = ticks;
        View(w, 1);
        QTest::qWait(10 * Interval);
        EXPECT_EQ(ticks, ticksBefore) << "no tick comes while the window stays open";
        EXPECT_EQ(Shown(), start);
        EXPECT_EQ(boxes.size(), 1u);
    });
    EXPECT_EQ(state.TargetDir, other) << "kept until the window opens again";

    ViewList([&](TForm4& w) {
        EXPECT_EQ(state.TargetDir, start);
        View(w, 1);
        ASSERT_TRUE(NextTick());
        EXPECT_EQ(Shown(), other);
    });
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(Follow, TheTimerStaysOffWhileARefreshInATickShowsItsBoxesAndDialogs) {
    // Few files allowed: the refresh of `other` warns and offers the settings dialog.
    test::WriteFile(state.SettingsPath, "[Filer]\nAntal=11\n");
    LoadSettings(state.SettingsPath, state.Settings);
    AppendDir(state.DirList, other, 1, false);
    std::vector<bool> timerOnAtBox;
    fallback = [&](const MessageRecord&) {
        timerOnAtBox.push_back(main->Timer1->Enabled());
        return mrOk;
    };
    ViewList([&](TForm4& w) {
        View(w, 0);
        ASSERT_TRUE(NextTick());
        EXPECT_EQ(Shown(), other);
        EXPECT_TRUE(main->Timer1->Enabled()) << "on again after the tick";
    });
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].Text,
              QStringLiteral("You should increase the max.amount of allowed files !"));
    EXPECT_FALSE(otherDialogs.empty()) << "the settings dialog was offered";
    for (bool on : timerOnAtBox)
        EXPECT_FALSE(on);
    for (bool on : otherDialogs)
        EXPECT_FALSE(on);
}

} // namespace
} // namespace tolvane
