// The main window driven as a user would: every box and dialog answered by the test's script
// and recorded in the order it came.

#include <gtest/gtest.h>

#include <QIcon>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/main.h"
#include "model/settings.h"
#include "platform/program_paths.h"
#include "tests/support/gui_test.h"
#include "tests/support/mounts.h"
#include "tests/support/temp_dir.h"
#include "toolkit/help.h"
#include "toolkit/message_dlg.h"
#include "toolkit/tform.h"
#include "windows/Unit5.h"

namespace tolvane {
namespace {

using test::ReadFile;
using test::WriteFile;

// Expected texts are compared letter for letter, so they keep the program's own spelling.
const QString TooMany = "You should increase the max.amount of allowed files !";
const QString WillUpdate = "Tolvane will now update the filelist.";
// No message text: this marks in `log` the moment at which the settings dialog opened, so its
// place among the boxes can be checked.
const char* Dialog = "<settings dialog>";

// Gives the whole text of a settings file, so tests can also compare the file with it afterwards.
// The default 74 minutes are 333000 sectors at 4500 a minute, and "Nej" means that the same folder
// is not accepted twice.
std::string Settings(const std::string& files, const std::string& minutes = "74",
                     const std::string& accept = "Nej") {
    return "[Filer]\nAntal=" + files + "\n[CD]\nTid=" + minutes + "\n[Lista]\nLika=" + accept +
           "\n";
}

// A count of 0 makes just the folder. The files are empty and named file0, file1 and so on; a
// folder that exists already is no error.
void MakeFiles(const std::string& folder, int count) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i)
        WriteFile(folder + "/file" + std::to_string(i), "");
}

// Test and form work on the same `state`: a test can fill the directory list behind the form's
// back and read the form's changes from it. Boxes and settings dialogs end up in `log`, in one
// common order.
class MainWindow : public test::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The settings file exists before a test builds its form. Tests that need other settings
        // write the file again before OpenMain.
        base = Start();
        state.SettingsPath = SettingsPath();
        WriteFile(state.SettingsPath, Settings("3000"));
        // Every box and the settings dialog in the order they came, answered by `answer` or
        // else with OK where there is one, No where not.
        fallback = [this](const MessageRecord& m) {
            log.push_back(m.Text);
            return answer ? answer(m) : (m.Buttons & mbOK ? mrOk : mrNo);
        };
        // A modal form other than the settings dialog fails the test. The assertion leaves only
        // this handler, not the test that opened the form.
        OnAnyModal([this](TForm& form) {
            auto* settings = dynamic_cast<TForm5*>(&form);
            ASSERT_NE(settings, nullptr);
            log.push_back(Dialog);
            if (onSettings)
                onSettings(*settings);
            // Still open means that the test had no handler, or that OK refused the input. Without
            // this click the modal dialog would keep the test waiting.
            if (settings->isVisible())
                settings->BitBtn2->click(); // Cancel
        });
    }

    // What building the form brought up is cleared away, so a test sees only its own boxes. A test
    // about the start itself has to build the form directly.
    std::unique_ptr<TForm1> OpenMain() {
        auto form = std::make_unique<TForm1>(state);
        log.clear();
        boxes.clear();
        return form;
    }
    QString Panel(TForm1& f, int i) { return f.StatusBar1->PanelText(i); }
    // A window's shortcuts such as F5 work only while it is active, hence the wait. A failed
    // assertion here returns from this helper, and the calling test goes on.
    void Show(TForm1& f) {
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    // The expected request names the help file by its full path under the start folder, so it does
    // not depend on the folder the process is in later.
    test::HelpRequest HelpTopic(int topic) const {
        return {QString::fromStdString(base + "/TOLV.HLP"), topic};
    }

    std::string base;
    ProgramState state;
    std::vector<QString> log;
    // While these two are empty, a box gets the default answer and the settings dialog is
    // cancelled.
    std::function<int(const MessageRecord&)> answer;
    std::function<void(TForm5&)> onSettings;
};

