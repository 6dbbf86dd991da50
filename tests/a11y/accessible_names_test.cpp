// What a screen reader gets of the controls: a name for everything that takes the focus in every
// window, the folder box rows' places, the status panels named by their text, the gauge as a
// progress bar. (That a change is told on the accessibility bus, tests/a11y/run.sh checks.)

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main.h"
#include "jobs/image_worker.h"
#include "model/program_state.h"
#include "tests/support/gui_test.h"
#include "tests/support/temp_dir.h"
#include "toolkit/announcer.h"
#include "toolkit/directory_list_box.h"
#include "toolkit/fill_gauge.h"
#include "toolkit/help.h"
#include "toolkit/list_view.h"
#include "toolkit/status_bar.h"
#include "windows/DiscImage.h"
#include "windows/DiscImageExport.h"
#include "windows/DiscImageMedium.h"
#include "windows/OmDialog.h"
#include "windows/SplitDiscs.h"
#include "windows/Unit2.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"
#include "windows/Unit6.h"
#include "windows/Unit7.h"

namespace tolvane {
namespace {

QString Describe(QAccessibleInterface* i) {
    QString path;
    for (QAccessibleInterface* p = i; p; p = p->parent()) {
        if (p->role() == QAccessible::Application)
            break;
        path.prepend(
            QStringLiteral("/%1 '%2'").arg(int(p->role())).arg(p->text(QAccessible::Name)));
    }
    return path;
}

bool NamedByLabel(QAccessibleInterface* i) {
    for (const auto& [label, relation] : i->relations(QAccessible::Label))
        if (!label->text(QAccessible::Name).trimmed().isEmpty())
            return true;
    return false;
}

// Controls a user works with; tool buttons among them do not take the focus but are still read.
const QList<QAccessible::Role> Controls = {
    QAccessible::Button,   QAccessible::CheckBox,     QAccessible::RadioButton,
    QAccessible::ComboBox, QAccessible::List,         QAccessible::Table,
    QAccessible::Tree,     QAccessible::EditableText, QAccessible::ProgressBar,
    QAccessible::MenuBar,  QAccessible::MenuItem,     QAccessible::StatusBar};

// What in `window` can take the focus, or is a control, and has no name (a combo box is named by
// its label), and how many objects can take the focus.
struct Reading {
    std::vector<std::string> Nameless; // readable in a failure
    int Focusable = 0;
};

Reading Read(QWidget* window) {
    Reading r;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* i) {
        if (!i)
            return;
        const bool named = !i->text(QAccessible::Name).trimmed().isEmpty();
        if (i->state().focusable) {
            ++r.Focusable;
            if (!named)
                r.Nameless.push_back(Describe(i).toStdString());
        } else if (Controls.contains(i->role()) && !named) {
            r.Nameless.push_back(Describe(i).toStdString() + " (does not take the focus)");
        }
        if (i->role() == QAccessible::ComboBox && !NamedByLabel(i))
            r.Nameless.push_back(Describe(i).toStdString() + " (no label)");
        for (int c = 0; c < i->childCount(); ++c)
            walk(i->child(c));
    };
    walk(QAccessible::queryAccessibleInterface(window));
    return r;
}

class Accessible : public test::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        state.SettingsPath = SettingsPath();
        state.BaseDir = Start();
    }
    ProgramState state;
};

TEST_F(Accessible, EveryWindowNamesItsControls) {
    test::WriteFile(Start() + "/a.txt", "1");
    state.DirList[1] = {Start(), 1};
    state.DirList.ListSectors = 1;
    TImageWorker worker;
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> windows = {
        {"main", [&] { return std::make_unique<TForm1>(state); }},
        {"change drive", [&] { return std::make_unique<TForm2>(nullptr, state, "/"); }},
        {"chosen directories", [&] { return std::make_unique<TForm4>(nullptr, state); }},
        {"settings", [&] { return std::make_unique<TForm5>(nullptr, state); }},
        {"save", [&] { return std::make_unique<TForm6>(nullptr, state); }},
        {"load", [&] { return std::make_unique<TForm7>(nullptr, state); }},
        {"about", [&] { return std::make_unique<TOmDlg>(nullptr); }},
        {"disc image", [&] { return std::make_unique<TDiscImageForm>(nullptr, state, worker); }},
        {"export name", [&] { return std::make_unique<TPathListNameForm>(nullptr, "A.TXT"); }},
        {"split over discs", [&] { return std::make_unique<TSplitDiscsForm>(nullptr, state); }},
        {"burn commands",
         [&] {
             return std::make_unique<TBurnCommandsForm>(nullptr, "/x/A.TXT", "/x/A.ISO",
                                                        std::vector<std::string>{"burn A"});
         }},
    };
    for (const auto& [what, make] : windows) {
        SCOPED_TRACE(what);
        const std::unique_ptr<QWidget> w = make();
        w->show();
        const Reading r = Read(w.get());
        EXPECT_EQ(r.Nameless, std::vector<std::string>());
        EXPECT_GT(r.Focusable, 0);
    }

    SetHelpHook({});
    ShowHelpTopic(1);
    QDialog* helpWindow = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == QStringLiteral("Tolvane Help"))
            helpWindow = qobject_cast<QDialog*>(w);
    ASSERT_NE(helpWindow, nullptr);
    const Reading r = Read(helpWindow);
    EXPECT_EQ(r.Nameless, std::vector<std::string>());
    EXPECT_GT(r.Focusable, 0);
    delete helpWindow;
}

