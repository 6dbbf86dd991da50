// The chosen-directories window over the real directory list.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>

#include <string>
#include <vector>

#include "model/list_file.h"
#include "tests/support/gui_test.h"
#include "tests/support/qstring_print.h"
#include "tests/support/temp_dir.h"
#include "toolkit/announcer.h"
#include "windows/Unit4.h"

namespace tolvane {
namespace {

struct Entry {
    std::string Name;
    Figure Sectors;
};

class ChosenWindow : public test::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        state.Settings.CdMinutes = 74;
        ResetDirList(state.DirList);
    }
    void Fill(const std::vector<Entry>& entries) {
        int slot = 1;
        for (const Entry& e : entries)
            state.DirList[slot++] = TDirEntry{e.Name, e.Sectors};
    }
    static QStringList Captions(const TForm4& f) {
        QStringList c;
        for (int i = 0; i < f.ListView1->Count(); ++i)
            c << f.ListView1->Caption(i);
        return c;
    }
    static QStringList Panels(const TForm4& f) {
        QStringList p;
        for (int i = 0; i < 4; ++i)
            p << f.StatusBar1->PanelText(i);
        return p;
    }
    static QStringList P(const char* a, const char* b, const char* c, const char* d) {
        return {QLatin1String(a), QLatin1String(b), QLatin1String(c), QLatin1String(d)};
    }

    ProgramState state;
};

TEST_F(ChosenWindow, EmptyListShowsZeroTotalsAndTheWholeDisc) {
    state.DirList.ListSectors = 99; // stale: the window recomputes it
    TForm4 f(nullptr, state);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Tolvane - Chosen directories"));
    EXPECT_EQ(f.ListView1->Count(), 0);
    EXPECT_EQ(Panels(f), P("Size on CD : 0 b", "No of sectors : 0", "Sectors left : 333000",
                           "No of directories : 0"));
    EXPECT_EQ(state.DirList.ListSectors, 0);
    EXPECT_TRUE(boxes.empty());
    // Remove and View without a selected row do nothing.
    state.TargetDir = "/keep";
    f.SpeedButton2->Click();
    f.SpeedButton3->Click();
    EXPECT_EQ(state.TargetDir, "/keep");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ChosenWindow, RowsShowNameSectorsAndBytesInSlotOrder) {
    Fill({{"/z/last", 3}, {"/a/first", 1048575}, {"/m/\xc3\xa9t\xc3\xa9", 0}});
    TForm4 f(nullptr, state);
    ASSERT_EQ(f.ListView1->ColumnCount(), 3);
    EXPECT_EQ(f.ListView1->ColumnCaption(0), QStringLiteral("Directory"));
    EXPECT_EQ(f.ListView1->ColumnCaption(1), QStringLiteral("Sectors on CD"));
    EXPECT_EQ(f.ListView1->ColumnCaption(2), QStringLiteral("Space needed on CD"));
    EXPECT_EQ(Captions(f), (QStringList{QStringLiteral("/z/last"), QStringLiteral("/a/first"),
                                        QString::fromUtf8("/m/\xc3\xa9t\xc3\xa9")}));
    EXPECT_EQ(f.ListView1->SubItem(0, 0), QStringLiteral("3"));
    EXPECT_EQ(f.ListView1->SubItem(0, 1), QStringLiteral("6144"));
    EXPECT_EQ(f.ListView1->SubItem(1, 1), QStringLiteral("2147481600"));
    EXPECT_EQ(f.ListView1->SubItem(2, 1), QStringLiteral("0"));
    EXPECT_EQ(Panels(f), P("Size on CD : 2147487744 b", "No of sectors : 1048578",
                           "Sectors left : -715578", "No of directories : 3"));
    EXPECT_EQ(state.DirList.ListSectors, 1048578);
}