TEST_F(MainWindow, StartsInTheCurrentFolder) {
    MakeFiles(base + "/DATA", 0);
    WriteFile(base + "/a.bin", std::string(2049, 'x'));
    auto form = std::make_unique<TForm1>(state);
    EXPECT_TRUE(log.empty()) << "a DATA folder that exists already is no matter";
    EXPECT_EQ(state.BaseDir, base);
    EXPECT_EQ(HelpFile(), QString::fromStdString(base + "/TOLV.HLP"));
    EXPECT_TRUE(std::filesystem::is_directory(base + "/DATA"));
    EXPECT_EQ(form->windowTitle(), "Tolvane");
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form->FileCount, 1);
    EXPECT_EQ(form->FolderSectors, 2);
    EXPECT_EQ(form->ListView1->Caption(0), "a.bin");
    EXPECT_EQ(form->ListView1->SubItem(0, 0), "2049");
    EXPECT_EQ(form->ListView1->SubItem(0, 1), "2");
    EXPECT_EQ(Panel(*form, 0), "Total selection : 0 sect");
    EXPECT_EQ(Panel(*form, 1), "No of 2048 b sectors  needed : 2");
    EXPECT_EQ(Panel(*form, 2), "No of sectors left : 333000");
    EXPECT_EQ(Panel(*form, 3), "No of files : 1");
    EXPECT_EQ(form->Timer1->Interval(), 500);
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_EQ(state.Settings.MaxFiles, 3000);
    EXPECT_EQ(form->ListView1->ColumnCaption(2), "Sectors on CD");

    QStringList captions;
    for (QAction* a : form->MainMenu1->actions()) {
        if (!a->menu() || a->isVisible()) // a menu shows once it holds an entry
            captions << a->text().remove('&');
    }
    EXPECT_EQ(form->Quit1->Caption(), "Quit");
    // The designed entries, then Add with a key a screen reader leaves to the program.
    EXPECT_EQ(captions, QStringList({"Quit", "Drive", "Settings", "About", "Help", "List", "Image",
                                     "Add to list", "Archive"}));
    EXPECT_EQ(form->AddMenu->Shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_FALSE(form->List->Visible());
    EXPECT_EQ(form->List->Shortcut(), QKeySequence(Qt::Key_F5));

    const std::vector<std::tuple<TSpeedButton*, int, QString>> buttons = {
        {form->SpeedButton1, 8, "Add directory to list"},
        {form->SpeedButton2, 40, "View directorylist"},
        {form->SpeedButton10, 88, "Empty directorylist"},
        {form->SpeedButton11, 136, "Update filedisplay"},
        {form->SpeedButton3, 184, "Load directorylist"},
        {form->SpeedButton4, 216, "Save directorylist"},
        {form->SpeedButton5, 264, "Change drive"},
        {form->SpeedButton6, 312, "Settings"},
        {form->SpeedButton7, 360, "Quit program"},
        {form->SpeedButton9, 392, "About"},
        {form->SpeedButton8, 424, "Help"}};
    for (const auto& [button, left, hint] : buttons) {
        EXPECT_EQ(button->pos(), QPoint(left, 3)) << hint.toStdString();
        EXPECT_EQ(button->Hint(), hint);
        EXPECT_TRUE(button->HasPicture()) << hint.toStdString();
    }

    // Help names the file under the start folder, wherever the process is now.
    std::filesystem::current_path("/");
    form->SpeedButton8->Click();
    form->Help1->Click();
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[0], HelpTopic(1));
    EXPECT_EQ(help[1], help[0]);
}

// The window's icon is set only after its first frame: it must still come, and be the
// program's picture.
TEST_F(MainWindow, ShowsTheProgramIconOnceShown) {
    auto form = OpenMain();
    Show(*form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->windowIcon().isNull(); }));
    const QIcon expected = QIcon::fromTheme(QStringLiteral("org.tolvane.Tolvane"),
                                            QIcon(QStringLiteral(":/icons/tolvane.png")));
    for (const int size : {16, 32, 64})
        EXPECT_EQ(form->windowIcon().pixmap(size).toImage(), expected.pixmap(size).toImage())
            << size;
}

