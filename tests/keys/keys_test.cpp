// Every command by keyboard: the main window's keys wherever the focus is, the chosen-directories
// window's keys, and in each dialog Tab, Enter, Escape and F1 as a user presses them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main.h"
#include "model/list_file.h"
#include "tests/support/gui_test.h"
#include "tests/support/qstring_print.h"
#include "tests/support/temp_dir.h"
#include "toolkit/drive_combo_box.h"
#include "toolkit/file_list_box.h"
#include "toolkit/help.h"
#include "windows/DiscImage.h"
#include "windows/Unit2.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"
#include "windows/Unit6.h"
#include "windows/Unit7.h"

namespace tolvane {
namespace {

using test::ReadFile;
using test::WriteFile;

// Shows `w` and makes it the active window, as the window system does for a window that opens.
void Activate(QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// A key pressed where the focus is, as the keyboard delivers it.
void Press(QKeyCombination key) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no control has the focus";
    QTest::keyClick(focus, key.key(), key.keyboardModifiers());
}

class Keys : public test::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        base = Start();
        state.BaseDir = base;
        state.SettingsPath = SettingsPath();
        ResetDirList(state.DirList);
        std::filesystem::create_directory(base + "/DATA");
    }
    void Fill(const std::vector<std::string>& names) {
        ResetDirList(state.DirList);
        int slot = 1;
        for (const std::string& n : names)
            state.DirList[slot++] = TDirEntry{n, 1};
        state.DirList.ListSectors = slot - 1;
    }
    test::HelpRequest Topic(int topic) const {
        return {QString::fromStdString(base + "/TOLV.HLP"), topic};
    }

    std::string base;
    ProgramState state;
};

// --- the main window -------------------------------------------------------------------------

TEST_F(Keys, MainWindowKeysRunTheirCommandsWhereverTheFocusIs) {
    TForm1 main(state);
    Activate(main);
    // The focus starts in the folder box; Tab goes to the file list on its right and back.
    EXPECT_EQ(QApplication::focusWidget(), main.DirectoryListBox1);
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), main.ListView1);
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), main.DirectoryListBox1);

    // What each key brought about: the forms it opened, the boxes it showed, the help topics it
    // asked for and the folders it added.
    std::vector<QString> seen;
    OnAnyModal([&](TForm& f) { seen.push_back(QStringLiteral("form ") + f.windowTitle()); });
    fallback = [&](const MessageRecord& m) {
        seen.push_back(QStringLiteral("box %1 (topic %2)").arg(m.Text).arg(m.HelpContext));
        return m.Buttons & mbOK ? mrOk : mrNo;
    };
    const QString folder = QString::fromStdString(base);
    const struct {
        QKeyCombination Key;
        std::vector<QString> Expected;
    } cases[] = {
        {Qt::Key_Insert, {QStringLiteral("added ") + folder}},
        {Qt::CTRL | Qt::Key_A, {QStringLiteral("added ") + folder}},
        {Qt::CTRL | Qt::Key_L, {"form Tolvane - Chosen directories"}},
        {Qt::CTRL | Qt::Key_O, {"form Tolvane - Load directorylist"}},
        {Qt::CTRL | Qt::Key_S, {"form Tolvane - Save directorylist"}},
        // Answered No: the question stays, and the list with it.
        {Qt::CTRL | Qt::Key_Delete, {"box Do you want to delete the directory list ? (topic 6)"}},
        // The tool button's command: no drive chosen, it goes back to the folder on show.
        {Qt::CTRL | Qt::Key_D, {"form Change drive", "box Invalid drive : (topic 0)"}},
        {Qt::CTRL | Qt::Key_I, {"window Tolvane - Disc image"}},
        {Qt::Key_F1, {"help 1"}},
    };
    for (QWidget* focus : std::initializer_list<QWidget*>{main.DirectoryListBox1, main.ListView1}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(QKeySequence(c.Key).toString().toStdString() + " in " +
                         focus->metaObject()->className());
            Fill({});
            seen.clear();
            help.clear();
            main.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
            focus->setFocus();
            Press(c.Key);
            // The disc image window is not modal: it opens beside the main window.
            if (main.DiscImageWindow && main.DiscImageWindow->isVisible()) {
                seen.push_back(QStringLiteral("window ") + main.DiscImageWindow->windowTitle());
                main.DiscImageWindow->close();
            }
            for (const test::HelpRequest& h : help)
                seen.push_back(QStringLiteral("help %1").arg(h.Topic));
            if (state.DirList[1].Name != EndMark)
                seen.push_back(QStringLiteral("added ") +
                               QString::fromStdString(state.DirList[1].Name));
            EXPECT_EQ(seen, c.Expected);
            EXPECT_EQ(main.DirectoryListBox1->Directory(), base);
        }
    }

    // Answered Yes, Ctrl+Delete empties the list.
    Fill({base});
    answers = {mrYes};
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    Press(Qt::CTRL | Qt::Key_Delete);
    EXPECT_EQ(state.DirList[1].Name, EndMark);
    EXPECT_EQ(main.StatusBar1->PanelText(0), "Total selection : 0 sect");
}

