// The controls the windows are built from: report list, status bar, tool button, folder box,
// menu bar shortcuts.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QCollatorSortKey>
#include <QDialog>
#include <QFile>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QTranslator>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "jobs/names.h"
#include "model/figures.h"
#include "platform/io_error.h"
#include "tests/support/gui_test.h"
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

// Rows added in bulk keep their sub-items and equal captions their order, whichever way they
// come in: rows that carry their sub-items, rows whose sub-items are made afterwards (into an
// empty or a filled list), and an unsorted list.
TEST(ListView, BulkRowsKeepTheirSubItemsAndEqualCaptionsTheirOrder) {
    std::vector<QString> captions;
    for (int i = 0; i < 500; ++i) // one long cycle and many short ones for the reordering
        captions.push_back("n" + QString::number(i * 37 % 500));
    for (const char* n : {"same", "b", "same", "a", "same"})
        captions.push_back(n);
    const auto tag = [](std::size_t i) { return "#" + QString::number(i); };
    const auto subItems = [&](std::size_t i) { return QStringList{tag(i)}; };
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    const auto sorted = [&](std::vector<std::pair<QString, QString>> rows) {
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
            return collator.compare(a.first, b.first) < 0;
        });
        return rows;
    };
    const auto shown = [](const TListView& v) {
        std::vector<std::pair<QString, QString>> rows;
        for (int i = 0; i < v.Count(); ++i)
            rows.emplace_back(v.Caption(i), v.SubItem(i, 0));
        return rows;
    };
    std::vector<std::pair<QString, QString>> given;
    std::vector<TListRow> bare, carrying;
    for (std::size_t i = 0; i < captions.size(); ++i) {
        given.emplace_back(captions[i], tag(i));
        bare.push_back({captions[i], {}});
        carrying.push_back({captions[i], {tag(i)}});
    }

    TListView bulk(nullptr);
    bulk.SetSortByCaption(true);
    bulk.AddRows(carrying);
    EXPECT_EQ(shown(bulk), sorted(given));

    TListView filled(nullptr);
    filled.SetSortByCaption(true);
    filled.AddRows(bare, subItems);
    EXPECT_EQ(shown(filled), sorted(given));

    TListView more(nullptr);
    more.SetSortByCaption(true);
    more.Add("same", {"before"});
    more.Add("m", {"before"});
    std::vector<std::pair<QString, QString>> all = shown(more);
    all.insert(all.end(), given.begin(), given.end());
    more.AddRows(bare, subItems);
    EXPECT_EQ(shown(more), sorted(all)) << "rows already there come first among equals";

    TListView unsorted(nullptr);
    unsorted.AddRows(bare, subItems);
    EXPECT_EQ(shown(unsorted), given);
}

// The C locale's order is taken from the captions' bytes, without a sort key per row: it must
// be the order of the collator's own keys, for names that are not valid UTF-8 too (they show,
// and sort, with a replacement character) and for names that agree in their first eight or
// sixteen bytes.
TEST(ListView, CaptionOrderIsTheOrderOfTheCollatorsKeys) {
    std::vector<std::string> names = {"b",
                                      "B",
                                      "a",
                                      "_x",
                                      "\xc3\xa9",
                                      "e\xcc\x81",
                                      "\xff",
                                      "\xef\xbf\xbd",
                                      "x\xc3",
                                      "\xf0\x9f\x98\x80",
                                      "\xef\xbc\xa1",
                                      "abcdefgh1",
                                      "abcdefgh",
                                      "abcdefgh0",
                                      "abcdefgh\xc3\xa9",
                                      "abcdefg",
                                      "",
                                      "b",
                                      "~",
                                      "\x7f",
                                      "\xc0\xaf",
                                      "abcdefghijklmnop1",
                                      "abcdefghijklmnop",
                                      "abcdefghijklmnoq",
                                      "abcdefghijklmnop\xc3\xa9",
                                      "abcdefghijklmno"};
    // And enough names that the keys are made and sorted in parts, equal ones among them.
    const std::vector<std::string> pieces = {"\xc3\xa5", "a",        "B", "\xc3\xb6", "o",
                                             "Z",        "\xc3\xa4", "-", "1",        "\xc3\xa9"};
    for (std::size_t i = 0; i < 9000; ++i)
        names.push_back(pieces[i % 10] + pieces[i / 10 % 10] + pieces[i * 7 / 100 % 10] +
                        std::to_string(i % 4000));
    std::vector<TListRow> rows(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        rows[i].Caption = names[i];
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::Swedish, QLocale::Sweden)}) {
        QCollator collator(locale);
        collator.setCaseSensitivity(Qt::CaseSensitive);
        std::vector<std::size_t> expected(names.size());
        std::iota(expected.begin(), expected.end(), std::size_t{0});
        std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
            return collator.sortKey(ToQ(names[a])).compare(collator.sortKey(ToQ(names[b]))) < 0;
        });
        EXPECT_EQ(CaptionOrder(rows, collator), expected) << locale.name().toStdString();
    }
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

