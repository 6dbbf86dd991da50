// What a load leaves in the main window when the loaded list's first slot cannot be shown, a
// load from a DATA folder that can only be read, and a slot name that holds a NUL byte.

#include <gtest/gtest.h>

#include <QString>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main.h"
#include "jobs/names.h"
#include "model/list_file.h"
#include "model/status_texts.h"
#include "tests/support/list_printers.h"
#include "tests/support/mounts.h"
#include "tests/support/qstring_print.h"
#include "tests/support/temp_dir.h"
#include "toolkit/message_dlg.h"
#include "windows/Unit7.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Records every box, answers OK; drives the load dialog with a typed name.
class LoadFollowUp : public ::testing::Test {
protected:
    void SetUp() override {
        oldCwd = fs::current_path();
        SetMessageScript([this](const MessageRecord& m) {
            boxes.push_back(m);
            return mrOk;
        });
    }
    void TearDown() override {
        main.reset();
        fs::current_path(oldCwd);
        SetMessageScript({});
        SetModalHook({});
    }

    // Starts the main window in `start` and loads `list` (its first folder one that can be
    // shown) from DATA/OLD.TVL, so that the status bar shows its totals.
    void Start(const std::string& start, const TDirList& list) {
        fs::current_path(start);
        state.SettingsPath = home / "TOLVANE.INI";
        main = std::make_unique<TForm1>(state);
        if (list != TDirList{}) {
            WriteListFile(start + "/DATA/OLD.TVL", list);
            EXPECT_TRUE(LoadThroughDialog(QStringLiteral("OLD")));
        }
        boxes.clear();
    }
    // Types `name` into the load dialog and presses Yes; true when the dialog closed.
    bool LoadThroughDialog(const QString& name) {
        bool closed = false;
        SetModalHook([&](TForm& f) {
            auto& dialog = dynamic_cast<TForm7&>(f);
            dialog.Edit1->setText(name);
            dialog.BitBtn1->click();
            closed = !dialog.isVisible();
            if (!closed)
                dialog.BitBtn2->click(); // Cancel
        });
        main->SpeedButton3->Click();
        SetModalHook({});
        return closed;
    }
    QString Panel(int i) const { return main->StatusBar1->PanelText(i); }
    QString TotalText(Figure sectors) const { return ToQ(TotalSelectionText(sectors)); }
    QString LeftText(Figure sectors) const {
        return ToQ(SectorsLeftText(state.Settings.CdMinutes, sectors));
    }

    fs::path oldCwd;
    test::TempDir home;
    ProgramState state;
    std::vector<MessageRecord> boxes;
    std::unique_ptr<TForm1> main;
};

TDirList OldList(const std::string& first) {
    TDirList list;
    list[1] = TDirEntry{first, 12345};
    list.ListSectors = 12345;
    return list;
}

// Whatever slot 1 holds, the list is replaced: its totals are the status bar's.
TEST_F(LoadFollowUp, PanelsShowTheLoadedListWhenItsFirstSlotCannotBeShown) {
    struct Case {
        const char* what;
        std::string bytes;
        Figure sectors;
        const char* report;
    };
    const std::vector<Case> cases = {
        {"an empty file", "", 0, "File not found."},
        {"junk", "\xff\xfe\x01junk?77\r\n\x80?3\r\n", 80, "File not found."},
        {"a relative name", "some/folder?5\n/abs?6\n", 11, "File not found."},
        {"a free slot", "#?0\r\n/x?4\r\n", 4, "File not found."},
        {"a name holding a NUL byte", home / "start" + "\0/junk?9\r\n"s, 9, "Invalid filename."},
    };
    const std::string start = home / "start";
    fs::create_directories(start + "/DATA");
    test::WriteFile(start + "/in-start.txt", "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(start, OldList(start));
        ASSERT_EQ(Panel(0), TotalText(12345));
        ASSERT_EQ(Panel(2), LeftText(12345));
        test::WriteFile(start + "/DATA/LIST.TVL", c.bytes);

        EXPECT_TRUE(LoadThroughDialog(QStringLiteral("LIST")));
        EXPECT_EQ(state.DirList, ParseListFile(c.bytes));
        EXPECT_EQ(state.DirList.ListSectors, c.sectors);
        EXPECT_EQ(Panel(0), TotalText(c.sectors));
        EXPECT_EQ(Panel(2), LeftText(c.sectors));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, QString::fromLatin1(c.report));
        EXPECT_EQ(main->DirectoryListBox1->Directory(), start) << "the folder box stays";
    }
}

TEST_F(LoadFollowUp, ANameHoldingANulIsNoFolderEvenWhereItsHeadIsOne) {
    const std::string start = home / "start";
    const std::string target = home / "target";
    fs::create_directories(start + "/DATA");
    fs::create_directories(target);
    test::WriteFile(target + "/a.txt", "a");
    Start(start, TDirList{});
    TDirList list;
    list[1] = TDirEntry{target + "\0tail"s, 3};
    list.ListSectors = 3;
    WriteListFile(start + "/DATA/LIST.TVL", list);

    EXPECT_TRUE(LoadThroughDialog(QStringLiteral("LIST")));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("Invalid filename."));
    EXPECT_EQ(main->DirectoryListBox1->Directory(), start);
    EXPECT_EQ(main->ListView1->Count(), 0);
    EXPECT_EQ(state.DirList, list);
    EXPECT_EQ(Panel(0), TotalText(3));
}

// A load needs only to read: a list file in a DATA folder on a read-only volume loads.
TEST_F(LoadFollowUp, AListFileInAReadOnlyDataFolderLoads) {
    test::Mount volume = test::Mount::Tmpfs(1 << 20);
    TOLVANE_REQUIRE_MOUNT(volume);
    const std::string target = home / "target";
    fs::create_directories(target);
    test::WriteFile(target + "/a.txt", std::string(3000, 'a'));
    fs::create_directory(volume.Path() + "/DATA");
    TDirList list;
    list[1] = TDirEntry{target, 2};
    list.ListSectors = 2;
    WriteListFile(volume.Path() + "/DATA/LIST.TVL", list);
    ASSERT_TRUE(volume.MakeReadOnly());

    Start(volume.Path(), TDirList{});
    EXPECT_TRUE(LoadThroughDialog(QStringLiteral("LIST")));
    EXPECT_TRUE(boxes.empty()) << boxes[0].Text.toStdString();
    EXPECT_EQ(state.DirList, list);
    EXPECT_EQ(main->DirectoryListBox1->Directory(), target);
    EXPECT_EQ(Panel(0), TotalText(2));

    // A name that is there in no form is still reported missing.
    boxes.clear();
    EXPECT_FALSE(LoadThroughDialog(QStringLiteral("NONE")));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("NONE doesn't exist."));
    main.reset();
    fs::current_path(oldCwd);
}

TEST(CheckSlotFolderName, RefusesANulByteOnly) {
    for (const std::string& name : {"/a"s, ""s, "#"s, "rel"s, "/\xff\x01"s})
        EXPECT_NO_THROW(CheckSlotFolderName(name)) << name;
    for (const std::string& name : {"\0"s, "/a\0"s, "/a\0b"s, "\0/a"s})
        EXPECT_THROW(CheckSlotFolderName(name), EInOutError);
}

} // namespace
} // namespace tolvane
