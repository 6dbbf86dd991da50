// The chosen medium in the settings file: its own section, written as the profile functions
// write, the designed keys and every other byte left as they were; a value made by hand that
// names no medium reads as the settings' CD.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/media.h"
#include "model/settings.h"
#include "tests/support/mounts.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(ChosenMedium, WritingKeepsTheDesignedKeysByteForByte) {
    TempDir dir;
    const std::string path = dir / "TOLVANE.INI";
    // Designed keys as a user may have left them: odd case, blanks, quotes, CR LF, a comment.
    const std::string designed = "; mine\r\n[filer]\r\n  Antal = \"750\" \r\n\r\n[CD]\r\nTid=80\r\n"
                                 "[Lista]\r\nLika=Ja";
    WriteFile(path, designed);
    TSettings before;
    LoadSettings(path, before);

    Medium dvd;
    dvd.Kind = MediumKind::DvdPlusR;
    WriteChosenMedium(path, dvd);
    EXPECT_EQ(ReadFile(path), designed + "\n[Disc]\nMedium=dvd+r\n");
    Medium bd;
    bd.Kind = MediumKind::BdRDl;
    WriteChosenMedium(path, bd); // replaced in place
    EXPECT_EQ(ReadFile(path), designed + "\n[Disc]\nMedium=bd-r-dl\n");
    EXPECT_EQ(ReadChosenMedium(path).Kind, MediumKind::BdRDl);

    TSettings after;
    LoadSettings(path, after);
    EXPECT_EQ(after.MaxFiles, before.MaxFiles);
    EXPECT_EQ(after.CdMinutes, 80);
    EXPECT_TRUE(after.AcceptSameDir);

    // Back to the settings' CD; a drive's blank is not kept.
    Medium cd;
    WriteChosenMedium(path, cd);
    EXPECT_EQ(ReadFile(path), designed + "\n[Disc]\nMedium=cd\n");
    Medium drive;
    drive.Kind = MediumKind::Drive;
    drive.DriveSectors = 1000;
    WriteChosenMedium(path, drive);
    EXPECT_EQ(ReadFile(path), designed + "\n[Disc]\nMedium=cd\n");
}

TEST(ChosenMedium, ReadsEveryKeyAndAnythingElseAsTheSettingsCd) {
    TempDir dir;
    const std::string path = dir / "TOLVANE.INI";
    EXPECT_EQ(ReadChosenMedium(path).Kind, MediumKind::SettingsCd); // no file
    EXPECT_FALSE(test::FileExists(path));
    for (const MediumInfo& m : FixedMedia) {
        Medium chosen;
        chosen.Kind = m.Kind;
        WriteChosenMedium(path, chosen);
        EXPECT_EQ(ReadChosenMedium(path).Kind, m.Kind) << m.Key;
    }
    struct Case {
        std::string file;
        MediumKind read;
    };
    const std::vector<Case> cases = {
        {"[Disc]\nMedium=dvd-r\n", MediumKind::DvdMinusR},
        {"[ disc ]\r\nMEDIUM = \"cd80\"\r\n", MediumKind::Cd80}, // the profile rules
        {"[Disc]\nMedium=DVD+R\n", MediumKind::SettingsCd},      // keys are small letters
        {"[Disc]\nMedium=dvd\n", MediumKind::SettingsCd},
        {"[Disc]\nMedium=\n", MediumKind::SettingsCd},
        {"[Disc]\nMedium=dvd+r-dl-and-then-some-more\n", MediumKind::SettingsCd},
        {"[Disc]\nMedium=drive\n", MediumKind::SettingsCd},
        {"[CD]\nMedium=bd-r\n", MediumKind::SettingsCd}, // another section's key
        {"[Disc]\nMedium=bd-r\n[Disc]\nMedium=dvd-r\n", MediumKind::BdR},
    };
    for (const Case& c : cases) {
        WriteFile(path, c.file);
        EXPECT_EQ(ReadChosenMedium(path).Kind, c.read) << c.file;
    }
}

TEST(ChosenMedium, AFailedWriteThrowsAndKeepsTheFile) {
    test::Mount m = test::Mount::Tmpfs(1 << 20);
    TOLVANE_REQUIRE_MOUNT(m);
    const std::string path = m.Path() + "/TOLVANE.INI";
    const std::string designed = "[Filer]\nAntal=3000\n[CD]\nTid=74\n";
    WriteFile(path, designed);
    ASSERT_TRUE(m.MakeReadOnly());
    Medium dvd;
    dvd.Kind = MediumKind::DvdMinusR;
    EXPECT_THROW(WriteChosenMedium(path, dvd), EInOutError);
    EXPECT_EQ(ReadFile(path), designed);
    EXPECT_EQ(ReadChosenMedium(path).Kind, MediumKind::SettingsCd);
}

TEST(ChecksumsChosen, OnlyOneReadsAsOnAndAWriteKeepsTheMedium) {
    TempDir dir;
    const std::string path = dir / "TOLVANE.INI";
    EXPECT_FALSE(ReadChecksumsChosen(path)); // no file
    Medium dvd;
    dvd.Kind = MediumKind::DvdPlusR;
    WriteChosenMedium(path, dvd);
    EXPECT_FALSE(ReadChecksumsChosen(path)); // no key
    WriteChecksumsChosen(path, true);
    EXPECT_EQ(ReadFile(path), "[Disc]\nMedium=dvd+r\nChecksums=1\n");
    EXPECT_TRUE(ReadChecksumsChosen(path));
    WriteChecksumsChosen(path, false);
    EXPECT_EQ(ReadFile(path), "[Disc]\nMedium=dvd+r\nChecksums=0\n");
    EXPECT_FALSE(ReadChecksumsChosen(path));
    EXPECT_EQ(ReadChosenMedium(path).Kind, MediumKind::DvdPlusR);
    // Values made by hand: only "1" is on.
    const std::pair<const char*, bool> values[] = {{"1", true},    {" 1 ", true}, {"0", false},
                                                   {"yes", false}, {"10", false}, {"", false}};
    for (const auto& [value, on] : values) {
        WriteFile(path, std::string("[Disc]\nChecksums=") + value + "\n");
        EXPECT_EQ(ReadChecksumsChosen(path), on) << '"' << value << '"';
    }
}

} // namespace
} // namespace tolvane