// Here no DATA folder exists beforehand. The program makes it at the start, and the folder box
// must list it at once without being refreshed by the user.
TEST_F(MainWindow, ANewDataFolderShowsInTheFolderBox) {
    auto form = OpenMain();
    const std::vector<std::string> rows = form->DirectoryListBox1->RowPaths();
    EXPECT_NE(std::find(rows.begin(), rows.end(), base + "/DATA"), rows.end());
}

// The root folder must not give a double slash. The first argument counts only if it is an
// absolute path: null, empty and relative values all fall back to .config under the home folder.
TEST_F(MainWindow, StartPaths) {
    EXPECT_EQ(DataFolder("/"), "/DATA");
    EXPECT_EQ(DataFolder("/home/u"), "/home/u/DATA");
    EXPECT_EQ(HelpFilePath("/"), "/TOLV.HLP");
    EXPECT_EQ(SettingsPathFor("/x/cfg", "/home/u"), "/x/cfg/tolvane/TOLVANE.INI");
    EXPECT_EQ(SettingsPathFor(nullptr, "/home/u"), "/home/u/.config/tolvane/TOLVANE.INI");
    EXPECT_EQ(SettingsPathFor("", "/home/u"), "/home/u/.config/tolvane/TOLVANE.INI");
    EXPECT_EQ(SettingsPathFor("relative", "/home/u"), "/home/u/.config/tolvane/TOLVANE.INI");
}

TEST_F(MainWindow, ResizeKeepsTheMargins) {
    auto form = OpenMain();
    Show(*form);
    form->setWindowState(Qt::WindowNoState);
    // The cases give outer sizes, but resize() sets the size inside the frame. These four margins
    // are the difference and are taken off before each resize.
    const QMargins frame(form->geometry().left() - form->frameGeometry().left(),
                         form->geometry().top() - form->frameGeometry().top(),
                         form->frameGeometry().right() - form->geometry().right(),
                         form->frameGeometry().bottom() - form->geometry().bottom());
    struct Case {
        int w, h, listW, listH;
    };
    // From the first case to the second the window grows by 100 by 50. The file list takes all of
    // it, 381 to 481 and 297 to 347, while the folder box grows in height only.
    for (const Case c : {Case{567, 400, 381, 297}, Case{667, 450, 481, 347}}) {
        form->resize(c.w - frame.left() - frame.right(), c.h - frame.top() - frame.bottom());
        QTest::qWait(20);
        // If the window system gave another size, the numbers below would mean nothing, so the
        // test stops here.
        ASSERT_EQ(form->frameGeometry().size(), QSize(c.w, c.h));
        EXPECT_EQ(form->ListView1->size(), QSize(c.listW, c.listH));
        EXPECT_EQ(form->DirectoryListBox1->height(), c.listH);
        EXPECT_EQ(form->DirectoryListBox1->width(), 169);
        EXPECT_EQ(form->ListView1->pos(), QPoint(176, 34));
        EXPECT_EQ(form->DirectoryListBox1->pos(), QPoint(3, 35));
    }
}

