// The save and load dialogs over real files in a DATA folder, every box answered by the test.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/list_file.h"
#include "model/list_file_name.h"
#include "tests/support/gui_test.h"
#include "tests/support/mounts.h"
#include "tests/support/qstring_print.h"
#include "tests/support/temp_dir.h"
#include "toolkit/file_list_box.h"
#include "windows/Unit6.h"
#include "windows/Unit7.h"

namespace tolvane {
namespace {

using test::FileExists;
using test::ReadFile;
using test::WriteFile;

QString Q(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// The names in a folder, to show that nothing was written (no temporary file left either).
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ListDialogs : public test::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Use(Start());
    }

    // Makes `baseDir` the start directory, with its DATA folder.
    void Use(const std::string& baseDir) {
        state.BaseDir = baseDir;
        data = baseDir + "/DATA";
        ::mkdir(data.c_str(), 0777);
        ResetDirList(state.DirList);
        state.DirList[1] = TDirEntry{"/home/work", 120};
        state.DirList[2] = TDirEntry{"/home/photos", 30};
        state.DirList.ListSectors = 150;
    }

    // Opens dialog F, runs `drive` in its modal loop (the fixture closes it if it is still open,
    // noted in stayedOpen), and returns the modal result.
    template <class F> int Run(const std::function<void(F&)>& drive) {
        const int leftOpen = ModalsLeftOpen();
        bool ran = false;
        OnModal<F>([&](F& dialog) {
            ran = true;
            drive(dialog);
        });
        const int result = OpenModal<F>(nullptr, state);
        stayedOpen = ModalsLeftOpen() > leftOpen;
        EXPECT_TRUE(ran);
        return result;
    }

    std::string Data(const std::string& name) const { return data + "/" + name; }

    static QStringList Items(const TListFileDialog& d) {
        QStringList items;
        for (int i = 0; i < d.FileListBox1->count(); ++i)
            items << d.FileListBox1->item(i)->text();
        return items;
    }

    std::string data;
    ProgramState state;
    bool stayedOpen = false;
};

TEST_F(ListDialogs, OpensWithTheTvlFilesAndTheThreeFileTypes) {
    for (const char* name : {"b.tvl", "A.TVL", "C.TXT", "d.txt", "E.OLD", "NOEXT"})
        WriteFile(Data(name), "x");
    ::mkdir(Data("SUB.TVL").c_str(), 0777);
    Run<TForm7>([&](TForm7& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Tolvane - Load directorylist"));
        EXPECT_EQ(d.size(), QSize(337, 251));
        EXPECT_EQ(d.BitBtn1->text(), QStringLiteral("&Yes"));
        EXPECT_TRUE(d.BitBtn1->isDefault());
        EXPECT_TRUE(d.Edit1->text().isEmpty());
        ASSERT_EQ(d.ComboBox1->count(), 3);
        EXPECT_EQ(d.ComboBox1->itemText(0), Q("Tolvane file  ( *.TVL )"));
        EXPECT_EQ(d.ComboBox1->itemText(1), Q("Text document      ( *.TXT )"));
        EXPECT_EQ(d.ComboBox1->itemText(2), Q("All files                   ( *.* )"));
        EXPECT_EQ(d.ComboBox1->currentText(), Q(TvlFileType));
        EXPECT_EQ(d.FileListBox1->Mask(), data + "/*.TVL");
        EXPECT_EQ(Items(d), (QStringList{"A.TVL", "b.tvl"}));

        d.ComboBox1->setCurrentIndex(1);
        EXPECT_EQ(Items(d), (QStringList{"C.TXT", "d.txt"}));
        d.ComboBox1->setCurrentIndex(2);
        EXPECT_EQ(Items(d), (QStringList{"A.TVL", "b.tvl", "C.TXT", "d.txt", "E.OLD", "NOEXT"}));
        // A typed text naming no pattern keeps the mask; one naming a pattern sets it.
        d.ComboBox1->setEditText(QStringLiteral("whatever"));
        EXPECT_EQ(d.FileListBox1->Mask(), data + "/*.*");
        d.ComboBox1->setEditText(QStringLiteral("mine ( *.TXT )"));
        EXPECT_EQ(Items(d), (QStringList{"C.TXT", "d.txt"}));
        // Re-reading the list selected nothing, so the name stays empty.
        EXPECT_TRUE(d.Edit1->text().isEmpty());
    });
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ListDialogs, NameIsUpperCaseTypedSetOrPicked) {
    TDirList saved;
    saved[1] = TDirEntry{"/picked", 7};
    WriteListFile(Data("mylist.tvl"), saved);
    const int result = Run<TForm7>([&](TForm7& d) {
        QTest::keyClicks(d.Edit1, QStringLiteral("ab.c"));
        EXPECT_EQ(d.Edit1->text(), QStringLiteral("AB.C"));
        d.Edit1->setText(QStringLiteral("xyz\xe4"));
        EXPECT_EQ(d.Edit1->text(), QStringLiteral("XYZ\xe4")); // ASCII letters only
        ASSERT_EQ(d.FileListBox1->count(), 1);
        d.FileListBox1->setCurrentRow(0);
        EXPECT_EQ(d.Edit1->text(), QStringLiteral("MYLIST.TVL"));
        // The upper-case name finds the lower-case file.
        d.BitBtn1->click();
    });
    EXPECT_EQ(result, mrYes);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(state.DirList[1], (TDirEntry{"/picked", 7}));
    EXPECT_EQ(state.DirList[2], TDirEntry{});
    EXPECT_EQ(state.DirList.ListSectors, 7);
}

TEST_F(ListDialogs, SaveWritesTheListAndAsksBeforeReplacing) {
    const std::string expected = FormatListFile(state.DirList);
    EXPECT_EQ(Run<TForm6>([&](TForm6& d) {
                  EXPECT_EQ(d.windowTitle(), QStringLiteral("Tolvane - Save directorylist"));
                  d.Edit1->setText(QStringLiteral("list.old"));
                  d.BitBtn1->click();
              }),
              mrYes);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ReadFile(Data("LIST.TVL")), expected);