// The built-in help lists every key the main window and the chosen-directories window have.
TEST_F(Keys, TheBuiltInHelpListsEveryKey) {
    QFile file(QStringLiteral(":/help/tolvane.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString keysList = HelpTopicHtml(QString::fromUtf8(file.readAll()), 1);
    ASSERT_TRUE(keysList.contains("<h3>Keys</h3>"));

    TForm1 main(state);
    TForm4 chosen(&main, state);
    int count = 0;
    for (QObject* window : {static_cast<QObject*>(&main), static_cast<QObject*>(&chosen)}) {
        for (const QShortcut* s : window->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly)) {
            // Written out as the keys' caps read.
            QString name = s->key().toString(QKeySequence::PortableText);
            name.replace("Ins", "Insert").replace("Del", "Delete");
            EXPECT_TRUE(keysList.contains("<b>" + name + "</b>"))
                << "[" << name.toStdString() << "] of " << window->metaObject()->className();
            ++count;
        }
    }
    EXPECT_GE(count, 15); // 11 of the main window, 4 of the list window
}

// A real message box answered by a key: Enter is its default button (Yes where it asks), Escape
// is No where it asks and OK where it only tells.
TEST_F(Keys, MessageBoxesTakeEnterAndEscape) {
    ShowRealMessageBoxes();
    const struct {
        int Buttons;
        Qt::Key Key;
        int Result;
    } cases[] = {
        {mbYesNo, Qt::Key_Return, mrYes},
        {mbYesNo, Qt::Key_Escape, mrNo},
        {mbOK, Qt::Key_Return, mrOk},
        {mbOK, Qt::Key_Escape, mrOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.Key).toString().toStdString() + " with buttons " +
                     std::to_string(c.Buttons));
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                QTest::keyClick(box, c.Key);
            if (QWidget* open = QApplication::activeModalWidget()) { // the key did not end it
                ADD_FAILURE() << "the box stayed open";
                open->close();
            }
        });
        EXPECT_EQ(MessageDlg(QStringLiteral("Sure?"), TMsgDlgType::mtConfirmation, c.Buttons, 6),
                  c.Result);
    }
}

// --- the chosen-directories window -----------------------------------------------------------

