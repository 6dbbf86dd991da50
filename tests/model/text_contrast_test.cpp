// When a text colour is readable on its background.

#include <gtest/gtest.h>

#include "model/text_contrast.h"

namespace tolvane {
namespace {

constexpr Rgb Black{0, 0, 0}, White{255, 255, 255}, Red{255, 0, 0}, Purple{128, 0, 128},
    Light{239, 239, 239}, Dark{53, 53, 53}, MidGrey{96, 96, 96};

TEST(TextContrast, RatiosOfKnownPairs) {
    EXPECT_DOUBLE_EQ(ContrastRatio(Black, White), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(White, Black), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(Dark, Dark), 1.0);
    EXPECT_NEAR(ContrastRatio(Red, White), 4.00, 0.005);
    EXPECT_NEAR(ContrastRatio(Red, Light), 3.48, 0.005);
    EXPECT_NEAR(ContrastRatio(Red, Dark), 3.07, 0.005);
    EXPECT_NEAR(ContrastRatio(Purple, Dark), 1.30, 0.005);
    // The darkest channels follow the straight part of the curve.
    EXPECT_NEAR(ContrastRatio(Rgb{10, 10, 10}, Black), 1.06, 0.005);
}

TEST(TextContrast, ReadableAtTheMinimumForItsSize) {
    struct Case {
        Rgb text, background;
        bool large, readable;
    };
    const Case cases[] = {
        {Red, Light, true, true},     {Red, Light, false, false},     {Red, White, false, false},
        {Red, Dark, true, true},      {Red, MidGrey, true, false},    {Purple, Light, false, true},
        {Purple, Dark, false, false}, {Black, Light, false, true},    {Black, Dark, false, false},
        {Black, MidGrey, true, true}, {Black, MidGrey, false, false}, {White, MidGrey, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadableText(c.text, c.background, c.large), c.readable)
            << ContrastRatio(c.text, c.background) << (c.large ? " large" : "");
}

TEST(TextContrast, LargeFrom18PointsOr14PointsBold) {
    EXPECT_FALSE(LargeText(23, false));
    EXPECT_TRUE(LargeText(24, false));
    EXPECT_FALSE(LargeText(18, true));
    EXPECT_TRUE(LargeText(19, true));
    EXPECT_TRUE(LargeText(29, false));
}

} // namespace
} // namespace tolvane