// One folder for each path of the two checks (the thresholds are in the model's table), with
// MaxFiles 500: 450, 451 and 491 files.
TEST_F(MainWindow, TooManyFilesWarnsAndOffersTheSettings) {
    struct Case {
        int files;
        std::string raiseTo; // typed into the first settings dialog, "" to cancel it
        std::vector<QString> expected;
        int listed;
    };
    // 451 files set off the first check only, 491 both. In the last case the first dialog raises
    // the limit to 15000: the update is still announced, but the second check then finds nothing
    // to warn about.
    const std::vector<Case> cases = {
        {450, "", {}, 450},
        {451, "", {TooMany, Dialog}, 451},
        {491, "", {TooMany, Dialog, WillUpdate, TooMany, Dialog}, 491},
        {491, "15000", {TooMany, Dialog, WillUpdate}, 491},
    };
    auto form = OpenMain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        // An accepted dialog changes both the file and the running value, so each case puts both
        // back to 500.
        WriteFile(state.SettingsPath, Settings("500"));
        state.Settings.MaxFiles = 500;
        const std::string folder = base + "/f" + std::to_string(c.files);
        // Two cases share the folder with 491 files, which is made once.
        if (!std::filesystem::exists(folder))
            MakeFiles(folder, c.files);
        int dialogs = 0;
        onSettings = [&](TForm5& d) {
            // Only the first dialog of a case gets the new limit; a later one stays open here and
            // is cancelled by the handler from SetUp.
            if (dialogs++ == 0 && !c.raiseTo.empty()) {
                d.Edit1->setText(QString::fromStdString(c.raiseTo));
                d.BitBtn1->click();
            }
        };
        log.clear();
        // Goes back to the parent first, so that entering `folder` is a real change even when the
        // case before used the same one. Whatever the detour logs is dropped.
        form->DirectoryListBox1->SetDirectory(base);
        log.clear();
        form->DirectoryListBox1->SetDirectory(folder);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(form->FileCount, c.listed);
        EXPECT_EQ(form->ListView1->Count(), c.listed);
        EXPECT_EQ(Panel(*form, 3), "No of files : " + QString::number(c.listed));
        EXPECT_EQ(state.TargetDir, folder);
    }
}

TEST_F(MainWindow, MaxFilesZeroListsTwoAndWarnsTwice) {
    // "none" holds no number and reads as 0. Even with that limit two of the five files are
    // listed, and both checks warn.
    WriteFile(state.SettingsPath, Settings("none"));
    MakeFiles(base + "/five", 5);
    auto form = OpenMain();
    log.clear();
    form->DirectoryListBox1->SetDirectory(base + "/five");
    EXPECT_EQ(log, (std::vector<QString>{TooMany, Dialog, WillUpdate, TooMany, Dialog}));
    EXPECT_EQ(form->FileCount, 2);
}

TEST_F(MainWindow, ListIsInNameOrderAndSumsMatch) {
    // "b" and "B" differ only in case and must still have a fixed order. Each file of 5000 bytes
    // takes 3 sectors, so the sum is 12; the files in "sub" do not count.
    for (const char* n : {"b", "c", "a", "B"})
        WriteFile(base + "/" + n, std::string(5000, 'x'));
    MakeFiles(base + "/sub", 3);
    auto form = OpenMain();
    ASSERT_EQ(form->FileCount, 4);
    Figure sum = 0;
    // The order of names depends on the locale, so neighbours are compared with a collator rather
    // than with a fixed list. The strict comparison also rules out a name listed twice.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    for (int i = 0; i < form->ListView1->Count(); ++i) {
        sum += form->ListView1->SubItem(i, 1).toLongLong();
        if (i > 0) {
            EXPECT_LT(
                collator.compare(form->ListView1->Caption(i - 1), form->ListView1->Caption(i)), 0);
        }
    }
    EXPECT_EQ(sum, form->FolderSectors);
    EXPECT_EQ(form->FolderSectors, 12);
}