    // No keeps the old file and the dialog open; Yes then replaces it.
    WriteFile(Data("LIST.TVL"), "older");
    answers = {mrNo, mrYes};
    EXPECT_EQ(Run<TForm6>([&](TForm6& d) {
                  d.Edit1->setText(QStringLiteral("LIST"));
                  d.BitBtn1->click();
                  EXPECT_TRUE(d.isVisible());
                  EXPECT_EQ(ReadFile(Data("LIST.TVL")), "older");
                  d.BitBtn1->click();
              }),
              mrYes);
    ASSERT_EQ(boxes.size(), 2u);
    for (const MessageRecord& m : boxes) {
        EXPECT_EQ(m.Type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(m.Title, QStringLiteral("Confirm"));
        EXPECT_EQ(m.Text, QStringLiteral("LIST does exist. Owerwrite file ?"));
        EXPECT_EQ(m.Buttons, mbYesNo);
        EXPECT_EQ(m.HelpContext, 6);
    }
    EXPECT_EQ(ReadFile(Data("LIST.TVL")), expected);

    // The same list as a text document gives the same bytes.
    Run<TForm6>([&](TForm6& d) {
        d.ComboBox1->setCurrentIndex(1);
        d.Edit1->setText(QStringLiteral("LIST"));
        d.BitBtn1->click();
    });
    EXPECT_EQ(ReadFile(Data("LIST.TXT")), expected);
}

TEST_F(ListDialogs, SaveOverALowerCaseFileReplacesThatFile) {
    WriteFile(Data("list.tvl"), "older");
    answers = {mrYes};
    EXPECT_EQ(Run<TForm6>([&](TForm6& d) {
                  d.Edit1->setText(QStringLiteral("LIST"));
                  d.BitBtn1->click();
              }),
              mrYes);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(ReadFile(Data("list.tvl")), FormatListFile(state.DirList));
    EXPECT_EQ(FolderNames(data), std::vector<std::string>{"list.tvl"});
}

TEST_F(ListDialogs, EmptyNameDoesNothing) {
    EXPECT_EQ(Run<TForm6>([&](TForm6& d) { d.BitBtn1->click(); }), mrCancel);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(FolderNames(data).empty());

    // A file named ".TVL" brings the question first; its answer changes nothing.
    WriteFile(Data(".TVL"), "older");
    answers = {mrYes};
    EXPECT_EQ(Run<TForm6>([&](TForm6& d) { d.BitBtn1->click(); }), mrCancel);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, QStringLiteral(" does exist. Owerwrite file ?"));
    EXPECT_EQ(ReadFile(Data(".TVL")), "older");

    boxes.clear();
    const TDirList before = state.DirList;
    EXPECT_EQ(Run<TForm7>([&](TForm7& d) { d.BitBtn1->click(); }), mrCancel);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(state.DirList, before);
}

