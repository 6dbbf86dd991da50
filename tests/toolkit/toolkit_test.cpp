// The controls the windows are built from: report list, status bar, tool button, folder box,
// menu bar shortcuts.

#include <gtest/gtest.h>

#include <QAction>
#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QMainWindow>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "model/figures.h"
#include "platform/io_error.h"
#include "tests/support/temp_dir.h"
#include "toolkit/bit_btn.h"
#include "toolkit/directory_list_box.h"
#include "toolkit/help.h"
#include "toolkit/list_view.h"
#include "toolkit/main_menu.h"
#include "toolkit/message_dlg.h"
#include "toolkit/speed_button.h"
#include "toolkit/status_bar.h"

namespace tolvane {
namespace {

using test::TempDir;

std::vector<QString> Captions(const TListView& v) {
    std::vector<QString> c;
    for (int i = 0; i < v.Count(); ++i)
        c.push_back(v.Caption(i));
    return c;
}

TEST(ListView, KeepsCaptionOrderOneByOneAndInBulk) {
    const QStringList names = {"beta", "Beta", "alpha", "Alpha", "gamma10", "gamma9", "_x", "é"};
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    std::vector<QString> expected(names.begin(), names.end());
    std::stable_sort(expected.begin(), expected.end(), [&](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });

    TListView single(nullptr);
    single.AddColumn("File", 150);
    single.SetSortByCaption(true);
    for (const QString& n : names)
        single.Add(n, {n + "-size"});
    EXPECT_EQ(Captions(single), expected);

    TListView bulk(nullptr);
    bulk.AddColumn("File", 150);
    bulk.SetSortByCaption(true);
    std::vector<TListRow> rows;
    for (const QString& n : names)
        rows.push_back({n, {n + "-size"}});
    bulk.AddRows(std::move(rows));
    EXPECT_EQ(Captions(bulk), expected);
    for (int i = 0; i < bulk.Count(); ++i)
        EXPECT_EQ(bulk.SubItem(i, 0), bulk.Caption(i) + "-size") << "sub-items move with their row";

    TListView unsorted(nullptr);
    unsorted.AddColumn("File", 150);
    for (const QString& n : names)
        unsorted.Add(n);
    EXPECT_EQ(Captions(unsorted), std::vector<QString>(names.begin(), names.end()));
}

TEST(ListView, OrderFollowsTheLocale) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TListView v(nullptr);
    QLocale::setDefault(QLocale::system());
    v.AddColumn("File", 150);
    v.SetSortByCaption(true);
    for (const char* n : {"c", "B", "b", "a", "A"})
        v.Add(n);
    EXPECT_EQ(Captions(v), (std::vector<QString>{"a", "A", "b", "B", "c"}))
        << "letters together, lower case first, as the locale sorts them";
}

TEST(ListView, RowsByIndexSelectionAndNoEditing) {
    TListView v(nullptr);
    v.AddColumn("Directory", 200);
    v.AddColumn("Sectors", 80, Qt::AlignRight);
    EXPECT_EQ(v.ColumnCount(), 2);
    EXPECT_EQ(v.ColumnCaption(1), "Sectors");
    EXPECT_EQ(v.columnWidth(0), 200);
    v.Add("a", {"1"});
    v.Add("b", {"2"});
    v.Add("c", {"3"});
    EXPECT_EQ(v.Selected(), -1);
    v.SetSelected(2);
    EXPECT_EQ(v.Selected(), 2);
    v.SetSelected(0);
    EXPECT_EQ(v.Selected(), 0) << "single selection";
    EXPECT_EQ(v.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(v.SubItem(1, 0), "2");
    EXPECT_EQ(v.SubItem(1, 5), "");
    v.Delete(1);
    EXPECT_EQ(Captions(v), (std::vector<QString>{"a", "c"}));
    EXPECT_THROW(v.Delete(2), std::out_of_range);
    EXPECT_THROW(v.Caption(-1), std::out_of_range);
    EXPECT_FALSE(v.Model()->flags(v.Model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(v.editTriggers(), QAbstractItemView::NoEditTriggers);
    v.Clear();
    EXPECT_EQ(v.Count(), 0);
    EXPECT_EQ(v.Selected(), -1);
}

TEST(StatusBar, PanelsByIndex) {
    TStatusBar bar(nullptr, {{180, "one :"}, {230, "two :"}});
    EXPECT_EQ(bar.PanelCount(), 2);
    EXPECT_EQ(bar.PanelText(0), "one :");
    EXPECT_EQ(bar.PanelWidth(1), 230);
    bar.SetPanelText(1, "two : 5");
    EXPECT_EQ(bar.PanelText(1), "two : 5");
    EXPECT_EQ(bar.PanelText(0), "one :");
    EXPECT_THROW(bar.SetPanelText(2, "x"), std::out_of_range);
}

TEST(SpeedButton, PictureHintAndClick) {
    TSpeedButton b(nullptr);
    b.SetPosition(8, 3);
    b.SetHint("Add directory to list");
    EXPECT_EQ(b.toolTip(), "Add directory to list");
    EXPECT_EQ(b.size(), QSize(25, 25));
    EXPECT_EQ(b.pos(), QPoint(8, 3));
    b.SetPicture(":/toolbar/add.png", "+");
    EXPECT_TRUE(b.HasPicture()) << "the picture resource is missing";
    b.SetPicture(":/toolbar/none.png", "+");
    EXPECT_FALSE(b.HasPicture());
    EXPECT_EQ(b.text(), "+") << "a button without its picture is not left blank";
    int clicks = 0;
    b.OnClick = [&] { ++clicks; };
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST(Handlers, FailuresEndInTheGeneralErrorReport) {
    std::vector<QString> reports;
    SetMessageScript([&](const MessageRecord& m) {
        reports.push_back(m.Title + ": " + m.Text);
        return mrOk;
    });
    TSpeedButton button(nullptr);
    button.OnClick = [] { throw IntegerOverflow(); };
    QTest::mouseClick(&button, Qt::LeftButton);
    QMenuBar bar;
    TMenuItem item(&bar, &bar, "&Drive");
    item.OnClick = [] { throw EInOutError(ENOENT); };
    item.Action()->trigger();
    TBitBtn ok(nullptr, TBitBtnKind::bkOK);
    ok.OnClick = [] { throw EInOutError(EACCES); };
    ok.Click();
    SetMessageScript({});
    EXPECT_EQ(reports,
              (std::vector<QString>{"Tolvane: Integer overflow.", "Tolvane: File not found.",
                                    "Tolvane: File access denied."}));
}

TEST(MainMenu, HiddenEntryKeepsItsShortcut) {
    QMainWindow window;
    auto* menu = new TMainMenu(&window);
    window.setMenuBar(menu);
    TMenuItem* quit = menu->Add("&Quit");
    TMenuItem* list = menu->Add("&List");
    list->SetShortcut(QKeySequence(Qt::Key_F5));
    list->SetVisible(false);
    int listed = 0;
    int quits = 0;
    list->OnClick = [&] { ++listed; };
    quit->OnClick = [&] { ++quits; };
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_EQ(listed, 1);
    EXPECT_FALSE(list->Visible());
    quit->Action()->trigger();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(menu->actions().size(), 2);
}

class FolderBox : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::canonical(dir.Path()).string();
        for (const char* d : {"b", "a", "C", ".hidden", "a/deeper"})
            std::filesystem::create_directory(root + "/" + d);
        test::WriteFile(root + "/file", "x");
        box.OnChange = [this] { ++changes; };
        box.SetDirectory(root);
        changes = 0;
    }
    TempDir dir;
    std::string root;
    TDirectoryListBox box{nullptr};
    int changes = 0;
};

TEST_F(FolderBox, RowsShowTheChainAndSortedVisibleSubFolders) {
    std::vector<std::string> expected{"/"};
    for (std::size_t at = root.find('/', 1); at != std::string::npos; at = root.find('/', at + 1))
        expected.push_back(root.substr(0, at));
    expected.push_back(root);
    const int current = static_cast<int>(expected.size()) - 1;
    // Sub-folders in the locale's order, whatever the test runs under.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    std::vector<QString> subs{"a", "b", "C"};
    std::sort(subs.begin(), subs.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    for (const QString& d : subs)
        expected.push_back(root + "/" + d.toStdString());
    EXPECT_EQ(box.RowPaths(), expected);
    EXPECT_EQ(box.CurrentRow(), current);
    EXPECT_TRUE(box.item(current)->font().bold());
    EXPECT_EQ(box.item(current + 1)->text(), subs[0]);
}

TEST_F(FolderBox, WritingTheDirectory) {
    box.SetDirectory("");
    box.SetDirectory(root);
    box.SetDirectory(root + "/");
    EXPECT_EQ(changes, 0) << "the folder on show moves nothing";

    box.SetDirectory(root + "/a/deeper/..");
    EXPECT_EQ(box.Directory(), root + "/a");
    EXPECT_EQ(changes, 1);

    box.SetDirectory(root + "/.hidden");
    EXPECT_EQ(box.Directory(), root + "/.hidden") << "hidden folders can be entered by a command";
    EXPECT_EQ(changes, 2);

    try {
        box.SetDirectory(root + "/missing");
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Code(), ENOENT);
    }
    EXPECT_THROW(box.SetDirectory(root + "/file"), EInOutError);
    EXPECT_THROW(box.SetDirectory("a"), EInOutError) << "a relative name means no one folder";
    EXPECT_EQ(box.Directory(), root + "/.hidden");
    EXPECT_EQ(changes, 2);

    box.SetDirectory("/");
    EXPECT_EQ(box.Directory(), "/");
    EXPECT_EQ(box.RowPaths().front(), "/");
    EXPECT_EQ(box.CurrentRow(), 0);
}

TEST_F(FolderBox, DoubleClickAndEnterMoveSingleClickOnlyHighlights) {
    box.resize(300, 600);
    box.show();
    const std::vector<std::string> paths = box.RowPaths();
    const int row =
        static_cast<int>(std::find(paths.begin(), paths.end(), root + "/b") - paths.begin());
    const QRect rect = box.visualItemRect(box.item(row));
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(box.Directory(), root);
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(box.Directory(), root + "/b");
    EXPECT_EQ(changes, 1);

    box.setCurrentRow(box.CurrentRow() - 1); // the parent
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.Directory(), root);
    EXPECT_EQ(changes, 2);
}

TEST(Help, BuiltInTextHasEveryTopic) {
    QFile file(":/help/tolvane.html");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    for (const auto& [topic, heading] : std::vector<std::pair<int, QString>>{
             {1, "main window"}, {4, "Settings"}, {5, "directory list"}, {6, "Emptying"}}) {
        const QString part = HelpTopicHtml(html, topic);
        EXPECT_TRUE(part.contains(heading)) << topic;
        for (int other : {1, 4, 5, 6}) {
            if (other != topic) {
                EXPECT_FALSE(part.contains(QString("topic%1\"").arg(other))) << topic;
            }
        }
    }
}

TEST(FolderPath, NormalForm) {
    EXPECT_EQ(NormalFolderPath("/", "/x"), "/");
    EXPECT_EQ(NormalFolderPath("//usr//lib/", "/"), "/usr/lib");
    EXPECT_EQ(NormalFolderPath("lib/./x/..", "/usr"), "/usr/lib");
    EXPECT_EQ(NormalFolderPath("/..", "/"), "/");
    EXPECT_EQ(NormalFolderPath("..", "/usr"), "/");
}

} // namespace
} // namespace tolvane