TEST_F(MainWindow, AddShowsItsBoxesInOrder) {
    const QString nearFull5 = "Tolvane will accept 5 more directories";
    const QString nearFull0 = "Tolvane will accept 0 more directories";
    const QString dup = "Directory already added to list";
    const QString full = "Maxmium number of allowed directories exceeded";
    struct Case {
        int listed;       // entries in the list before
        bool holdsFolder; // one of them is the folder on show
        bool acceptSame;
        std::vector<QString> expected;
        int listedAfter;
    };
    // The room left is counted as if the folder were already added: with 244 listed, 250 - 245
    // gives "5 more". This box comes before the duplicate check, so it shows even when the folder
    // is then refused. With acceptSame the duplicate box still appears, but the folder goes in. A
    // full list refuses in either case.
    const std::vector<Case> cases = {
        {0, false, false, {}, 1},
        {243, false, false, {}, 244},
        {244, false, false, {nearFull5}, 245},
        {249, false, false, {nearFull0}, 250},
        {250, false, false, {full}, 250},
        {250, true, false, {dup, full}, 250},
        {1, true, false, {dup}, 1},
        {1, true, true, {dup}, 2},
        {244, true, false, {nearFull5, dup}, 244},
    };
    WriteFile(base + "/one", std::string(4096, 'x')); // 2 sectors
    auto form = OpenMain();
    ASSERT_EQ(form->FolderSectors, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.listed << (c.holdsFolder ? " with" : "")
                                        << (c.acceptSame ? " accept" : ""));
        ResetDirList(state.DirList);
        // The slots are filled directly, so the total has to be set by hand to match: 10 sectors
        // for each entry. Slot 1 holds the folder on show when the case asks for it.
        for (int i = 1; i <= c.listed; ++i)
            state.DirList[i] = {i == 1 && c.holdsFolder ? base : "/other/" + std::to_string(i), 10};
        state.DirList.ListSectors = 10 * c.listed;
        state.Settings.AcceptSameDir = c.acceptSame;
        // Marker texts show whether a panel was written at all: after a refusal both must still
        // read "before".
        form->StatusBar1->SetPanelText(0, "before");
        form->StatusBar1->SetPanelText(2, "before");
        log.clear();
        form->SpeedButton1->Click();
        EXPECT_EQ(log, c.expected);
        const WalkResult walk = WalkLeadingRun(state.DirList);
        EXPECT_EQ(walk.Count, c.listedAfter);
        const bool added = c.listedAfter > c.listed;
        // An added folder brings its 2 sectors, a refused one leaves the total as it was.
        EXPECT_EQ(state.DirList.ListSectors, 10 * c.listed + (added ? 2 : 0));
        EXPECT_EQ(Panel(*form, 0),
                  added
                      ? "Total selection : " + QString::number(state.DirList.ListSectors) + " sect"
                      : "before");
        EXPECT_EQ(Panel(*form, 2), added ? "No of sectors left : " +
                                               QString::number(333000 - state.DirList.ListSectors)
                                         : "before");
        for (const MessageRecord& m : boxes) {
            EXPECT_EQ(m.Type, TMsgDlgType::mtWarning);
            EXPECT_EQ(m.Buttons, mbOK);
            EXPECT_EQ(m.HelpContext, 0);
        }
        // `boxes` collects across cases, so it is emptied or the next case would check old records
        // again.
        boxes.clear();
    }
}

TEST_F(MainWindow, AddRefusesAFolderThatCannotBeStoredInAListFile) {
    auto form = OpenMain();
    // CR and LF each end a line in a list file, so such a name would come back as two entries. The
    // folder can be shown, but adding it must leave the list empty.
    for (const char* name : {"/odd\rname", "/odd\nname"}) {
        const std::string odd = base + name;
        std::filesystem::create_directory(odd);
        form->DirectoryListBox1->SetDirectory(odd);
        log.clear();
        form->SpeedButton1->Click();
        EXPECT_EQ(log, (std::vector<QString>{"Directory name cannot be stored in a list file"}));
        EXPECT_EQ(WalkLeadingRun(state.DirList).Count, 0);
    }
}

TEST_F(MainWindow, F5UpdatesTheDisplayAndTheListEntriesWhileHidden) {
    WriteFile(base + "/a", std::string(2048, 'x'));
    auto form = OpenMain();
    Show(*form);
    // The folder on show is listed twice with an outdated count, with another folder between: 99 +
    // 5 + 99 = 203.
    state.DirList[1] = {base, 99};
    state.DirList[2] = {"/elsewhere", 5};
    state.DirList[3] = {base, 99};
    state.DirList.ListSectors = 203;
    // Made after the form has read the folder, so only an update can find it. 4097 bytes take 3
    // sectors, with "a" that makes 4, and the list becomes 4 + 5 + 4 = 13.
    WriteFile(base + "/b", std::string(4097, 'x'));
    ASSERT_FALSE(form->List->Visible());
    QTest::keyClick(form.get(), Qt::Key_F5);
    EXPECT_EQ(form->FileCount, 2);
    EXPECT_EQ(form->FolderSectors, 4);
    EXPECT_EQ(state.DirList[1].Sectors, 4);
    EXPECT_EQ(state.DirList[3].Sectors, 4);
    EXPECT_EQ(state.DirList[2].Sectors, 5);
    EXPECT_EQ(state.DirList.ListSectors, 13);
    EXPECT_EQ(Panel(*form, 0), "Total selection : 13 sect");
    EXPECT_EQ(Panel(*form, 1), "No of 2048 b sectors  needed : 4");
    EXPECT_EQ(Panel(*form, 2), "No of sectors left : 332987");
    EXPECT_EQ(Panel(*form, 3), "No of files : 2");
    EXPECT_TRUE(log.empty());

    std::filesystem::remove(base + "/b");
    // The button must do the same as F5. Without "b" the folder needs 1 sector, so the total is 1
    // + 5 + 1 = 7.
    QTest::mouseClick(form->SpeedButton11, Qt::LeftButton);
    EXPECT_EQ(form->FileCount, 1);
    EXPECT_EQ(state.DirList.ListSectors, 7);
}

