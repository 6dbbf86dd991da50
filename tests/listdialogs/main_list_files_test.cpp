// The main window's list-file commands: after a load it shows slot 1 of the loaded list; save and
// about open their dialogs.

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main.h"
#include "model/list_file.h"
#include "tests/support/gui_test.h"
#include "tests/support/temp_dir.h"
#include "windows/FindDiscs.h"
#include "windows/OmDialog.h"
#include "windows/Unit6.h"
#include "windows/Unit7.h"

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace tolvane {
namespace {

namespace fs = std::filesystem;

class MainListFiles : public test::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        start = Start();
        target = Home() + "/target";
        fs::create_directory(target);
        test::WriteFile(start + "/start.txt", "1");
        test::WriteFile(target + "/a.txt", std::string(3000, 'a'));
        test::WriteFile(target + "/b.txt", "b");
        state.SettingsPath = SettingsPath();
        main = std::make_unique<TForm1>(state);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(main->ListView1->Count(), 1);
    }
    void TearDown() override {
        main.reset();
        GuiTest::TearDown();
    }

    // Writes DATA/LIST.TVL with `first` in slot 1, and loads it through the load dialog.
    void Load(const std::string& first) {
        TDirList list;
        if (!first.empty())
            list[1] = TDirEntry{first, 5};
        WriteListFile(start + "/DATA/LIST.TVL", list);
        OnModal<TForm7>([](TForm7& dialog) {
            dialog.Edit1->setText(QStringLiteral("LIST"));
            dialog.BitBtn1->click();
            ASSERT_FALSE(dialog.isVisible());
        });
        main->SpeedButton3->Click();
    }
    QStringList Rows() const {
        QStringList rows;
        for (int i = 0; i < main->ListView1->Count(); ++i)
            rows << main->ListView1->Caption(i);
        return rows;
    }

    std::string start, target;
    ProgramState state;
    std::unique_ptr<TForm1> main;
};

TEST_F(MainListFiles, LoadShowsTheFirstFolderOfTheList) {
    Load(target);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(state.DirList[1].Name, target);
    EXPECT_EQ(state.DirList.ListSectors, 5);
    EXPECT_EQ(state.TargetDir, target);
    EXPECT_EQ(main->DirectoryListBox1->Directory(), target);
    EXPECT_EQ(Rows(), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(main->FileCount, 2);
    EXPECT_EQ(main->FolderSectors, 3);
}

TEST_F(MainListFiles, LoadWhoseFirstSlotIsNoFolderReportsItAndKeepsTheList) {
    for (const std::string& first : {std::string(), Home() + "/gone"}) {
        SCOPED_TRACE(first.empty() ? "free slot" : first);
        boxes.clear();
        state.DirList[1] = TDirEntry{"/before", 1};
        state.DirList[2] = TDirEntry{"/before/too", 1};
        Load(first);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtReport);
        EXPECT_EQ(boxes[0].Text, QStringLiteral("File not found."));
        // The folder box stays, its rows are gone, and the list is the loaded one.
        EXPECT_EQ(main->DirectoryListBox1->Directory(), start);
        EXPECT_TRUE(Rows().isEmpty());
        EXPECT_EQ(main->FileCount, 0);
        EXPECT_EQ(state.DirList[1].Name, first.empty() ? std::string(EndMark) : first);
        EXPECT_EQ(state.DirList[2], TDirEntry{});
    }
}

TEST_F(MainListFiles, FreeSlotIsNotTakenAsAFolderBesideTheOneOnShow) {
    fs::create_directory(start + "/#");
    Load("");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("File not found."));
    EXPECT_EQ(main->DirectoryListBox1->Directory(), start);
}

TEST_F(MainListFiles, CancelledLoadLeavesTheWindowAsItWas) {
    state.DirList[1] = TDirEntry{target, 9};
    OnModal<TForm7>([](TForm7& f) { f.close(); });
    main->SpeedButton3->Click();
    EXPECT_EQ(Rows(), (QStringList{"start.txt"}));
    EXPECT_EQ(main->DirectoryListBox1->Directory(), start);
    EXPECT_EQ(state.DirList[1], (TDirEntry{target, 9}));
}

TEST_F(MainListFiles, SaveAndAboutOpenTheirDialogs) {
    state.DirList[1] = TDirEntry{target, 9};
    std::vector<std::string> opened;
    OnModal<TForm6>([&](TForm6& save) {
        opened.push_back("save");
        save.Edit1->setText(QStringLiteral("MINE"));
        save.BitBtn1->click();
    });
    for (int i = 0; i < 2; ++i)
        OnModal<TOmDlg>([&](TOmDlg& about) {
            opened.push_back("about");
            about.BitBtn1->click();
        });
    main->SpeedButton4Click();
    main->About1Click();
    main->SpeedButton9Click();
    EXPECT_EQ(opened, (std::vector<std::string>{"save", "about", "about"}));
    EXPECT_EQ(test::ReadFile(start + "/DATA/MINE.TVL"), FormatListFile(state.DirList));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainListFiles, FindOnDiscsOpensFromTheArchiveMenu) {
    bool opened = false;
    OnModal<TFindDiscsForm>([&](TFindDiscsForm& find) {
        opened = true;
        find.close();
    });
    ASSERT_TRUE(main->ArchiveMenu->menuAction()->isVisible());
    main->FindOnDiscs1->Click();
    EXPECT_TRUE(opened);
    EXPECT_EQ(main->FindOnDiscs1->Shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace tolvane