TEST_F(ChosenWindow, FullListOpensWithoutErrorAndRemovingTheLastRowFreesSlot250) {
    std::vector<Entry> all;
    for (int i = 1; i <= MaxDirs; ++i)
        all.push_back({"/d/" + std::to_string(i), i});
    Fill(all);
    TForm4 f(nullptr, state);
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(f.ListView1->Count(), 250);
    EXPECT_EQ(f.ListView1->Caption(249), QStringLiteral("/d/250"));
    EXPECT_EQ(Panels(f), P("Size on CD : 64256000 b", "No of sectors : 31375",
                           "Sectors left : 301625", "No of directories : 250"));

    f.ListView1->SetSelected(249);
    f.SpeedButton2->Click();
    EXPECT_EQ(f.ListView1->Count(), 249);
    EXPECT_EQ(state.DirList[250], TDirEntry{});
    EXPECT_EQ(state.DirList[249].Name, "/d/249");
    EXPECT_EQ(Panels(f), P("Size on CD : 63744000 b", "No of sectors : 31125",
                           "Sectors left : 301875", "No of directories : 249"));
    EXPECT_EQ(f.ListView1->Selected(), -1) << "the removed row leaves no selection behind";
}

struct RemoveCase {
    const char* What;
    std::vector<Entry> Before;
    int Row;
    QStringList After;
    QStringList PanelsAfter;
};

TEST_F(ChosenWindow, RemoveShiftsTheRestAndRewritesThePanels) {
    const std::vector<RemoveCase> cases = {
        {"first of three",
         {{"/a", 10}, {"/b", 20}, {"/c", 30}},
         0,
         {QStringLiteral("/b"), QStringLiteral("/c")},
         P("Size on CD : 102400 b", "No of sectors : 50", "Sectors left : 332950",
           "No of directories : 2")},
        {"middle of three",
         {{"/a", 10}, {"/b", 20}, {"/c", 30}},
         1,
         {QStringLiteral("/a"), QStringLiteral("/c")},
         P("Size on CD : 81920 b", "No of sectors : 40", "Sectors left : 332960",
           "No of directories : 2")},
        {"last of three",
         {{"/a", 10}, {"/b", 20}, {"/c", 30}},
         2,
         {QStringLiteral("/a"), QStringLiteral("/b")},
         P("Size on CD : 61440 b", "No of sectors : 30", "Sectors left : 332970",
           "No of directories : 2")},
        {"the only row",
         {{"/only", 7}},
         0,
         {},
         P("Size on CD : 0 b", "No of sectors : 0", "Sectors left : 333000",
           "No of directories : 0")},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.What);
        ResetDirList(state.DirList);
        Fill(c.Before);
        TForm4 f(nullptr, state);
        f.ListView1->SetSelected(c.Row);
        const QString removed = f.ListView1->Caption(c.Row);
        f.SpeedButton2->Click();
        EXPECT_EQ(Captions(f), c.After);
        EXPECT_EQ(Panels(f), c.PanelsAfter);
        // A screen reader is told which folder went.
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.Announcer->AnnouncedCount() == 1; }, 3000));
        EXPECT_EQ(f.Announcer->LastAnnounced(), removed + " is removed from the directory list.");
        // The list itself: the remaining entries in slots 1.., the rest free.
        for (int i = 0; i < static_cast<int>(c.After.size()); ++i)
            EXPECT_EQ(QString::fromStdString(state.DirList[i + 1].Name), c.After[i]);
        EXPECT_TRUE(TDirList::IsFree(state.DirList[static_cast<int>(c.After.size()) + 1]));
        EXPECT_EQ(WalkLeadingRun(state.DirList).Total, state.DirList.ListSectors);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ChosenWindow, LoadedListWithAGapShowsTheLeadingRunAndRemoveCountsEverySlot) {
    const std::string gap = Start() + "/GAP.TVL";
    std::string file = "/a?10\r\n/b?20\r\n#?0\r\n/c?30\r\n";
    for (int i = 5; i <= MaxDirs; ++i)
        file += "#?0\r\n";
    test::WriteFile(gap, file);
    state.DirList = ReadListFile(gap);
    ASSERT_EQ(state.DirList.ListSectors, 60);

    TForm4 f(nullptr, state);
    EXPECT_EQ(Captions(f), (QStringList{QStringLiteral("/a"), QStringLiteral("/b")}));
    EXPECT_EQ(Panels(f), P("Size on CD : 61440 b", "No of sectors : 30", "Sectors left : 332970",
                           "No of directories : 2"));
    EXPECT_EQ(state.DirList.ListSectors, 30) << "the window stores the total of what it shows";

    f.ListView1->SetSelected(0);
    f.SpeedButton2->Click();
    EXPECT_EQ(Captions(f), QStringList{QStringLiteral("/b")});
    EXPECT_EQ(Panels(f), P("Size on CD : 102400 b", "No of sectors : 50", "Sectors left : 332950",
                           "No of directories : 2"));
    EXPECT_EQ(state.DirList[3].Name, "/c");
}