TEST_F(MainWindow, EmptyAsksFirst) {
    auto form = OpenMain();
    state.DirList[1] = {"/x", 1000};
    state.DirList.ListSectors = 1000;
    // The list was filled without the form's knowledge, so the panel gets its matching text by
    // hand; after No it must still be there.
    form->StatusBar1->SetPanelText(0, "Total selection : 1000 sect");
    answer = [](const MessageRecord&) { return mrNo; };
    form->SpeedButton10->Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(boxes[0].Title, "Confirm");
    EXPECT_EQ(boxes[0].Text, "Do you want to delete the directory list ?");
    EXPECT_EQ(boxes[0].Buttons, mbYesNo);
    EXPECT_EQ(boxes[0].HelpContext, 6);
    EXPECT_EQ(state.DirList.ListSectors, 1000);
    EXPECT_EQ(Panel(*form, 0), "Total selection : 1000 sect");

    answer = [](const MessageRecord&) { return mrYes; };
    // After Yes the list, its total and both panels that depend on it go back to their empty
    // values.
    form->SpeedButton10->Click();
    EXPECT_EQ(WalkLeadingRun(state.DirList).Count, 0);
    EXPECT_EQ(state.DirList.ListSectors, 0);
    EXPECT_EQ(Panel(*form, 0), "Total selection : 0 sect");
    EXPECT_EQ(Panel(*form, 2), "No of sectors left : 333000");
}