// A combo box is named by its current text here; the label that names it is what a screen
// reader says first.
TEST_F(Accessible, ComboBoxesAreNamedByALabel) {
    TForm2 drive(nullptr, state, "/");
    TForm7 load(nullptr, state);
    for (const auto& [combo, name] :
         {std::pair<QComboBox*, QString>{drive.DriveComboBox1, QStringLiteral("Drive")},
          {load.ComboBox1, QStringLiteral("File type")}}) {
        SCOPED_TRACE(name.toStdString());
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(combo);
        QStringList labels;
        for (const auto& [label, relation] : i->relations(QAccessible::Label))
            labels << label->text(QAccessible::Name);
        EXPECT_EQ(labels, QStringList{name});
        EXPECT_FALSE(combo->findChild<QLabel*>()); // the label is not part of the box
        EXPECT_EQ(combo->view()->accessibleName(), name);
    }
}

// A list that is not editable has its row shown as its text, where a screen reader finds the
// value it speaks with the list's label; a row chosen while it has the focus is announced by
// its name, one chosen by the program is not.
TEST_F(Accessible, ComboBoxesReadTheirRow) {
    TImageWorker worker;
    TDiscImageForm image(nullptr, state, worker);
    TForm2 drive(nullptr, state, "/");
    for (QComboBox* combo :
         std::initializer_list<QComboBox*>{image.MediumPanel->MediumCombo, drive.DriveComboBox1}) {
        SCOPED_TRACE(combo->accessibleName().toStdString());
        QWidget* window = combo->window();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(combo);
        ASSERT_NE(i->textInterface(), nullptr);
        EXPECT_EQ(i->textInterface()->text(0, i->textInterface()->characterCount()),
                  combo->currentText());
        EXPECT_EQ(i->child(0)->object(), combo->view()) << "the popup's list stays its child";
        EXPECT_EQ(i->indexOfChild(i->child(0)), 0);
        EXPECT_TRUE(i->state().expandable);

        auto* announcer = window->findChild<TAnnouncer*>();
        ASSERT_NE(announcer, nullptr);
        if (combo->count() < 2)
            continue;              // a machine with one volume: nothing to choose
        combo->setCurrentIndex(1); // the program's choice, the list without the focus
        combo->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return combo->hasFocus(); }));
        QTest::keyClick(combo, Qt::Key_Up); // and back, by the user
        ASSERT_EQ(combo->currentIndex(), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return announcer->AnnouncedCount() > 0; }));
        EXPECT_EQ(announcer->AnnouncedCount(), 1);
        EXPECT_EQ(announcer->LastAnnounced(), combo->currentText());
        EXPECT_EQ(i->textInterface()->text(0, i->textInterface()->characterCount()),
                  combo->currentText());
        window->hide();
    }
}

TEST_F(Accessible, FolderBoxRowsTellTheirPlace) {
    test::TempDir dir;
    const std::string top = dir.Path() + "/top";
    for (const char* sub : {"/top", "/top/b", "/top/a", "/top/.hidden"})
        std::filesystem::create_directory(dir.Path() + sub);
    TDirectoryListBox box(nullptr);
    box.SetDirectory(top);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(list->tableInterface(), nullptr);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Folders"));

    const std::vector<std::string> paths = box.RowPaths();
    ASSERT_EQ(list->tableInterface()->rowCount(), static_cast<int>(paths.size()));
    const int shown = box.CurrentRow();
    ASSERT_EQ(paths[static_cast<std::size_t>(shown)], top);
    for (int row = 0; row < static_cast<int>(paths.size()); ++row) {
        const std::string& path = paths[static_cast<std::size_t>(row)];
        SCOPED_TRACE(path);
        const QString place = row < shown    ? QStringLiteral("parent folder")
                              : row == shown ? QStringLiteral("folder on show")
                                             : QStringLiteral("sub-folder");
        QAccessibleInterface* cell = list->tableInterface()->cellAt(row, 0);
        ASSERT_NE(cell, nullptr);
        const QString name = path == "/" ? QStringLiteral("/")
                                         : QString::fromStdString(path.substr(path.rfind('/') + 1));
        EXPECT_EQ(cell->text(QAccessible::Name), name + QStringLiteral(", ") + place);
        EXPECT_EQ(cell->text(QAccessible::Description), QString::fromStdString(path));
    }
    EXPECT_EQ(paths.back(), top + "/b"); // the sub-folders, hidden one left out
}