// Designed widths where all fit; else the leading panels that fit whole, each given back its
// designed width in turn, the last reaching the end; none cut.
TEST(StatusBar, PanelsFitTheBarWhole) {
    const std::vector<int> designed = {180, 230, 230, 150};
    const struct {
        std::vector<int> Needed;
        int Room;
        std::vector<int> Widths;
    } cases[] = {
        {{140, 202, 166, 85}, 790, {180, 230, 230, 150}}, // all at their designed widths
        {{140, 202, 166, 85}, 1000, {180, 230, 230, 150}},
        {{140, 250, 166, 85}, 1000, {180, 250, 230, 150}}, // a longer text widens its panel
        {{140, 202, 166, 85}, 565, {180, 219, 166}}, // the first gets back all, the second some
        {{140, 202, 166, 85}, 508, {140, 202, 166}}, // exactly their texts
        {{140, 202, 166, 85}, 507, {180, 327}},      // the third would be cut: not shown
        {{140, 202, 166, 85}, 100, {}},
        {{140, 202, 166, 85}, 700, {180, 230, 205, 85}}, // the fourth fits, not at its width
    };
    for (const auto& c : cases) {
        const PanelFit fit = FitPanels(designed, c.Needed, c.Room);
        SCOPED_TRACE(c.Room);
        EXPECT_EQ(fit.Shown, static_cast<int>(c.Widths.size()));
        EXPECT_EQ(std::vector<int>(fit.Widths.begin(), fit.Widths.begin() + fit.Shown), c.Widths);
    }
}

TEST(SpeedButton, PictureHintAndClick) {
    TSpeedButton b(nullptr);
    b.SetPosition(8, 3);
    b.SetHint("Add directory to list");
    EXPECT_EQ(b.toolTip(), "Add directory to list");
    EXPECT_EQ(b.size(), QSize(25, 25));
    EXPECT_EQ(b.pos(), QPoint(8, 3));
    b.SetPicture(":/toolbar/add.png", "+");
    ASSERT_TRUE(b.HasPicture()) << "the picture resource is missing";
    EXPECT_EQ(b.icon().pixmap(b.iconSize()).toImage(),
              QIcon(":/toolbar/add.png").pixmap(b.iconSize()).toImage())
        << "the picture as the file shows it at the button's size";
    b.SetPicture(":/toolbar/none.png", "+");
    EXPECT_FALSE(b.HasPicture());
    EXPECT_EQ(b.text(), "+") << "a button without its picture is not left blank";
    int clicks = 0;
    b.OnClick = [&] { ++clicks; };
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// The darkest opaque pixel's lightness, and how many opaque pixels the picture has.
std::pair<int, int> DarkestOpaque(const QImage& image) {
    int darkest = 255, opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c = image.pixelColor(x, y); c.alpha() > 0) {
                darkest = std::min(darkest, c.lightness());
                ++opaque;
            }
    return {darkest, opaque};
}

TEST(SpeedButton, PicturesFollowADarkPalette) {
    TSpeedButton b(nullptr);
    b.SetPicture(":/toolbar/add.png", "+");
    const QImage light = b.icon().pixmap(b.iconSize()).toImage();
    const auto [lightDarkest, lightOpaque] = DarkestOpaque(light);
    ASSERT_LT(lightDarkest, 80) << "the toolbar's pictures have dark lines";

    QPalette dark = b.palette();
    dark.setColor(QPalette::Window, QColor(0x2a, 0x2a, 0x2a));
    b.setPalette(dark);
    const QImage onDark = b.icon().pixmap(b.iconSize()).toImage();
    const auto [darkDarkest, darkOpaque] = DarkestOpaque(onDark);
    EXPECT_GE(darkDarkest, 128) << "no dark line left on the dark background";
    EXPECT_EQ(darkOpaque, lightOpaque) << "the same shape";

    b.setPalette(QPalette(QColor(0xf0, 0xf0, 0xf0)));
    EXPECT_EQ(b.icon().pixmap(b.iconSize()).toImage().convertToFormat(QImage::Format_ARGB32),
              light.convertToFormat(QImage::Format_ARGB32))
        << "a light palette again: the picture as drawn";
}