// A name that is not valid UTF-8 shows with a stand-in character, yet the pick keeps its bytes.
TEST_F(ListDialogs, AFileWhoseNameIsNotUtf8CanBePickedLoadedAndSavedOver) {
    const std::string name = "L\xff\xfeist.tvl";
    WriteFile(Data(name), "/picked?7\r\n");
    ASSERT_EQ(Run<TForm7>([&](TForm7& d) {
                  ASSERT_EQ(d.FileListBox1->count(), 1);
                  d.FileListBox1->item(0)->setSelected(true);
                  d.BitBtn1->click();
              }),
              mrYes);
    EXPECT_EQ(state.DirList[1], (TDirEntry{"/picked", 7}));
    EXPECT_TRUE(boxes.empty());

    state.DirList[2] = TDirEntry{"/more", 1};
    answers = {mrYes}; // replace it
    ASSERT_EQ(Run<TForm6>([&](TForm6& d) {
                  d.FileListBox1->item(0)->setSelected(true);
                  d.BitBtn1->click();
              }),
              mrYes);
    EXPECT_EQ(FolderNames(data), std::vector<std::string>{name});
    EXPECT_EQ(ReadListFile(Data(name))[2], (TDirEntry{"/more", 1}));
}

TEST_F(ListDialogs, LoadOfAMissingFileSaysSo) {
    const TDirList before = state.DirList;
    WriteFile(Data("LIST.TXT"), "/other?1\r\n");
    EXPECT_EQ(Run<TForm7>([&](TForm7& d) {
                  d.Edit1->setText(QStringLiteral("LIST"));
                  d.BitBtn1->click();
              }),
              mrCancel);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(boxes[0].Title, QStringLiteral("Information"));
    EXPECT_EQ(boxes[0].Text, QStringLiteral("LIST doesn't exist."));
    EXPECT_EQ(boxes[0].Buttons, mbOK);
    EXPECT_EQ(boxes[0].HelpContext, 1);
    EXPECT_EQ(state.DirList, before);
}

TEST_F(ListDialogs, RefusedNamesWriteAndReadNothing) {
    WriteFile(Start() + "/OUTSIDE", "/outside?5\r\n");
    const QString names[] = {QStringLiteral("../OUTSIDE"), QStringLiteral("A/B"),
                             QStringLiteral(".."), QStringLiteral("."),
                             QStringLiteral("A") + QChar(0) + QStringLiteral("B")};
    const TDirList before = state.DirList;
    for (const QString& name : names) {
        for (const std::string_view type : {TvlFileType, AllFileType}) {
            SCOPED_TRACE(name.toStdString() + " / " + std::string(type));
            boxes.clear();
            const auto attempt = [&](TListFileDialog& d) {
                d.ComboBox1->setEditText(Q(type));
                d.Edit1->setText(name);
                ASSERT_EQ(d.Edit1->text(), name);
                d.BitBtn1->click();
            };
            EXPECT_EQ(Run<TForm6>([&](TForm6& d) { attempt(d); }), mrCancel);
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(Run<TForm7>([&](TForm7& d) { attempt(d); }), mrCancel);
            EXPECT_TRUE(stayedOpen);
            ASSERT_EQ(boxes.size(), 2u);
            for (const MessageRecord& m : boxes) {
                EXPECT_EQ(m.Type, TMsgDlgType::mtReport);
                EXPECT_EQ(m.Title, QStringLiteral("Tolvane"));
                EXPECT_EQ(m.Text, QStringLiteral("Invalid filename."));
            }
        }
    }
    EXPECT_TRUE(FolderNames(data).empty());
    EXPECT_EQ(FolderNames(Start()), (std::vector<std::string>{"DATA", "OUTSIDE"}));
    EXPECT_EQ(ReadFile(Start() + "/OUTSIDE"), "/outside?5\r\n");
    EXPECT_EQ(state.DirList, before);
}

TEST_F(ListDialogs, FailedLoadKeepsTheListAndTheDialogOpen) {
    const TDirList before = state.DirList;
    WriteFile(Data("BIG.TVL"), "/a?9223372036854775807\r\n/b?1\r\n");
    EXPECT_EQ(Run<TForm7>([&](TForm7& d) {
                  d.Edit1->setText(QStringLiteral("BIG"));
                  d.BitBtn1->click();
              }),
              mrCancel);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtReport);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("Integer overflow."));
    EXPECT_EQ(state.DirList, before);
}

// Line 251 and on are no slots: the load takes the first 250 and says that it left the rest out.
TEST_F(ListDialogs, LoadOfMoreThan250LinesTellsOfTheRest) {
    std::string lines;
    for (int k = 1; k <= 260; ++k)
        lines += "/d" + std::to_string(k) + "?1\r\n";
    WriteFile(Data("LONG.TVL"), lines);
    EXPECT_EQ(Run<TForm7>([&](TForm7& d) {
                  d.Edit1->setText(QStringLiteral("LONG"));
                  d.BitBtn1->click();
              }),
              mrYes);
    EXPECT_EQ(state.DirList[250], (TDirEntry{"/d250", 1}));
    EXPECT_EQ(state.DirList.ListSectors, 250);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("LONG.TVL has more than 250 lines: the lines after "
                                            "the first 250 were left out."));
    EXPECT_EQ(boxes[0].Buttons, mbOK);
    EXPECT_EQ(boxes[0].HelpContext, 5);
}

