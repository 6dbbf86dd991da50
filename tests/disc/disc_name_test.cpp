// The disc's name: how a typed name is fitted to a standard volume ID, what each tool writes into
// the two descriptors for a -V text (the tools themselves are the oracle in
// disc_name_tools_test.cpp), and the file that keeps the name beside a path list.

#include "model/disc_name.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "model/media.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

using test::TempDir;
using test::WriteFile;

TEST(DiscName, FitsTypedNamesToDCharacters) {
    struct Case {
        std::string typed;
        std::string fitted;
    };
    const std::vector<Case> cases = {
        {"HOLIDAY_2026", "HOLIDAY_2026"},
        {"Holiday photos 2026", "HOLIDAY_PHOTOS_2026"},
        {"  semester på Åland! ", "SEMESTER_PA_ALAND"},
        {"Straße, Æble, Þing, Ñu", "STRASSE_AEBLE_THING_NU"},
        {"x.y-z", "X_Y_Z"},
        {"a__b", "A__B"},         // typed underscores stay
        {"a - - b", "A_B"},       // a run of others is one "_"
        {"日本語のディスク", ""}, // nothing fits
        {"ディスク 2", "2"},
        {"a😀b", "A_B"},
        {"a\xff\xfe"
         "b",
         "A_B"},        // bytes that are no UTF-8
        {"a\xc3", "A"}, // a sequence cut short
        {"a\xc0\xaf"
         "b",
         "A_B"},            // an overlong "/"
        {"a÷b×c", "A_B_C"}, // signs among the Latin letters
        {std::string(40, 'x'), std::string(32, 'X')},
        {std::string(31, 'a') + " b", std::string(31, 'A')}, // no "_" left at the end
        {std::string(30, 'a') + " b", std::string(30, 'A') + "_B"},
        {std::string(31, 'a') + "ß", std::string(31, 'A') + "S"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string fitted = FitDiscName(c.typed);
        EXPECT_EQ(fitted, c.fitted);
        EXPECT_LE(fitted.size(), PrimaryVolumeIdBytes);
        EXPECT_EQ(fitted.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"),
                  std::string::npos);
    }
}

TEST(DiscName, DefaultIsTheRootFolderNameFitted) {
    EXPECT_EQ(DefaultDiscName("/home/åsa/Holiday photos"), "HOLIDAY_PHOTOS");
    EXPECT_EQ(DefaultDiscName("/music"), "MUSIC");
    EXPECT_EQ(DefaultDiscName("/"), "");
    EXPECT_EQ(DefaultDiscName("/data/日本"), "");
}

// What every window and command passes: the typed name fitted, else the root folder's.
TEST(DiscName, ANameOfWhichNothingFitsIsTheDefault) {
    struct Case {
        const char* typed;
        const char* base;
        const char* id;
    };
    const Case cases[] = {
        {"", "/data/Holiday photos", "HOLIDAY_PHOTOS"},
        {"-", "/data/Holiday photos", "HOLIDAY_PHOTOS"},
        {"日本語", "/data/Holiday photos", "HOLIDAY_PHOTOS"},
        {" *** ", "/music", "MUSIC"},
        {"Sommar på Åland", "/music", "SOMMAR_PA_ALAND"},
        {"-", "/", ""},
        {"日本語", "/data/日本", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiscNameFor(c.typed, c.base), c.id) << c.typed << " on " << c.base;
}

TEST(DiscName, WhatEachToolWritesForAVolumeId) {
    using R = VolumeIdRefusal;
    struct Case {
        std::string v;
        R gRefusal;
        std::string gJoliet;
        R xRefusal;
        std::string xJoliet;
    };
    const std::string long32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    const std::vector<Case> cases = {
        {"Holiday photos 2026", R::None, "Holiday photos 2", R::None, "Holiday photos 2"},
        {"semester på Åland", R::None, "semester på Ålan", R::None, "semester på Ålan"},
        {long32, R::None, "ABCDEFGHIJKLMNOP", R::None, "ABCDEFGHIJKLMNOP"},
        {long32 + "6", R::TooLong, "", R::TooLong, ""},
        {"ÅÄÖåäöÅÄÖåäöÅÄÖå", R::None, "ÅÄÖåäöÅÄÖåäöÅÄÖå", R::None, "ÅÄÖåäöÅÄÖåäöÅÄÖå"}, // 32 bytes
        {"ÅÄÖåäöÅÄÖåäöÅÄÖåä", R::TooLong, "", R::TooLong, ""},                          // 34 bytes
        {"a😀b", R::OutsideJoliet, "", R::None, "a_b"},
        {"ABCDEFGHIJKLMNO😀", R::OutsideJoliet, "", R::None, "ABCDEFGHIJKLMNO_"},
        {"ABCDEFGHIJKLMNOP😀", R::None, "ABCDEFGHIJKLMNOP", R::None, "ABCDEFGHIJKLMNOP"},
        {"a*b:c;d?e\\f/g", R::None, "a_b_c_d_e_f_g", R::None, "a*b:c;d?e\\f/g"},
        {"x.y-z", R::None, "x.y-z", R::None, "x.y-z"},
        {"a\xff"
         "b",
         R::OutsideJoliet, "", R::None, "a_b"}, // no UTF-8
        {"a\xc3", R::OutsideJoliet, "", R::None, "a_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        const WrittenVolumeIds g = VolumeIdsWritten(ImageTool::Genisoimage, c.v);
        const WrittenVolumeIds x = VolumeIdsWritten(ImageTool::Xorriso, c.v);
        EXPECT_EQ(g.Refusal, c.gRefusal);
        EXPECT_EQ(x.Refusal, c.xRefusal);
        if (g.Refusal == R::None) {
            EXPECT_EQ(g.Primary, c.v);
            EXPECT_EQ(g.Joliet, c.gJoliet);
        }
        if (x.Refusal == R::None) {
            EXPECT_EQ(x.Primary, c.v);
            EXPECT_EQ(x.Joliet, c.xJoliet);
        }
    }
}

TEST(DiscName, AFittedNameIsWrittenAlikeByBothTools) {
    for (const std::string typed : {"Holiday photos 2026", "semester på Åland", "a😀b",
                                    "a*b:c;d?e\\f/g", "Straße Straße Straße Straße Straße"}) {
        SCOPED_TRACE(typed);
        const std::string v = FitDiscName(typed);
        const WrittenVolumeIds g = VolumeIdsWritten(ImageTool::Genisoimage, v);
        const WrittenVolumeIds x = VolumeIdsWritten(ImageTool::Xorriso, v);
        EXPECT_EQ(g.Refusal, VolumeIdRefusal::None);
        EXPECT_EQ(x.Refusal, VolumeIdRefusal::None);
        EXPECT_EQ(g.Primary, v);
        EXPECT_EQ(x.Primary, v);
        EXPECT_EQ(g.Joliet, v.substr(0, JolietVolumeIdUnits));
        EXPECT_EQ(x.Joliet, g.Joliet);
    }
}

TEST(DiscName, NameFileKeepsTheFirstLine) {
    TempDir dir;
    const std::string list = dir / "IMAGE.LST";
    const std::string file = DiscNameFileFor(list);
    EXPECT_EQ(file, list + ".name");
    EXPECT_EQ(ReadDiscNameFile(file), ""); // none yet
    WriteDiscNameFile(file, "Semester på Åland");
    EXPECT_EQ(test::ReadFile(file), "Semester på Åland\n");
    EXPECT_EQ(ReadDiscNameFile(file), "Semester på Åland");
    WriteDiscNameFile(file, "two\nlines");
    EXPECT_EQ(ReadDiscNameFile(file), "two");
    WriteFile(file, "crlf\r\nmore\r\n");
    EXPECT_EQ(ReadDiscNameFile(file), "crlf");
    WriteFile(file, std::string(100000, 'n'));
    EXPECT_EQ(ReadDiscNameFile(file), std::string(MaxTypedDiscName, 'n'));
    EXPECT_EQ(ReadDiscNameFile(dir.Path()), ""); // a folder keeps no name
}

// A device's path or "stdio:" and a file's; never xorriso's standard output nor an option.
TEST(Media, ADriveAddressIsADevicePathOrAStdioFile) {
    for (const char* drive : {"/dev/sr0", "/dev/cdrom", "stdio:/tmp/disc.iso", "stdio:disc.iso",
                              "disc.iso", "stdio:./-x"})
        EXPECT_TRUE(ValidDriveAddress(drive)) << drive;
    for (const char* drive :
         {"", "-", "-version", "--devices", "stdio:", "stdio:-", "stdio:-version"})
        EXPECT_FALSE(ValidDriveAddress(drive)) << drive;
}

// The window reads the name when it opens: a FIFO there must not keep it waiting for a writer.
TEST(DiscName, AFifoNobodyWritesToKeepsNoNameAndNoWait) {
    TempDir dir;
    const std::string file = DiscNameFileFor(dir / "IMAGE.LST");
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(10);
        ::_exit(ReadDiscNameFile(file).empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "waited for a writer";
}

TEST(Media, ExcessInTenthsOfMegabytesRoundsUp) {
    EXPECT_EQ(TenthsOfMegabytes(0), 0);
    EXPECT_EQ(TenthsOfMegabytes(1), 1);           // 2048 bytes
    EXPECT_EQ(TenthsOfMegabytes(48), 1);          // 98,304 bytes
    EXPECT_EQ(TenthsOfMegabytes(49), 2);          // 100,352 bytes
    EXPECT_EQ(TenthsOfMegabytes(78125), 1600);    // 160,000,000 bytes
    EXPECT_EQ(TenthsOfMegabytes(2295104), 47004); // a whole DVD+R: 4,700.4 MB
}

} // namespace
} // namespace tolvane