TEST_F(ChosenWindow, ByteFigureOverflowIsReportedAndTheWindowKeepsWhatItFilled) {
    constexpr Figure Huge = Figure{1} << 60; // its byte figure leaves the 64-bit range
    Fill({{"/ok", 5}, {"/huge", Huge}, {"/never", 1}});
    state.DirList.ListSectors = 123;
    TForm4 f(nullptr, state);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtReport);
    EXPECT_EQ(boxes[0].Title, QStringLiteral("Tolvane"));
    EXPECT_EQ(boxes[0].Text, QStringLiteral("Integer overflow."));
    EXPECT_EQ(Captions(f), QStringList{QStringLiteral("/ok")});
    EXPECT_EQ(Panels(f),
              P("Size on CD :", "No of sectors :", "Sectors left :", "No of directories :"));
    EXPECT_EQ(state.DirList.ListSectors, 123) << "the total is stored only after the last row";
    // The window still works.
    f.ListView1->SetSelected(0);
    f.SpeedButton3->Click();
    EXPECT_EQ(state.TargetDir, "/ok");
}

TEST_F(ChosenWindow, OverflowAfterARemovalKeepsThePanelsButTheListIsChanged) {
    constexpr Figure Huge = Figure{1} << 60;
    Fill({{"/a", 1}, {"#", 0}, {"/huge", Huge}});
    TForm4 f(nullptr, state);
    ASSERT_TRUE(boxes.empty());
    const QStringList before = Panels(f);
    f.ListView1->SetSelected(0);
    // Clicked as the user would, so the failure travels the way every handler's does.
    QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("Integer overflow."));
    EXPECT_EQ(Panels(f), before);
    EXPECT_EQ(f.ListView1->Count(), 0);
    EXPECT_EQ(state.DirList[2].Name, "/huge");
    EXPECT_EQ(state.DirList.ListSectors, Huge);
}

TEST_F(ChosenWindow, ViewSetsTargetDirAndTheWindowStaysOpenUntilExit) {
    Fill({{"/one", 1}, {"/two words/x", 2}});
    int result = -1;
    bool stillOpen = false;
    OnModal<TForm4>([&](TForm4& f) {
        f.ListView1->SetSelected(1);
        QTest::mouseClick(f.SpeedButton3, Qt::LeftButton);
        EXPECT_EQ(state.TargetDir, "/two words/x");
        stillOpen = f.isVisible();
        QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
    });
    result = OpenModal<TForm4>(nullptr, state);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(state.DirList[2].Name, "/two words/x") << "View changes no slot";
}

TEST_F(ChosenWindow, ViewOfANameHoldingANulByteIsRefusedAndMovesNothing) {
    // A hand-made list can hold such a slot; the part before the NUL is another folder.
    Fill({{"/one", 1}, {std::string("/tmp\0/junk", 10), 2}});
    state.TargetDir = "/one";
    OnModal<TForm4>([&](TForm4& f) {
        f.ListView1->SetSelected(1);
        QTest::mouseClick(f.SpeedButton3, Qt::LeftButton);
        QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
    });
    OpenModal<TForm4>(nullptr, state);
    EXPECT_EQ(state.TargetDir, "/one");
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("Invalid filename."));
}

TEST_F(ChosenWindow, HelpShowsTopic5OfTheHelpFileUnderBaseDir) {
    const std::vector<std::pair<std::string, QString>> cases = {
        {"/home/user/cd", QStringLiteral("/home/user/cd/TOLV.HLP")},
        {"/", QStringLiteral("/TOLV.HLP")},
    };
    for (const auto& [base, file] : cases) {
        state.BaseDir = base;
        help.clear();
        TForm4 f(nullptr, state);
        f.SpeedButton4->Click();
        ASSERT_EQ(help.size(), 1u);
        EXPECT_EQ(help[0].File, file);
        EXPECT_EQ(help[0].Topic, 5);
    }
}

