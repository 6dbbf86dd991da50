// The fill gauge, and the main window's image fill in the free corner of its menu bar: seen at
// the designed size without moving a designed control, it follows the plan's image against the
// chosen medium, turns red past it, says "counting..." while a count runs, and tells a screen
// reader only what changed.

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QImage>
#include <QMenuBar>
#include <QPalette>
#include <QSignalSpy>

#include "model/list_file.h"
#include "tests/image_window/plan_fixture.h"
#include "tests/support/temp_dir.h"
#include "toolkit/announcer.h"
#include "toolkit/fill_gauge.h"
#include "windows/DiscImage.h"
#include "windows/Unit4.h"
#include "windows/Unit7.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

TEST(FillGauge, PercentTooltipValueAndColours) {
    EXPECT_EQ(FillPercentText(3, 135000), "0.0 %");
    EXPECT_EQ(FillPercentText(67500, 135000), "50.0 %");
    EXPECT_EQ(FillPercentText(134999, 135000), "99.9 %") << "rounded down: full only when full";
    EXPECT_EQ(FillPercentText(135001, 135000), "100.0 %");
    EXPECT_EQ(FillPercentText(1, 0), "");

    TFillGauge g(nullptr, "Half");
    g.resize(200, 16);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&g);
    ASSERT_NE(a, nullptr);
    QAccessibleValueInterface* value = a->valueInterface();
    ASSERT_NE(value, nullptr);
    struct Case {
        Figure Used, Capacity;
        QString Tip;
        qlonglong Value; // never past the maximum
        QString Text;    // the true percentage
        QColor At25, At75;
    };
    const QColor left = g.LeftColour();
    const std::vector<Case> cases = {
        {500, 1000, "Half: 50.0 % of the disc (500 of 1000 sectors, 500 left)", 500, "50.0 %",
         TFillGauge::UsedColour, left},
        {1001, 1000, "Half: 100.1 % of the disc (1001 of 1000 sectors, 1 too many)", 1000,
         "100.1 %", TFillGauge::OverColour, TFillGauge::OverColour},
        {409602, 333000, "Half: 123.0 % of the disc (409602 of 333000 sectors, 76602 too many)",
         333000, "123.0 %", TFillGauge::OverColour, TFillGauge::OverColour},
        {1000, 1000, "Half: 100.0 % of the disc (1000 of 1000 sectors, 0 left)", 1000, "100.0 %",
         TFillGauge::UsedColour, TFillGauge::UsedColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Tip.toStdString());
        g.SetFigures(c.Used, c.Capacity);
        EXPECT_EQ(g.toolTip(), c.Tip);
        EXPECT_EQ(a->text(QAccessible::Description), c.Tip);
        EXPECT_EQ(value->currentValue().toLongLong(), c.Value);
        EXPECT_EQ(value->maximumValue().toLongLong(), c.Capacity);
        EXPECT_EQ(a->text(QAccessible::Value), c.Text);
        EXPECT_EQ(test::PixelAt(g, 0.25), c.At25);
        EXPECT_EQ(test::PixelAt(g, 0.75), c.At75);
    }
    g.Clear("counting...");
    EXPECT_FALSE(g.Known());
    EXPECT_EQ(test::PixelAt(g, 0.25), left);
    EXPECT_EQ(g.toolTip(), "Half: counting...");
    EXPECT_EQ(a->text(QAccessible::Value), "counting...");
    EXPECT_FALSE(value->currentValue().isValid());

    // A dark palette: the part left is dark too.
    QPalette dark = g.palette();
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    g.setPalette(dark);
    g.SetFigures(100, 1000);
    EXPECT_EQ(test::PixelAt(g, 0.75), QColor(0x20, 0x20, 0x20));
}

TEST(FillGauge, TellsAScreenReaderOnlyWhatChanged) {
    // Each change is told with its events at once, and signalled: the signal counts them.
    TFillGauge g(nullptr, "Disc image");
    QSignalSpy told(&g, &TFillGauge::FigureChanged);
    g.SetFigures(10, 100);
    for (int i = 0; i < 5; ++i)
        g.SetFigures(10, 100);
    EXPECT_EQ(told.count(), 1) << "the same figure again tells nothing";
    g.SetFigures(11, 100);
    EXPECT_EQ(told.count(), 2);
    g.Clear("counting...");
    g.Clear("counting...");
    EXPECT_EQ(told.count(), 3);
}