TEST_F(Accessible, PanelsAreNamedByTheirText) {
    TStatusBar bar(nullptr, {{100, "Total :"}, {100, "Files :"}});
    const QList<QLabel*> panels = bar.findChildren<QLabel*>();
    ASSERT_EQ(panels.size(), 2);
    EXPECT_EQ(panels[0]->accessibleName(), QStringLiteral("Total :"));
    EXPECT_EQ(panels[1]->accessibleName(), QStringLiteral("Files :"));

    bar.SetPanelText(1, "Files : 12");
    EXPECT_EQ(panels[1]->accessibleName(), QStringLiteral("Files : 12"));
    EXPECT_EQ(panels[0]->accessibleName(), QStringLiteral("Total :"));
}

TEST_F(Accessible, GaugeIsAProgressBarWithTheFigures) {
    TFillGauge gauge(nullptr, "List total");
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(&gauge);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->role(), QAccessible::ProgressBar);
    EXPECT_EQ(i->text(QAccessible::Name), QStringLiteral("List total"));
    QAccessibleValueInterface* value = i->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_FALSE(value->currentValue().isValid()); // no figure yet

    gauge.SetFigures(1000, 4000);
    EXPECT_EQ(value->currentValue().toLongLong(), 1000);
    EXPECT_EQ(value->maximumValue().toLongLong(), 4000);
    EXPECT_EQ(value->minimumValue().toLongLong(), 0);
    EXPECT_EQ(i->text(QAccessible::Description), gauge.toolTip());
    EXPECT_TRUE(i->text(QAccessible::Description).contains(QStringLiteral("25.0 %")));

    gauge.Clear("no disc of this length");
    EXPECT_FALSE(value->currentValue().isValid());
    EXPECT_EQ(i->text(QAccessible::Description),
              QStringLiteral("List total: no disc of this length"));
}

// A list of 100,000 rows answers a screen reader without a walk over its rows: the children are
// the headers and the cells on screen, every row is reached through the table, and the focus
// is the cell it is in, which is then among the children. (That a choice of a row is told on the
// bus, as the cell chosen, tests/a11y/run.sh checks.)
TEST_F(Accessible, LargeFileListIsATableOfTheRowsOnScreen) {
    constexpr int rows = 100000;
    TListView view(nullptr);
    view.AddColumn("File", 150);
    view.AddColumn("Size", 100, Qt::AlignRight);
    view.SetSortByCaption(true);
    std::vector<TListRow> filled(rows);
    for (int r = 0; r < rows; ++r) {
        TListRow& row = filled[static_cast<std::size_t>(r)];
        row.Caption = "file" + std::to_string(r * 7919 % rows);
        row.Figures = {r, 0};
        row.FigureCount = 1;
    }
    view.AddRows(std::move(filled));
    view.resize(300, 200);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.setFocus();

    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->role(), QAccessible::Table);
    QAccessibleTableInterface* table = i->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), rows);
    EXPECT_EQ(table->columnCount(), 2);

    const auto names = [&] {
        QStringList n;
        for (int c = 0; c < i->childCount(); ++c)
            n << i->child(c)->text(QAccessible::Name);
        return n;
    };
    const auto onScreen = [&](int first, int count) {
        QStringList n = {"File", "Size"};
        for (int r = first; r < first + count; ++r)
            n << view.Caption(r) << view.SubItem(r, 0);
        return n;
    };
    const int shown = i->childCount() / 2 - 1;
    EXPECT_GT(shown, 3);
    EXPECT_LT(shown, 20) << "no more rows than the screen holds";
    EXPECT_EQ(names(), onScreen(0, shown));

    QAccessibleInterface* last = table->cellAt(rows - 1, 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text(QAccessible::Name), view.SubItem(rows - 1, 0));
    EXPECT_EQ(last->tableCellInterface()->rowIndex(), rows - 1);
    EXPECT_EQ(last->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name),
              "Size");
    EXPECT_EQ(i->indexOfChild(last), -1) << "not on screen";
    EXPECT_EQ(table->cellAt(rows, 0), nullptr);

    view.SetSelected(rows - 1);
    QAccessibleInterface* focus = i->focusChild();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->text(QAccessible::Name), view.Caption(rows - 1));
    EXPECT_TRUE(focus->state().focused);
    EXPECT_TRUE(focus->state().selected);
    EXPECT_EQ(table->selectedRows(), QList<int>{rows - 1});
    const int at = i->indexOfChild(focus);
    ASSERT_GE(at, 0) << "the focused row is on screen";
    EXPECT_EQ(i->child(at), focus);
    EXPECT_EQ(names(), onScreen(rows - (i->childCount() / 2 - 1), i->childCount() / 2 - 1));
}

} // namespace
} // namespace tolvane