using Handlers = test::GuiTest;

TEST_F(Handlers, FailuresEndInTheGeneralErrorReport) {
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
    std::vector<QString> reports;
    for (const MessageRecord& m : boxes)
        reports.push_back(m.Title + ": " + m.Text);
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

// Only a folder that cannot be entered is refused; one that can be entered but not listed shows
// without sub-folders. Root passes every permission check, so the moves run in a child that has
// given up root.
TEST_F(FolderBox, AFolderThatCanBeEnteredButNotListedIsEntered) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to an unprivileged user";
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0); // the unprivileged user must reach it
    const std::string locked = root + "/locked", closed = root + "/closed";
    std::filesystem::create_directories(locked + "/inside");
    std::filesystem::create_directory(closed);
    ASSERT_EQ(::chmod(locked.c_str(), 0111), 0);
    ASSERT_EQ(::chmod(closed.c_str(), 0666), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int code = 9;
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
            code = 0;
            try {
                box.SetDirectory(locked);
                if (box.Directory() != locked || box.RowPaths().back() != locked)
                    code = 1;
            } catch (const EInOutError&) {
                code = 2;
            }
            try {
                box.SetDirectory(closed);
                code = code ? code : 3;
            } catch (const EInOutError& e) {
                if (e.Code() != EACCES || box.Directory() != locked)
                    code = code ? code : 4;
            }
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(locked.c_str(), 0755);
    ::chmod(closed.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: wrong rows, 2: refused, 3: entered a closed folder, "
                                         "4: wrong error, 9: no user switch";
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

// A real box, answered by keys: exactly the buttons asked for, and F1 for its help topic.
using RealMessageBox = test::GuiTest;

TEST_F(RealMessageBox, ShowsOnlyItsButtonsAndF1OpensItsTopic) {
    ShowRealMessageBoxes();
    QStringList buttons;
    QTimer::singleShot(0, [&] {
        [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* b : box->buttons())
                buttons << b->text().remove(QLatin1Char('&'));
            QTest::keyClick(box, Qt::Key_F1);
            EXPECT_TRUE(box->isVisible()) << "help leaves the box open";
            box->button(QMessageBox::No)->click();
        }();
        if (QWidget* open = QApplication::activeModalWidget()) // after a failed check above
            open->close();
    });
    EXPECT_EQ(MessageDlg(QStringLiteral("Sure?"), TMsgDlgType::mtConfirmation, mbYesNo, 6), mrNo);
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("No"), QStringLiteral("Yes")}));
    std::vector<int> topics;
    for (const test::HelpRequest& h : help)
        topics.push_back(h.Topic);
    EXPECT_EQ(topics, std::vector<int>{6});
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

// The real help window: one window for every request, with a Close button.
class HelpViewer : public test::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        SetHelpHook({}); // shown, not recorded
        test::WriteFile(file_ / "TOLV.HLP",
                        "<html><body><a name=\"topic1\"></a><p>First topic</p>"
                        "<a name=\"topic4\"></a><p>Fourth topic</p>"
                        "<a name=\"topic5\"></a><p>Fifth topic</p></body></html>");
        SetHelpFile(QString::fromStdString(file_ / "TOLV.HLP"));
    }
    void TearDown() override {
        delete HelpWindow();
        GuiTest::TearDown();
    }
    static QString Shown() {
        const auto* view = HelpWindow()->findChild<QTextBrowser*>();
        return view == nullptr ? QString() : view->toPlainText();
    }
    static int HelpWindowsOnShow() {
        int n = 0;
        for (const QWidget* w : QApplication::topLevelWidgets())
            n += w->isVisible() && w->windowTitle() == QStringLiteral("Tolvane Help") ? 1 : 0;
        return n;
    }
    static QPushButton* CloseButton() {
        QPushButton* found = nullptr;
        for (QPushButton* b : HelpWindow()->findChildren<QPushButton*>()) {
            EXPECT_EQ(found, nullptr) << "one button";
            found = b;
        }
        return found;
    }

private:
    TempDir file_;
};