class MainFill : public test::PlanTest {
protected:
    // Waits until the fill shows a figure of the plan or why it has none, not "counting...".
    bool Counted() {
        return QTest::qWaitFor([&] { return main->ImageFill->Text() != "counting..."; }, 10000);
    }
};

TEST_F(MainFill, SeenAtTheDesignedSizeAndFollowsTheImageAgainstTheMedium) {
    const std::string small = base + "/small";
    const std::string big = base + "/big";
    MakeFile(small + "/a", 3000);
    fs::create_directory(big);
    test::MakeSparseFile(big + "/disc.raw", std::int64_t{800} << 20); // 409600 sectors
    Start();
    main->setWindowState(Qt::WindowNoState);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    main->resize(TForm1::DesignedWidth, TForm1::DesignedHeight);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->width() == TForm1::DesignedWidth; }));
    EXPECT_EQ(main->MainMenu1->width(), TForm1::DesignedWidth);
    TFillGauge& g = *main->ImageFill;

    // Inside the window at its designed size, clear of every menu entry and designed control.
    const QRect fill(g.mapTo(main.get(), QPoint(0, 0)), g.size());
    EXPECT_TRUE(g.isVisible());
    EXPECT_TRUE(main->rect().contains(fill)) << fill.x() << "+" << fill.width();
    for (QAction* entry : main->MainMenu1->actions()) {
        if (entry->isVisible()) {
            EXPECT_FALSE(main->MainMenu1->actionGeometry(entry).intersects(g.geometry()));
        }
    }
    QMenuBar plain; // the same entries without the fill: the bar is no taller for it
    for (QAction* entry : main->MainMenu1->actions())
        plain.addAction(entry->text())->setVisible(entry->isVisible());
    EXPECT_EQ(main->MainMenu1->height(), plain.sizeHint().height());
    EXPECT_EQ(main->ListView1->pos(), QPoint(TForm1::ListLeft, TForm1::ListTop));
    EXPECT_EQ(main->SpeedButton1->pos(), QPoint(8, 3));
    EXPECT_EQ(main->DiscImageButton->pos(), QPoint(472, 3));

    // Its words whole, their ascenders and descenders too.
    const auto expectWhole = [&] {
        SCOPED_TRACE(g.Text().toStdString());
        QCoreApplication::processEvents();
        EXPECT_LE(g.fontMetrics().horizontalAdvance(g.Text()), g.width());
        EXPECT_LE(g.fontMetrics().height(), g.height());
        EXPECT_TRUE(main->rect().contains(QRect(g.mapTo(main.get(), QPoint(0, 0)), g.size())));
    };
    EXPECT_TRUE(Counted());
    EXPECT_TRUE(g.Known()) << "nothing planned fills nothing";
    EXPECT_EQ(g.Text(), "0.0 %");
    EXPECT_EQ(g.Used(), 0);
    expectWhole();
    const std::string broken = base + "/broken";
    fs::create_directory(broken);
    MakeFile(broken + "/two\nlines", 10);
    Add(broken);
    ASSERT_TRUE(Counted());
    EXPECT_EQ(g.Text(), "cannot be written");
    EXPECT_EQ(g.toolTip(), "Disc image: no tool can write this plan");
    expectWhole();
    ResetDirList(state.DirList);
    Add(small);
    EXPECT_EQ(g.Text(), "counting...");
    EXPECT_EQ(g.toolTip(), "Disc image: counting...");
    ASSERT_TRUE(Counted());
    ASSERT_TRUE(g.Known());
    const Figure smallImage = g.Used();
    EXPECT_GT(smallImage, 2) << "the image, not the list total";
    EXPECT_EQ(g.Capacity(), 333000);
    EXPECT_FALSE(g.Over());
    EXPECT_EQ(test::PixelAt(g, 0.85), g.LeftColour());
    EXPECT_EQ(main->StatusBar1->PanelText(0).toStdString().find(std::to_string(smallImage)),
              std::string::npos)
        << "the designed panel keeps the list total";

    Add(big);
    ASSERT_TRUE(Counted());
    EXPECT_TRUE(g.Over());
    EXPECT_TRUE(
        g.toolTip().endsWith(QString(" of 333000 sectors, %1 too many)").arg(g.Used() - 333000)));
    EXPECT_EQ(test::PixelAt(g, 0.1), TFillGauge::OverColour);
    EXPECT_EQ(test::PixelAt(g, 0.9), TFillGauge::OverColour);

    // Another medium, chosen in the disc image window.
    main->DiscImageButton->Click();
    ASSERT_NE(main->DiscImageWindow, nullptr);
    state.ChosenMedium.Kind = MediumKind::DvdPlusR;
    Q_EMIT main->DiscImageWindow->MediumChanged();
    EXPECT_EQ(g.Capacity(), 2295104);
    EXPECT_FALSE(g.Over());
    EXPECT_EQ(main->DiscImageWindow->LineText(TDiscImageForm::DiscSectorsLine),
              "Disc sectors : 2295104");
    EXPECT_EQ(main->DiscImageWindow->Gauge->Capacity(), 2295104);
    EXPECT_TRUE(main->StatusBar1->PanelText(2).contains(
        QString::number(333000 - state.DirList.ListSectors)))
        << "the designed sectors left keep the settings' CD";

    // Removed in the chosen-directories window: the fill follows while it is still open.
    bool followed = false;
    onModal = [&](TForm& f) {
        auto& chosen = dynamic_cast<TForm4&>(f);
        chosen.ListView1->SetSelected(1);
        chosen.SpeedButton2->Click();
        followed = QTest::qWaitFor([&] { return g.Known() && g.Used() == smallImage; }, 5000);
        chosen.SpeedButton1->Click();
    };
    main->SpeedButton2->Click();
    EXPECT_TRUE(followed);
}

