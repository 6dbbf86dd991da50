// The fill gauge, and the main window's gauge of the list total after its status panels: it
// follows every command that changes the list, turns red past the disc, and says the percentage.

#include <QImage>

#include "tests/image_window/plan_fixture.h"
#include "tests/support/temp_dir.h"
#include "toolkit/fill_gauge.h"
#include "windows/Unit4.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

TEST(FillGauge, PercentAndColours) {
    EXPECT_EQ(FillPercentText(3, 135000), "0.0 %");
    EXPECT_EQ(FillPercentText(67500, 135000), "50.0 %");
    EXPECT_EQ(FillPercentText(134999, 135000), "99.9 %") << "rounded down: full only when full";
    EXPECT_EQ(FillPercentText(135001, 135000), "100.0 %");
    EXPECT_EQ(FillPercentText(1, 0), "");

    TFillGauge g(nullptr, "Half");
    g.resize(200, 16);
    g.SetFigures(500, 1000);
    EXPECT_EQ(test::PixelAt(g, 0.25), TFillGauge::UsedColour);
    EXPECT_EQ(test::PixelAt(g, 0.75), TFillGauge::LeftColour);
    EXPECT_EQ(g.toolTip(), "Half: 50.0 % of the disc (500 of 1000 sectors)");
    g.SetFigures(1001, 1000);
    EXPECT_TRUE(g.Over());
    EXPECT_EQ(test::PixelAt(g, 0.75), TFillGauge::OverColour);
    EXPECT_EQ(g.toolTip(), "Half: 100.1 % of the disc (1001 of 1000 sectors, 1 too many)");
    g.Clear("counting...");
    EXPECT_FALSE(g.Known());
    EXPECT_EQ(test::PixelAt(g, 0.25), TFillGauge::LeftColour);
    EXPECT_EQ(g.toolTip(), "Half: counting...");
}

class MainGauge : public test::PlanTest {};

TEST_F(MainGauge, FollowsTheListTotalAndTurnsRedPastTheDisc) {
    const std::string small = base + "/small";
    const std::string big = base + "/big";
    MakeFile(small + "/a", 3000); // 2 sectors
    fs::create_directory(big);
    test::MakeSparseFile(big + "/disc.raw", std::int64_t{800} << 20); // 409600 sectors
    Start();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    TFillGauge& g = *main->Gauge1;
    EXPECT_EQ(g.toolTip(), "List total: 0.0 % of the disc (0 of 333000 sectors)");
    EXPECT_GT(g.geometry().left(), main->StatusBar1->PanelGeometry(3).right())
        << "after the four panels";

    Add(small);
    EXPECT_EQ(g.Used(), 2);
    EXPECT_FALSE(g.Over());
    EXPECT_EQ(test::PixelAt(g, 0.5), TFillGauge::LeftColour);

    Add(big);
    EXPECT_TRUE(g.Over());
    EXPECT_EQ(g.toolTip(),
              "List total: 123.0 % of the disc (409602 of 333000 sectors, 76602 too many)");
    EXPECT_EQ(test::PixelAt(g, 0.15), TFillGauge::OverColour);
    EXPECT_EQ(test::PixelAt(g, 0.85), TFillGauge::OverColour);

    // Removed in the chosen-directories window: the gauge follows while it is still open.
    bool followed = false;
    onModal = [&](TForm& f) {
        auto& chosen = dynamic_cast<TForm4&>(f);
        chosen.ListView1->SetSelected(1);
        chosen.SpeedButton2->Click();
        followed = QTest::qWaitFor([&] { return !g.Over(); }, 2000);
        chosen.SpeedButton1->Click();
    };
    main->SpeedButton2->Click();
    EXPECT_TRUE(followed);
    EXPECT_EQ(g.Used(), 2);

    // A shorter disc, set in the settings.
    state.Settings.CdMinutes = 30;
    main->SpeedButton11->Click();
    EXPECT_EQ(g.Capacity(), 135000);

    answer = [](const MessageRecord&) { return mrYes; };
    main->SpeedButton10->Click(); // Empty
    EXPECT_EQ(g.Used(), 0);
    EXPECT_EQ(g.toolTip(), "List total: 0.0 % of the disc (0 of 135000 sectors)");
}

} // namespace
} // namespace tolvane