// The checks of the settings dialog's OK button.
TEST_F(MainWindow, SettingsDialogRanges) {
    struct Case {
        QString files, minutes;
        std::vector<QString> boxes;
        Figure maxFiles, cdMinutes; // afterwards; 0: unchanged
    };
    const QString badFiles = "Invalid number of files";
    const QString badCd = "Invalid size of CD";
    // 500 to 15000 files and 30 to 74 minutes are accepted, tried at each limit and one step
    // beyond. With both fields wrong both boxes come, so the first failure does not end the
    // checks. "600 words" reads as 600 and "$3C" as 3 * 16 + 12 = 60.
    const std::vector<Case> cases = {
        {"500", "30", {}, 500, 30},
        {"15000", "74", {}, 15000, 74},
        {"499", "74", {badFiles}, 0, 0},
        {"15001", "74", {badFiles}, 0, 0},
        {"500", "29", {badCd}, 0, 0},
        {"500", "75", {badCd}, 0, 0},
        {"100", "90", {badFiles, badCd}, 0, 0},
        {"", "60", {badFiles}, 0, 0},
        {"files", "60", {badFiles}, 0, 0},
        {"600 words", "$3C", {}, 600, 60},
    };
    auto form = OpenMain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.toStdString() + " / " + c.minutes.toStdString());
        const std::string before = Settings("3000", "74", "Nej");
        WriteFile(state.SettingsPath, before);
        // A case that was accepted leaves its values in `state`, so they are read again from the
        // restored file before the next dialog opens.
        LoadSettings(state.SettingsPath, state.Settings);
        bool stayedOpen = false;
        onSettings = [&](TForm5& d) {
            EXPECT_EQ(d.Edit1->text(), "3000");
            EXPECT_TRUE(d.RadioButton2->isChecked());
            d.Edit1->setText(c.files);
            d.Edit2->setText(c.minutes);
            d.RadioButton1->setChecked(true);
            d.BitBtn1->click();
            // Read straight after the click on OK, because the handler from SetUp closes a dialog
            // that is still open as soon as this returns.
            stayedOpen = d.isVisible();
        };
        log.clear();
        form->SpeedButton6->Click();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0], Dialog);
        // The first entry is the dialog itself; what follows are the boxes that its OK button
        // brought up.
        std::vector<QString> shown(log.begin() + 1, log.end());
        EXPECT_EQ(shown, c.boxes);
        EXPECT_EQ(stayedOpen, !c.boxes.empty());
        if (c.boxes.empty()) {
            EXPECT_EQ(state.Settings.MaxFiles, c.maxFiles);
            EXPECT_EQ(state.Settings.CdMinutes, c.cdMinutes);
            EXPECT_TRUE(state.Settings.AcceptSameDir);
            const SettingTexts stored = ReadSettingTexts(state.SettingsPath);
            // The file keeps the text, not the number: "600 words" and "$3C" are stored although
            // the program works with 600 and 60.
            EXPECT_EQ(stored.FileCount, c.files.toStdString().substr(0, 9)) << "stored as typed";
            EXPECT_EQ(stored.Minutes, c.minutes.toStdString());
            EXPECT_TRUE(stored.Accept);
            EXPECT_EQ(Panel(*form, 2),
                      "No of sectors left : " + QString::number(c.cdMinutes * 4500));
        } else {
            // One bad field is enough to hold back everything, including the changed radio button
            // and the field that was valid.
            EXPECT_EQ(ReadFile(state.SettingsPath), before) << "nothing written";
            EXPECT_EQ(state.Settings.MaxFiles, 3000);
            EXPECT_FALSE(state.Settings.AcceptSameDir);
        }
    }
}

TEST_F(MainWindow, BothSettingsOpenersRewriteTheSectorsLeft) {
    // 6500 minutes are more than the dialog accepts, but a value that comes from the file is used
    // as it is.
    WriteFile(state.SettingsPath, Settings("3000", "6500"));
    auto form = OpenMain();
    state.DirList[1] = {"/x", 1000};
    state.DirList.ListSectors = 1000;
    for (auto open : {std::function<void()>([&] { form->SpeedButton6->Click(); }),
                      std::function<void()>([&] { form->Settings1->Click(); })}) {
        const std::string before = ReadFile(state.SettingsPath);
        QString shown;
        onSettings = [&](TForm5& d) {
            shown = d.Edit2->text();
            // OK is refused, so the dialog stays open and its Help button can still be clicked;
            // SetUp's handler then cancels it.
            d.BitBtn1->click(); // the file's 6500 is out of range
            d.BitBtn3->click(); // Help
        };
        form->StatusBar1->SetPanelText(2, "old");
        log.clear();
        help.clear();
        open();
        EXPECT_EQ(shown, "6500");
        EXPECT_EQ(log, (std::vector<QString>{Dialog, "Invalid size of CD"}));
        EXPECT_EQ(ReadFile(state.SettingsPath), before);
        // 6500 * 4500 - 1000 = 29249000. The panel no longer reads "old", so it is rewritten after
        // a cancelled dialog as well.
        EXPECT_EQ(Panel(*form, 2), "No of sectors left : " + QString::number(6500 * 4500 - 1000));
        ASSERT_EQ(help.size(), 1u);
        EXPECT_EQ(help[0], HelpTopic(4));
    }
}