// The image figure is told when the count after Load and after Empty ends, as after Add.
TEST_F(MainFill, TheImageFigureIsToldAfterLoadAndEmpty) {
    MakeFile(base + "/a/one", 3000);
    MakeFile(base + "/b/one", 300000);
    Start();
    QStringList told;
    QObject::connect(main->FillAnnouncer, &TAnnouncer::Told,
                     [&](const QString& text) { told << text; });
    const auto toldNow = [&] {
        const QString now = main->ImageFill->Description();
        return QTest::qWaitFor([&] { return told.contains(now); }, 5000);
    };

    Add(base + "/a");
    ASSERT_TRUE(Counted());
    EXPECT_TRUE(toldNow()) << told.join('|').toStdString();
    TDirList saved;
    ResetDirList(saved);
    saved[1] = TDirEntry{base + "/b", 147};
    saved.ListSectors = 147;
    WriteListFile(state.BaseDir + "/DATA/B.TVL", saved);
    onModal = [&](TForm& f) {
        auto& load = dynamic_cast<TForm7&>(f);
        load.Edit1->setText("B");
        load.BitBtn1->click();
    };
    main->SpeedButton3->Click();
    onModal = {};
    ASSERT_EQ(state.DirList[1].Name, base + "/b");
    ASSERT_TRUE(Counted());
    EXPECT_TRUE(main->ImageFill->Known());
    EXPECT_TRUE(toldNow()) << told.join('|').toStdString();

    answer = [](const MessageRecord&) { return mrYes; };
    main->SpeedButton10->Click();
    ASSERT_TRUE(Counted());
    EXPECT_TRUE(toldNow()) << main->ImageFill->Description().toStdString() << " told "
                           << told.join('|').toStdString();
}

TEST_F(MainFill, AnIdleWindowTellsAScreenReaderNothing) {
    MakeFile(base + "/a/one", 3000);
    Start();
    Add(base + "/a");
    ASSERT_TRUE(Counted());
    bool waited = false;
    int told = -1;
    onModal = [&](TForm&) {
        QTest::qWait(700); // the follow timer's first ticks
        QSignalSpy fill(main->ImageFill, &TFillGauge::FigureChanged);
        const int announced =
            main->Announcer->AnnouncedCount() + main->FillAnnouncer->AnnouncedCount();
        QTest::qWait(3000); // six ticks of the follow timer, nothing changing
        told = static_cast<int>(fill.count()) + main->Announcer->AnnouncedCount() +
               main->FillAnnouncer->AnnouncedCount() - announced;
        waited = true;
    };
    main->SpeedButton2->Click();
    EXPECT_TRUE(waited);
    EXPECT_EQ(told, 0);
}

} // namespace
} // namespace tolvane