TEST_F(Keys, ChosenWindowPicksRemovesAndViewsByKeys) {
    Fill({"/a", "/b", "/c"});
    state.TargetDir = "/kept";
    TForm4 f(nullptr, state);
    Activate(f);
    f.ListView1->setFocus();

    Press(Qt::Key_Return); // nothing selected: nothing to view
    EXPECT_EQ(state.TargetDir, "/kept");
    Press(Qt::Key_Down); // the first arrow picks the row with the focus: the first
    EXPECT_EQ(f.ListView1->Selected(), 0);
    Press(Qt::Key_Return);
    EXPECT_EQ(state.TargetDir, "/a");
    Press(Qt::Key_Down);
    Press(Qt::KeypadModifier | Qt::Key_Enter);
    EXPECT_EQ(state.TargetDir, "/b");

    Press(Qt::Key_Delete);
    ASSERT_EQ(f.ListView1->Count(), 2);
    EXPECT_EQ(f.ListView1->Caption(1), "/c");
    EXPECT_EQ(state.DirList[2].Name, "/c");
    EXPECT_EQ(f.StatusBar1->PanelText(3), "No of directories : 2");
    Press(Qt::Key_Delete); // the removal left nothing selected: nothing more goes
    EXPECT_EQ(f.ListView1->Count(), 2);

    Press(Qt::Key_F1);
    EXPECT_EQ(help, std::vector<test::HelpRequest>{Topic(5)});
    EXPECT_TRUE(boxes.empty());
    Press(Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

// --- dialogs ---------------------------------------------------------------------------------

// A dialog of the program, made for one case, with the controls a case names.
struct Dialog {
    const char* What;
    std::function<std::unique_ptr<TForm>(ProgramState&)> Make;
    // The controls Tab visits, from the one that has the focus at opening.
    std::function<std::vector<QWidget*>(TForm&)> TabOrder;
};

template <class F> F& As(TForm& f) {
    return dynamic_cast<F&>(f);
}

std::vector<Dialog> Dialogs() {
    const auto settings = [](bool accept) {
        return [accept](ProgramState& s) -> std::unique_ptr<TForm> {
            WriteFile(s.SettingsPath, std::string("[Lista]\nLika=") + (accept ? "Ja" : "Nej"));
            return std::make_unique<TForm5>(nullptr, s);
        };
    };
    const auto listFileOrder = [](TForm& f) -> std::vector<QWidget*> {
        auto& d = As<TListFileDialog>(f);
        return {d.Edit1, d.FileListBox1, d.ComboBox1, d.BitBtn3, d.BitBtn2, d.BitBtn1};
    };
    return {
        {"settings, Yes checked", settings(true),
         [](TForm& f) -> std::vector<QWidget*> {
             auto& d = As<TForm5>(f);
             return {d.Edit1, d.Edit2, d.RadioButton1, d.BitBtn3, d.BitBtn2, d.BitBtn1};
         }},
        {"settings, No checked", settings(false),
         [](TForm& f) -> std::vector<QWidget*> {
             auto& d = As<TForm5>(f);
             return {d.Edit1, d.Edit2, d.RadioButton2, d.BitBtn3, d.BitBtn2, d.BitBtn1};
         }},
        {"save", [](ProgramState& s) { return std::make_unique<TForm6>(nullptr, s); },
         listFileOrder},
        {"load", [](ProgramState& s) { return std::make_unique<TForm7>(nullptr, s); },
         listFileOrder},
        {"change drive",
         [](ProgramState& s) { return std::make_unique<TForm2>(nullptr, s, QStringLiteral("/")); },
         [](TForm& f) -> std::vector<QWidget*> {
             auto& d = As<TForm2>(f);
             return {d.DriveComboBox1, d.BitBtn1};
         }},
    };
}

TEST_F(Keys, TabFollowsThePlacesOfTheControls) {
    for (const Dialog& d : Dialogs()) {
        SCOPED_TRACE(d.What);
        const std::unique_ptr<TForm> f = d.Make(state);
        Activate(*f);
        const std::vector<QWidget*> order = d.TabOrder(*f);
        std::vector<QWidget*> forward{QApplication::focusWidget()};
        for (std::size_t i = 0; i < order.size(); ++i) { // once round, back to the first
            Press(Qt::Key_Tab);
            forward.push_back(QApplication::focusWidget());
        }
        std::vector<QWidget*> expected = order;
        expected.push_back(order.front());
        EXPECT_EQ(forward, expected);
        Press(Qt::SHIFT | Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), order.back());
    }
}

TEST_F(Keys, SettingsRadioGroupIsOneTabStopThatFollowsTheCheck) {
    const std::unique_ptr<TForm> form = Dialogs()[0].Make(state); // Yes checked
    auto& f = As<TForm5>(*form);
    Activate(f);
    f.Edit2->setFocus();
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.RadioButton1);
    Press(Qt::Key_Right); // moves the check, and the focus with it
    EXPECT_TRUE(f.RadioButton2->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), f.RadioButton2);
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.BitBtn3);
    Press(Qt::SHIFT | Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), f.RadioButton2);
    Press(Qt::SHIFT | Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), f.Edit2);
    Press(Qt::Key_Return); // OK saves what the keys chose
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), mrOk);
    EXPECT_FALSE(state.Settings.AcceptSameDir);
    EXPECT_NE(ReadFile(state.SettingsPath).find("Lika=Nej"), std::string::npos);
}

// What a key did to a dialog: the help it asked for, the boxes it showed, and whether the dialog
// closed and with what result.
QString Outcome(const TForm& f, const std::vector<test::HelpRequest>& help,
                const std::vector<MessageRecord>& boxes) {
    QStringList parts;
    for (const test::HelpRequest& h : help)
        parts << QStringLiteral("help %1").arg(h.Topic);
    for (const MessageRecord& m : boxes)
        parts << QStringLiteral("box ") + m.Text;
    parts << (f.isVisible() ? QStringLiteral("open") : QStringLiteral("closed %1").arg(f.result()));
    return parts.join(QStringLiteral(", "));
}

