#include "model/text_to_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace tolvane {
namespace {

constexpr Figure Max64 = std::numeric_limits<Figure>::max();
constexpr Figure Min64 = std::numeric_limits<Figure>::min();

struct Case {
    std::string text;
    Figure expected;
};

void ExpectAll(std::initializer_list<Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(TextToNumber(c.text), c.expected) << "text \"" << c.text << "\"";
}

TEST(TextToNumber, WholeTexts) {
    ExpectAll({
        {"", 0},
        {"0", 0},
        {"42", 42},
        {"  42", 42},
        {"+42", 42},
        {"-42", -42},
        {"  -42", -42},
        {"0750", 750},
        {"-0", 0},
        {"$1F", 31},
        {"$1f", 31},
        {"$ff", 255},
        {"$0", 0},
        {"3000", 3000},
    });
}

TEST(TextToNumber, StopsAtTheFirstBadCharacterAndDropsTheSign) {
    ExpectAll({
        {"42 ", 42},
        {"4x2", 4},
        {"-42x", 42},
        {"+42x", 42},
        {"80x", 80},
        {"abc", 0},
        {"-", 0},
        {"+", 0},
        {"$", 0},
        {"   ", 0},
        {"--42", 0},
        {"+-42", 0},
        {"- 42", 0},
        {"$-5", 0},
        {"-$5", 0},
        {"$1G", 1},
        {"1F", 1},
        {"4.5", 4},
        {"\t42", 0},
        {std::string("4\0"
                     "2",
                     3),
         4},
        {"\xff"
         "42",
         0},
    });
}

TEST(TextToNumber, SixtyFourBitEdges) {
    ExpectAll({
        {"9223372036854775807", Max64},
        {"-9223372036854775807", -Max64},
        {"-9223372036854775808", Min64},
        {"00000000000000000000009223372036854775807", Max64},
        {"$7FFFFFFFFFFFFFFF", Max64},
        // One digit more stops before that digit, as a bad character would: no sign.
        {"9223372036854775808", 922337203685477580},
        {"92233720368547758070", Max64},
        {"-92233720368547758070", Max64},
        {"-9223372036854775809", 922337203685477580},
        // The most negative figure exists only as a whole text.
        {"-9223372036854775808x", 922337203685477580},
        {"-92233720368547758080", 922337203685477580},
        {"99999999999999999999", 999999999999999999},
        {"$8000000000000000", 0x800000000000000},
        {"$FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFF},
        {"-$8000000000000000", 0},
        {"1234567890123", 1234567890123},
    });
}

} // namespace
} // namespace tolvane