TEST_F(MainWindow, SettingsThatCannotBeWrittenAreReported) {
    auto mount = test::Mount::Tmpfs(64 * 1024);
    TOLVANE_REQUIRE_MOUNT(mount);
    state.SettingsPath = mount.Path() + "/TOLVANE.INI";
    WriteFile(state.SettingsPath, Settings("3000"));
    // Has to come after the settings file is written. The form can then still read its settings,
    // but the dialog cannot save them.
    ASSERT_TRUE(mount.MakeReadOnly());
    auto form = OpenMain();
    onSettings = [&](TForm5& d) {
        d.Edit1->setText("5000");
        d.BitBtn1->click();
    };
    form->SpeedButton6->Click();
    // `boxes` holds messages only, so the settings dialog is not counted and the one record is the
    // report of the failed save.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtReport);
    EXPECT_EQ(boxes[0].Title, "Tolvane");
    EXPECT_TRUE(boxes[0].Text.endsWith('.'));
    EXPECT_EQ(state.Settings.MaxFiles, 5000) << "the new value holds for this run";
    EXPECT_EQ(ReadSettingTexts(state.SettingsPath).FileCount, "3000");
}

TEST_F(MainWindow, OverflowGoesToTheGeneralErrorReport) {
    auto form = OpenMain();
    Show(*form);
    // With the smallest value the update's arithmetic on the limit leaves the 64-bit range.
    state.Settings.MaxFiles = std::numeric_limits<Figure>::min();
    // A real mouse event is sent, since the general report handles exceptions that arise while an
    // event is being handled. Called directly, a method would throw into the test.
    QTest::mouseClick(form->SpeedButton11, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtReport);
    EXPECT_EQ(boxes[0].Title, "Tolvane");
    EXPECT_EQ(boxes[0].Text, "Integer overflow.");
    EXPECT_EQ(boxes[0].Buttons, mbOK);
    EXPECT_TRUE(form->isVisible()) << "the program goes on";
}

TEST_F(MainWindow, FoldersThatVanishOrCannotBeRead) {
    MakeFiles(base + "/gone", 3);
    auto form = OpenMain();
    form->DirectoryListBox1->SetDirectory(base + "/gone");
    ASSERT_EQ(form->FileCount, 3);
    std::filesystem::remove_all(base + "/gone");
    log.clear();
    // Updating a folder that has gone is no error: the list and the panels just drop to zero,
    // without a box.
    form->SpeedButton11->Click();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(form->FileCount, 0);
    EXPECT_EQ(form->ListView1->Count(), 0);
    EXPECT_EQ(Panel(*form, 1), "No of 2048 b sectors  needed : 0");
    EXPECT_EQ(Panel(*form, 3), "No of files : 0");

    // Entering a folder that is gone is an I/O error for the general error report.
    Show(*form);
    // Row 0 leads to the root folder, so the user can still get out of a folder that no longer
    // exists.
    form->DirectoryListBox1->setCurrentRow(0);
    QTest::keyClick(form->DirectoryListBox1, Qt::Key_Return);
    EXPECT_EQ(form->DirectoryListBox1->Directory(), "/");
    log.clear();
    // Called directly, so the exception reaches the test instead of the report. The box must stay
    // in the folder it was in.
    EXPECT_THROW(form->DirectoryListBox1->SetDirectory(base + "/gone"), EInOutError);
    EXPECT_EQ(form->DirectoryListBox1->Directory(), "/");
}

TEST_F(MainWindow, BigSparseFilesShowTheirFullSize) {
    // 3221225472 bytes do not fit a signed 32-bit number, which is also why the shift starts from
    // a 64-bit 3. Divided by 2048 they give 1572864 sectors. A sparse file shows this size without
    // filling the disk.
    test::MakeSparseFile(base + "/big", std::int64_t{3} << 30);
    auto form = OpenMain();
    ASSERT_EQ(form->FileCount, 1);
    EXPECT_EQ(form->ListView1->SubItem(0, 0), "3221225472");
    EXPECT_EQ(form->ListView1->SubItem(0, 1), "1572864");
    EXPECT_EQ(Panel(*form, 1), "No of 2048 b sectors  needed : 1572864");
}

TEST_F(MainWindow, QuitClosesWithoutAsking) {
    auto form = OpenMain();
    Show(*form);
    // The list holds an entry that was not saved, yet quitting neither asks about it nor touches
    // the settings file.
    state.DirList[1] = {"/x", 1};
    form->SpeedButton7->Click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ReadFile(state.SettingsPath), Settings("3000"));
}

} // namespace
} // namespace tolvane