TEST_F(Keys, EnterEscapeAndF1FromEveryControlOfEveryDialog) {
    const struct {
        int Topic;        // F1
        QString Default;  // Enter where no button has the focus
        bool Cancellable; // Escape
    } expected[] = {
        {4, "closed 1", true},  {4, "closed 1", true},
        {5, "closed 6", true},  {5, "box NEW doesn't exist., open", true},
        {0, "closed 1", false}, // the drive dialog: OK is its only way out
    };
    const std::vector<Dialog> dialogs = Dialogs();
    for (std::size_t k = 0; k < dialogs.size(); ++k) {
        const Dialog& d = dialogs[k];
        const std::size_t controls = d.TabOrder(*d.Make(state)).size();
        for (std::size_t i = 0; i < controls; ++i) {
            for (const Qt::Key key : {Qt::Key_F1, Qt::Key_Escape, Qt::Key_Return}) {
                std::filesystem::remove(base + "/DATA/NEW.TVL"); // the last case's save
                const std::unique_ptr<TForm> f = d.Make(state);
                QWidget* control = d.TabOrder(*f)[i];
                SCOPED_TRACE(std::string(d.What) + ", " +
                             QKeySequence(key).toString().toStdString() + " in " +
                             control->metaObject()->className() + " " + std::to_string(i));
                const auto* button = qobject_cast<TBitBtn*>(control);
                const TBitBtnKind kind = button ? button->Kind() : TBitBtnKind::bkCustom;
                const QString helpShown = QStringLiteral("help %1, open").arg(expected[k].Topic);
                QString want;
                if (key == Qt::Key_F1)
                    want = expected[k].Topic ? helpShown : QStringLiteral("open");
                else if (key == Qt::Key_Escape)
                    want = expected[k].Cancellable ? QStringLiteral("closed 0")
                                                   : QStringLiteral("open");
                else if (kind == TBitBtnKind::bkHelp) // Enter presses the focused button
                    want = helpShown;
                else if (kind == TBitBtnKind::bkCancel)
                    want = QStringLiteral("closed 0");
                else
                    want = expected[k].Default;

                Activate(*f);
                if (auto* named = dynamic_cast<TListFileDialog*>(f.get()))
                    named->Edit1->setText("NEW");
                control->setFocus();
                help.clear();
                boxes.clear();
                Press(key);
                EXPECT_EQ(Outcome(*f, help, boxes), want);
            }
        }
    }
}

TEST_F(Keys, DiscImageWindowTakesF1EscapeAndEnter) {
    TForm1 main(state);
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_F1), QKeyCombination(Qt::Key_Escape),
                                      QKeyCombination(Qt::Key_Return)}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        help.clear();
        TDiscImageForm f(&main, state, *main.ImageWorker);
        Activate(f);
        Press(key);
        if (key.key() == Qt::Key_F1) {
            EXPECT_EQ(help, std::vector<test::HelpRequest>{Topic(7)});
            EXPECT_TRUE(f.isVisible());
        } else {
            EXPECT_FALSE(f.isVisible());
        }
    }
}

// Arrows in the file list of the save and load dialogs put the file's name into the name field
// as a click does, and Enter then saves or loads it.
TEST_F(Keys, FileListArrowsFillTheNameField) {
    const std::string data = base + "/DATA";
    for (const char* name : {"A.TVL", "B.TVL", "C.TVL"}) {
        Fill({std::string("/from/") + name});
        WriteListFile(data + "/" + name, state.DirList);
    }
    Fill({"/current"});
    const struct {
        QKeyCombination Key;
        const char* Name;
    } steps[] = {
        {Qt::Key_Down, "A.TVL"}, // the first arrow picks the first file, which has the focus
        {Qt::Key_Down, "B.TVL"}, {Qt::Key_End, "C.TVL"},
        {Qt::Key_Up, "B.TVL"},   {Qt::Key_Home, "A.TVL"},
    };
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "load");
        boxes.clear();
        std::unique_ptr<TListFileDialog> f;
        if (save)
            f = std::make_unique<TForm6>(nullptr, state);
        else
            f = std::make_unique<TForm7>(nullptr, state);
        Activate(*f);
        f->Edit1->setText("TYPED");
        Press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f->FileListBox1);
        EXPECT_EQ(f->Edit1->text(), "TYPED") << "reaching the list picks nothing";
        for (const auto& step : steps) {
            Press(step.Key);
            EXPECT_EQ(f->Edit1->text(), QLatin1String(step.Name))
                << QKeySequence(step.Key).toString().toStdString();
        }
        Press(Qt::Key_Return);
        if (save) { // asks before it replaces A.TVL; answered No, it stays open
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].Text, "A.TVL does exist. Owerwrite file ?");
            EXPECT_TRUE(f->isVisible());
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_FALSE(f->isVisible());
            EXPECT_EQ(state.DirList[1].Name, "/from/A.TVL");
        }
    }
}

} // namespace
} // namespace tolvane
