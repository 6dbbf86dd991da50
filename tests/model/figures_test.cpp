// Sector arithmetic, checked 64-bit figures and the texts that show them.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "model/figures.h"
#include "model/media.h"
#include "model/status_texts.h"

namespace tolvane {
namespace {

constexpr Figure Max = std::numeric_limits<Figure>::max();
constexpr Figure Min = std::numeric_limits<Figure>::min();
constexpr Figure Two52 = Figure{1} << 52; // the first sector count whose bytes leave the range

// nullopt: the call must throw IntegerOverflow.
using Expected = std::optional<Figure>;

struct Case {
    const char* what;
    std::function<Figure()> call;
    Expected result;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class FigureCase : public testing::TestWithParam<Case> {};

TEST_P(FigureCase, GivesItsResultOrOverflows) {
    const Case& c = GetParam();
    if (c.result) {
        EXPECT_EQ(c.call(), *c.result) << c.what;
    } else {
        EXPECT_THROW(c.call(), IntegerOverflow) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    SectorsForSize, FigureCase,
    testing::Values(Case{"0 bytes", [] { return SectorsForSize(0); }, 0},
                    Case{"1 byte", [] { return SectorsForSize(1); }, 1},
                    Case{"2047", [] { return SectorsForSize(2047); }, 1},
                    Case{"2048", [] { return SectorsForSize(2048); }, 1},
                    Case{"2049", [] { return SectorsForSize(2049); }, 2},
                    Case{"4096", [] { return SectorsForSize(4096); }, 2},
                    Case{"4097", [] { return SectorsForSize(4097); }, 3},
                    Case{"32-bit top", [] { return SectorsForSize(2147483647); }, 1048576},
                    Case{"3 GiB", [] { return SectorsForSize(3221225472); }, 1572864},
                    Case{"64-bit top", [] { return SectorsForSize(Max); }, Two52},
                    Case{"-1", [] { return SectorsForSize(-1); }, 0},
                    Case{"-2048", [] { return SectorsForSize(-2048); }, -1},
                    Case{"-2049", [] { return SectorsForSize(-2049); }, -1},
                    Case{"64-bit bottom", [] { return SectorsForSize(Min); }, -Two52}));

INSTANTIATE_TEST_SUITE_P(
    CapacitySectors, FigureCase,
    testing::Values(
        Case{"74 minutes", [] { return CapacitySectors(74); }, 333000},
        Case{"80 minutes", [] { return CapacitySectors(80); }, 360000},
        Case{"30 minutes", [] { return CapacitySectors(30); }, 135000},
        Case{"0 minutes", [] { return CapacitySectors(0); }, 0},
        Case{"negative", [] { return CapacitySectors(-1); }, -4500},
        Case{"old 32-bit top", [] { return CapacitySectors(477218); }, 2147481000},
        Case{"past the old 32-bit top", [] { return CapacitySectors(477219); }, 2147485500},
        Case{"largest", [] { return CapacitySectors(2049638230412172); }, 9223372036854774000},
        Case{"one more", [] { return CapacitySectors(2049638230412173); }, std::nullopt},
        Case{"smallest", [] { return CapacitySectors(-2049638230412172); }, -9223372036854774000},
        Case{"one less", [] { return CapacitySectors(-2049638230412173); }, std::nullopt},
        Case{"minutes * 60 itself overflows", [] { return CapacitySectors(Max / 59); },
             std::nullopt}));

INSTANTIATE_TEST_SUITE_P(
    SectorsLeft, FigureCase,
    testing::Values(
        Case{"empty list", [] { return SectorsLeft(74, 0); }, 333000},
        Case{"one over", [] { return SectorsLeft(74, 333001); }, -1},
        Case{"negative list total", [] { return SectorsLeft(74, -5); }, 333005},
        Case{"difference at the top", [] { return SectorsLeft(0, Min + 1); }, Max},
        Case{"difference past the top", [] { return SectorsLeft(0, Min); }, std::nullopt},
        Case{"difference past the bottom", [] { return SectorsLeft(-1, Max); }, std::nullopt},
        Case{"capacity overflows first", [] { return SectorsLeft(2049638230412173, 0); },
             std::nullopt}));

INSTANTIATE_TEST_SUITE_P(
    SectorBytes, FigureCase,
    testing::Values(Case{"0", [] { return SectorBytes(0); }, 0},
                    Case{"1", [] { return SectorBytes(1); }, 2048},
                    Case{"-1", [] { return SectorBytes(-1); }, -2048},
                    Case{"old 32-bit top", [] { return SectorBytes(1048575); }, 2147481600},
                    Case{"2 GiB", [] { return SectorBytes(1048576); }, 2147483648},
                    Case{"largest", [] { return SectorBytes(Two52 - 1); }, Max - 2047},
                    Case{"one more", [] { return SectorBytes(Two52); }, std::nullopt},
                    Case{"smallest", [] { return SectorBytes(-Two52); }, Min},
                    Case{"one less", [] { return SectorBytes(-Two52 - 1); }, std::nullopt}));

INSTANTIATE_TEST_SUITE_P(
    CheckedArithmetic, FigureCase,
    testing::Values(Case{"add to the top", [] { return CheckedAdd(Max - 1, 1); }, Max},
                    Case{"add past the top", [] { return CheckedAdd(Max, 1); }, std::nullopt},
                    Case{"add past the bottom", [] { return CheckedAdd(Min, -1); }, std::nullopt},
                    Case{"add both ends", [] { return CheckedAdd(Max, Min); }, -1},
                    Case{"sub to the bottom", [] { return CheckedSub(Min + 1, 1); }, Min},
                    Case{"sub past the bottom", [] { return CheckedSub(Min, 1); }, std::nullopt},
                    Case{"sub the bottom from 0", [] { return CheckedSub(0, Min); }, std::nullopt},
                    Case{"sub the bottom from -1", [] { return CheckedSub(-1, Min); }, Max},
                    Case{"mul to the bottom", [] { return CheckedMul(Min / 2, 2); }, Min},
                    Case{"mul the bottom by -1", [] { return CheckedMul(Min, -1); }, std::nullopt},
                    Case{"mul past the top", [] { return CheckedMul(Max / 2 + 1, 2); },
                         std::nullopt}));

TEST(IntegerOverflow, CarriesTheReportText) {
    try {
        CheckedAdd(Max, 1);
        FAIL() << "no IntegerOverflow";
    } catch (const IntegerOverflow& e) {
        EXPECT_STREQ(e.what(), "Integer overflow");
    }
}

struct TextCase {
    std::function<std::string()> make;
    std::string text;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class StatusText : public testing::TestWithParam<TextCase> {};

TEST_P(StatusText, IsExact) {
    EXPECT_EQ(GetParam().make(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Figures, StatusText,
    testing::Values(
        TextCase{[] { return NumberText(0); }, "0"}, TextCase{[] { return NumberText(-1); }, "-1"},
        TextCase{[] { return NumberText(1000000); }, "1000000"},
        TextCase{[] { return NumberText(Min); }, "-9223372036854775808"},
        TextCase{[] { return TotalSelectionText(0); }, "Total selection : 0 sect"},
        TextCase{[] { return TotalSelectionText(-7); }, "Total selection : -7 sect"},
        // a folder of three files of 1, 2048 and 2049 bytes
        TextCase{[] {
                     return FolderSectorsText(SectorsForSize(1) + SectorsForSize(2048) +
                                              SectorsForSize(2049));
                 },
                 "No of 2048 b sectors  needed : 4"},
        TextCase{[] { return FileCountText(3); }, "No of files : 3"},
        TextCase{[] { return SectorsLeftText(74, 0); }, "No of sectors left : 333000"},
        TextCase{[] { return SectorsLeftText(74, 333001); }, "No of sectors left : -1"},
        TextCase{[] { return SizeOnCdText(1); }, "Size on CD : 2048 b"},
        TextCase{[] { return SizeOnCdText(1048576); }, "Size on CD : 2147483648 b"},
        TextCase{[] { return ListSectorsText(333000); }, "No of sectors : 333000"},
        TextCase{[] { return ListSectorsLeftText(80, 1); }, "Sectors left : 359999"},
        TextCase{[] { return DirectoryCountText(250); }, "No of directories : 250"},
        TextCase{[] { return AcceptMoreText(5); }, "Tolvane will accept 5 more directories"},
        TextCase{[] { return AcceptMoreText(0); }, "Tolvane will accept 0 more directories"}));

TEST(StatusText, FailsWhereItsFigureOverflows) {
    EXPECT_THROW(SectorsLeftText(74, Min), IntegerOverflow);
    EXPECT_THROW(ListSectorsLeftText(2049638230412173, 0), IntegerOverflow);
    EXPECT_THROW(SizeOnCdText(Two52), IntegerOverflow);
}

TEST(StatusText, DesignTextsBeforeTheFirstUpdate) {
    EXPECT_EQ(MainPanelDesignTexts[0], "Total selection :");
    EXPECT_EQ(MainPanelDesignTexts[1], "No of 2048 b sectors :");
    EXPECT_EQ(MainPanelDesignTexts[2], "No of sectors left :");
    EXPECT_EQ(MainPanelDesignTexts[3], "No of files :");
    EXPECT_EQ(ListPanelDesignTexts[0], "Size on CD :");
    EXPECT_EQ(ListPanelDesignTexts[1], "No of sectors :");
    EXPECT_EQ(ListPanelDesignTexts[2], "Sectors left :");
    EXPECT_EQ(ListPanelDesignTexts[3], "No of directories :");
}

TEST(Media, KeysAndCapacities) {
    struct MediumCase {
        std::string_view Key;
        Figure Capacity;
    };
    const MediumCase cases[] = {{"cd", 74 * 60 * 75}, {"cd80", 360000},      {"dvd-r", 2298496},
                                {"dvd+r", 2295104},   {"dvd-r-dl", 4171712}, {"dvd+r-dl", 4173824},
                                {"bd-r", 12219392},   {"bd-r-dl", 24438784}};
    for (const MediumCase& c : cases) {
        const std::optional<MediumInfo> info = FixedMediumByKey(c.Key);
        ASSERT_TRUE(info) << c.Key;
        Medium medium;
        medium.Kind = info->Kind;
        EXPECT_EQ(medium.Capacity(74), c.Capacity) << c.Key;
    }
    EXPECT_EQ(Medium().Capacity(30), 135000);
    EXPECT_EQ((Medium{MediumKind::Drive, 1234, "stdio:/tmp/blank"}.Capacity(74)), 1234);
    for (const std::string_view bad : {"", "CD", "dvd", "dvd+r ", "drive"})
        EXPECT_FALSE(FixedMediumByKey(bad)) << bad;
}

} // namespace
} // namespace tolvane