TEST_F(ChosenWindow, ButtonsCarryHintsAndTheirOwnPictures) {
    TForm4 f(nullptr, state);
    const std::vector<std::pair<TSpeedButton*, const char*>> buttons = {
        {f.SpeedButton1, "Exit"},
        {f.SpeedButton2, "Remove directory"},
        {f.SpeedButton3, "View directory"},
        {f.SpeedButton4, "Help"}};
    int left = 8;
    for (const auto& [b, hint] : buttons) {
        EXPECT_EQ(b->Hint(), QLatin1String(hint));
        EXPECT_TRUE(b->HasPicture()) << hint;
        EXPECT_EQ(b->pos(), QPoint(left, 8)) << hint;
        left += 32;
    }
}

TEST_F(ChosenWindow, ListFollowsTheWindowSize) {
    TForm4 f(nullptr, state);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Outer size (frame included) -> list size; below 89 x 15 the list stays at 0.
    const std::vector<std::pair<QSize, QSize>> cases = {
        {QSize(535, 408), QSize(520, 319)},
        {QSize(435, 308), QSize(420, 219)},
        {QSize(100, 60), QSize(85, 0)},
    };
    for (const auto& [outer, list] : cases) {
        const QSize frame = f.frameGeometry().size() - f.size();
        f.resize(outer - frame);
        QCoreApplication::processEvents();
        ASSERT_EQ(f.frameGeometry().size(), outer);
        EXPECT_EQ(f.ListView1->size(), list) << outer.width() << "x" << outer.height();
        EXPECT_EQ(f.ListView1->pos(), QPoint(4, 40));
        EXPECT_EQ(f.StatusBar1->geometry().bottom(), f.height() - 1);
    }
}

// The panels keep their designed 150 pixels and grow to show their figures whole, at the
// desktop's font and at a larger one, set before the window opens or while it is open.
TEST_F(ChosenWindow, PanelsShowTheirLargestFiguresWholeAtEveryFont) {
    const QFont desktop = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(desktop); });
    QFont large = desktop;
    large.setPointSize(12);

    const auto expectWhole = [](const TForm4& f) {
        for (int i = 0; i < 4; ++i) {
            const QLabel* panel = f.StatusBar1->Panel(i);
            SCOPED_TRACE(panel->text().toStdString());
            EXPECT_GE(panel->width(), 150);
            EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()),
                      panel->contentsRect().width());
            const QRect inWindow(panel->mapTo(&f, QPoint(0, 0)), panel->size());
            EXPECT_TRUE(f.rect().contains(inWindow)) << "cut at the window's edge";
        }
    };
    const auto show = [](TForm4& f) {
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        QCoreApplication::processEvents();
    };

    {
        SCOPED_TRACE("short figures, desktop font: the designed widths");
        TForm4 f(nullptr, state);
        show(f);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(f.StatusBar1->Panel(i)->width(), 150) << i;
        expectWhole(f);
    }

    std::vector<Entry> all;
    Figure rest = 0;
    for (int i = 2; i <= MaxDirs; ++i) {
        all.push_back({"/d/" + std::to_string(i), i});
        rest += i;
    }
    all.insert(all.begin(), Entry{"/big", 4383239 - rest});
    Fill(all);
    const QStringList largest = P("Size on CD : 8976873472 b", "No of sectors : 4383239",
                                  "Sectors left : -4050239", "No of directories : 250");
    for (const QFont& font : {desktop, large}) {
        SCOPED_TRACE(font.toString().toStdString());
        QApplication::setFont(font);
        TForm4 f(nullptr, state);
        show(f);
        EXPECT_EQ(Panels(f), largest);
        expectWhole(f);
    }
    {
        SCOPED_TRACE("the font grows while the window is open");
        QApplication::setFont(desktop);
        TForm4 f(nullptr, state);
        show(f);
        QApplication::setFont(large);
        QCoreApplication::processEvents();
        ASSERT_EQ(f.StatusBar1->Panel(0)->font().pointSize(), 12);
        expectWhole(f);
    }
}

} // namespace
} // namespace tolvane