// A file of 2 GB without a line end is no list: it is refused, not read whole.
TEST_F(ListDialogs, LoadOfAFileLongerThanAnyListIsRefused) {
    const TDirList before = state.DirList;
    test::MakeSparseFile(Data("HUGE.TVL"), std::int64_t{2} << 30);
    EXPECT_EQ(Run<TForm7>([&](TForm7& d) {
                  d.Edit1->setText(QStringLiteral("HUGE"));
                  d.BitBtn1->click();
              }),
              mrCancel);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtReport);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("File too long for a list file."));
    EXPECT_EQ(state.DirList, before);
}

TEST_F(ListDialogs, SaveIntoAReadOnlyFolderFails) {
    auto m = test::Mount::Tmpfs(1 << 20);
    TOLVANE_REQUIRE_MOUNT(m);
    Use(m.Path());
    WriteFile(Data("LIST.TVL"), "older list");
    ASSERT_TRUE(m.MakeReadOnly());
    // A file on a read-only medium cannot be opened for writing: it counts as missing, so the
    // save goes ahead without a question and fails.
    EXPECT_EQ(Run<TForm6>([&](TForm6& d) {
                  d.Edit1->setText(QStringLiteral("LIST"));
                  d.BitBtn1->click();
              }),
              mrCancel);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtReport);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("File access denied."));
    EXPECT_EQ(ReadFile(Data("LIST.TVL")), "older list");
    EXPECT_EQ(FolderNames(data), std::vector<std::string>{"LIST.TVL"});
}

TEST_F(ListDialogs, SaveOntoAFullDiskFails) {
    auto m = test::Mount::Tmpfs(64 * 1024);
    TOLVANE_REQUIRE_MOUNT(m);
    Use(m.Path());
    WriteFile(Data("LIST.TVL"), "older list");
    {
        // Fill every block that is left.
        std::FILE* f = std::fopen((m.Path() + "/filler").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size() &&
               std::fflush(f) == 0) {
        }
        std::fclose(f);
    }
    answers = {mrYes};
    EXPECT_EQ(Run<TForm6>([&](TForm6& d) {
                  d.Edit1->setText(QStringLiteral("LIST"));
                  d.BitBtn1->click();
              }),
              mrCancel);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(boxes[1].Type, TMsgDlgType::mtReport);
    EXPECT_EQ(boxes[1].Text, QStringLiteral("Disk full."));
    EXPECT_EQ(ReadFile(Data("LIST.TVL")), "older list");
    EXPECT_EQ(FolderNames(data), std::vector<std::string>{"LIST.TVL"});
}

TEST_F(ListDialogs, CancelEscapeAndCloseBoxChangeNothing) {
    const TDirList before = state.DirList;
    const std::function<void(TListFileDialog&)> ways[] = {
        [](TListFileDialog& d) { d.BitBtn2->click(); },
        [](TListFileDialog& d) { QTest::keyClick(d.Edit1, Qt::Key_Escape); },
        [](TListFileDialog& d) { d.close(); },
    };
    for (const auto& end : ways) {
        EXPECT_EQ(Run<TForm6>([&](TForm6& d) {
                      d.Edit1->setText(QStringLiteral("LIST"));
                      end(d);
                      EXPECT_FALSE(d.isVisible());
                  }),
                  mrCancel);
        EXPECT_EQ(Run<TForm7>([&](TForm7& d) {
                      d.Edit1->setText(QStringLiteral("LIST"));
                      end(d);
                      EXPECT_FALSE(d.isVisible());
                  }),
                  mrCancel);
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(FolderNames(data).empty());
    EXPECT_EQ(state.DirList, before);
}

TEST_F(ListDialogs, EnterPressesYesAndHelpShowsTopicFive) {
    EXPECT_EQ(Run<TForm6>([&](TForm6& d) {
                  d.BitBtn3->click();
                  QTest::keyClicks(d.Edit1, QStringLiteral("new"));
                  QTest::keyClick(d.Edit1, Qt::Key_Return);
              }),
              mrYes);
    EXPECT_TRUE(FileExists(Data("NEW.TVL")));
    Run<TForm7>([&](TForm7& d) { d.BitBtn3->click(); });
    const QString file = QString::fromStdString(Start() + "/TOLV.HLP");
    EXPECT_EQ(help, (std::vector<test::HelpRequest>{{file, 5}, {file, 5}}));
}

} // namespace
} // namespace tolvane