TEST_F(HelpViewer, ASecondRequestShowsItsTopicInTheSameWindowInFront) {
    ShowHelpTopic(1);
    QPointer<QWidget> first = HelpWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(Shown().contains(QStringLiteral("First topic")));

    QWidget other; // the window the next request comes from, now in front
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

    ShowHelpTopic(4);
    EXPECT_EQ(HelpWindow(), first);
    EXPECT_TRUE(Shown().contains(QStringLiteral("Fourth topic")));
    EXPECT_FALSE(Shown().contains(QStringLiteral("First topic")));
    EXPECT_TRUE(QTest::qWaitForWindowActive(first));
    EXPECT_EQ(HelpWindowsOnShow(), 1);
}

TEST_F(HelpViewer, CloseButtonAndEscapeCloseItAndTheNextRequestOpensItAgain) {
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Close button", [] { QTest::mouseClick(CloseButton(), Qt::LeftButton); }},
        {"Enter", [] { QTest::keyClick(HelpWindow(), Qt::Key_Return); }},
        {"Escape", [] { QTest::keyClick(HelpWindow(), Qt::Key_Escape); }},
    };
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        ShowHelpTopic(5);
        ASSERT_NE(HelpWindow(), nullptr);
        ASSERT_NE(CloseButton(), nullptr);
        EXPECT_EQ(CloseButton()->text(), QStringLiteral("Close"));
        close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(HelpWindow(), nullptr);
        EXPECT_EQ(HelpWindowsOnShow(), 0);
    }
    ShowHelpTopic(5);
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_TRUE(HelpWindow()->isVisible());
    EXPECT_TRUE(Shown().contains(QStringLiteral("Fifth topic")));
}

TEST_F(HelpViewer, CloseLabelIsTranslated) {
    class Swedish : public QTranslator {
    public:
        QString translate(const char* context, const char* source, const char*,
                          int) const override {
            return QLatin1String(context) == QLatin1String("tolvane::THelpWindow") &&
                           QLatin1String(source) == QLatin1String("Close")
                       ? QStringLiteral("St\u00e4ng")
                       : QString();
        }
        bool isEmpty() const override { return false; }
    } swedish;
    QCoreApplication::installTranslator(&swedish);
    const auto remove = qScopeGuard([&] { QCoreApplication::removeTranslator(&swedish); });
    ShowHelpTopic(1);
    ASSERT_NE(HelpWindow(), nullptr);
    ASSERT_NE(CloseButton(), nullptr);
    EXPECT_EQ(CloseButton()->text(), QStringLiteral("St\u00e4ng"));
}

// A modal window blocks every other: the help window it asks for is its own.
TEST_F(HelpViewer, HelpFromAModalWindowMovesTheWindowToIt) {
    QWidget main;
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    ShowHelpTopic(1);
    QPointer<QWidget> viewer = HelpWindow();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->parentWidget(), &main);

    auto* modal = new QDialog(&main);
    modal->setModal(true);
    modal->show();
    ShowHelpTopic(4);
    EXPECT_EQ(HelpWindow(), viewer) << "still the one window";
    EXPECT_EQ(viewer->parentWidget(), modal);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(Shown().contains(QStringLiteral("Fourth topic")));
    delete modal; // the help window goes with the window it belongs to
    EXPECT_EQ(HelpWindow(), nullptr);
}

// A screen reader reads the help as text with a caret that the arrow keys move, line by line
// through the key tables too, and hears none of the document's own markers of a table's cells.
TEST_F(HelpViewer, ReadsAsTextWithACaretWithoutTheTablesMarkers) {
    SetHelpFile({}); // the built-in help and its key tables
    ShowHelpTopic(1);
    ASSERT_NE(HelpWindow(), nullptr);
    auto* view = HelpWindow()->findChild<QTextBrowser*>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_TRUE(view->textInteractionFlags() & Qt::TextSelectableByKeyboard) << "no caret";
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->textInterface(), nullptr);
    const QString read = a->textInterface()->text(0, a->textInterface()->characterCount());
    EXPECT_TRUE(read.contains(QStringLiteral("Ctrl+L"))) << "the key table is read";
    for (const QChar marker : {QChar(0xfdd0), QChar(0xfdd1)})
        EXPECT_FALSE(read.contains(marker) || view->toPlainText().contains(marker) ||
                     view->document()->toRawText().contains(marker))
            << std::hex << int{marker.unicode()};
    view->setFocus();
    view->moveCursor(QTextCursor::Start);
    const int before = view->textCursor().blockNumber();
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_GT(view->textCursor().blockNumber(), before) << "Down moves the caret";
}

} // namespace
} // namespace tolvane
