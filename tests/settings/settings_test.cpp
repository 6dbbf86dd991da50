#include "model/settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "model/text_to_number.h"
#include "tests/support/mounts.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

using namespace std::string_literals;
using test::FileExists;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(Settings, NoFileGivesTheDefaultsAndStaysAbsent) {
    TempDir dir;
    const std::string path = dir / "tolvane/TOLVANE.INI";
    TSettings s{1, 2, true};
    LoadSettings(path, s);
    EXPECT_EQ(s.MaxFiles, 3000);
    EXPECT_EQ(s.CdMinutes, 74);
    EXPECT_FALSE(s.AcceptSameDir);
    const SettingTexts t = ReadSettingTexts(path);
    EXPECT_EQ(t.FileCount, "3000");
    EXPECT_EQ(t.Minutes, "74");
    EXPECT_FALSE(t.Accept);
    EXPECT_FALSE(FileExists(dir / "tolvane"));
}

struct LoadCase {
    const char* what;
    std::string file;
    Figure maxFiles;
    Figure cdMinutes;
    bool accept;
    std::string fileCountText;
    std::string minutesText;
};

TEST(Settings, LoadAndReadTexts) {
    const std::vector<LoadCase> cases = {
        {"all three", "[Filer]\nAntal=500\n[CD]\nTid=80\n[Lista]\nLika=Ja\n", 500, 80, true, "500",
         "80"},
        {"first nine and four characters only", "[Filer]\nAntal=1234567890123\n[CD]\nTid=650000\n",
         123456789, 6500, false, "123456789", "6500"},
        {"no range check", "[Filer]\nAntal=-5\n[CD]\nTid=0\n", -5, 0, false, "-5", "0"},
        {"letters", "[Filer]\nAntal=abc\n[CD]\nTid=80x\n", 0, 80, false, "abc", "80x"},
        {"empty value is not the default", "[Filer]\nAntal=\n[CD]\nTid=\n", 0, 0, false, "", ""},
        {"Ja in small letters", "[Lista]\nLika=ja\n", 3000, 74, false, "3000", "74"},
        {"Ja in capitals", "[Lista]\nLika=JA\n", 3000, 74, false, "3000", "74"},
        {"Ja and more read as four characters", "[Lista]\nLika=Jaaaa\n", 3000, 74, false, "3000",
         "74"},
        {"Ja in quotes", "[Lista]\nLika=\"Ja\"\n", 3000, 74, true, "3000", "74"},
        {"names in any case, CR LF", "[filer]\r\nANTAL = 42\r\n[cd]\r\ntid=60\r\n", 42, 60, false,
         "42", "60"},
        {"CR only, no final line end", "[CD]\rTid=90\r[Lista]\rLika=Ja", 3000, 90, true, "3000",
         "90"},
        {"duplicates: first section and first key",
         "[CD]\nTid=70\nTid=71\n[CD]\nTid=72\n[Filer]\n[Filer]\nAntal=9\n", 3000, 70, false, "3000",
         "70"},
        {"binary garbage around the keys",
         "\x00\xff\xfe garbage\x1a\n[CD]\nTid=63\x00junk\n\x80\x81=\x82\n"s, 3000, 63, false,
         "3000", "63"},
    };
    TempDir dir;
    const std::string path = dir / "TOLVANE.INI";
    for (const LoadCase& c : cases) {
        WriteFile(path, c.file);
        TSettings s;
        LoadSettings(path, s);
        EXPECT_EQ(s.MaxFiles, c.maxFiles) << c.what;
        EXPECT_EQ(s.CdMinutes, c.cdMinutes) << c.what;
        EXPECT_EQ(s.AcceptSameDir, c.accept) << c.what;
        const SettingTexts t = ReadSettingTexts(path);
        EXPECT_EQ(t.FileCount, c.fileCountText) << c.what;
        EXPECT_EQ(t.Minutes, c.minutesText) << c.what;
        EXPECT_EQ(t.Accept, c.accept) << c.what;
        EXPECT_EQ(ReadFile(path), c.file) << c.what;
    }
}

TEST(Settings, SaveWritesTheTextsAsTypedAndSetsTheSettings) {
    TempDir dir;
    const std::string path = dir / "tolvane/TOLVANE.INI";
    TSettings s;
    EXPECT_FALSE(SaveSettings(path, {"0750", "74", true}, s).has_value());
    EXPECT_EQ(s.MaxFiles, 750);
    EXPECT_EQ(s.CdMinutes, 74);
    EXPECT_TRUE(s.AcceptSameDir);
    EXPECT_EQ(ReadFile(path), "[Filer]\nAntal=0750\n[CD]\nTid=74\n[Lista]\nLika=Ja\n");

    EXPECT_FALSE(SaveSettings(path, {"12", "80", false}, s).has_value());
    EXPECT_EQ(ReadFile(path), "[Filer]\nAntal=12\n[CD]\nTid=80\n[Lista]\nLika=Nej\n");
    TSettings loaded;
    LoadSettings(path, loaded);
    EXPECT_EQ(loaded.MaxFiles, s.MaxFiles);
    EXPECT_EQ(loaded.CdMinutes, s.CdMinutes);
    EXPECT_EQ(loaded.AcceptSameDir, s.AcceptSameDir);
}

TEST(Settings, SaveKeepsTheRestOfAHandEditedFile) {
    TempDir dir;
    const std::string path = dir / "TOLVANE.INI";
    WriteFile(path, "; by hand\r\n[cd]\r\nTID = 80 \r\n[Other]\r\nx=1\r\n[Filer]\r\nAntal=5");
    TSettings s;
    EXPECT_FALSE(SaveSettings(path, {"3000", "63", false}, s).has_value());
    EXPECT_EQ(ReadFile(path), "; by hand\r\n[cd]\r\nTID=63\r\n[Other]\r\nx=1\r\n[Filer]\r\n"
                              "Antal=3000\n[Lista]\nLika=Nej\n");
}

TEST(Settings, FailedSaveIsReportedAndTheFileKept) {
    test::Mount m = test::Mount::Tmpfs(1 << 20);
    TOLVANE_REQUIRE_MOUNT(m);
    const std::string path = m.Path() + "/TOLVANE.INI";
    const std::string before = "[Filer]\nAntal=3000\n[CD]\nTid=74\n[Lista]\nLika=Nej\n";
    WriteFile(path, before);
    ASSERT_TRUE(m.MakeReadOnly());
    TSettings s;
    const std::optional<EInOutError> failure = SaveSettings(path, {"500", "80", true}, s);
    ASSERT_TRUE(failure.has_value());
    EXPECT_STREQ(failure->what(), "File access denied");
    // The settings take the new values all the same.
    EXPECT_EQ(s.MaxFiles, 500);
    EXPECT_EQ(s.CdMinutes, 80);
    EXPECT_TRUE(s.AcceptSameDir);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m.Path()), {}), 1);
}

TEST(Settings, TheFirstFailureIsReturnedAndLaterWritesStillHappen) {
    TempDir dir;
    const std::string path = dir / "TOLVANE.INI";
    TSettings s;
    // A line break cannot be stored: the file-count write fails, the other two go in.
    const std::optional<EInOutError> failure = SaveSettings(path, {"5\n0", "80", true}, s);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(s.MaxFiles, 5);
    EXPECT_EQ(ReadFile(path), "[CD]\nTid=80\n[Lista]\nLika=Ja\n");
}

// The dialog's read-back rule, and the store it speaks for: a text passes exactly when saving it
// and loading again gives the value it stands for.
TEST(Settings, TextsThatReadBackAsTheirValue) {
    struct Case {
        std::string text;
        bool files;   // FileCountTextReadsBack
        bool minutes; // MinutesTextReadsBack
    };
    const std::vector<Case> cases = {
        {"750", true, true},
        {"0750", true, true},
        {"000000750", true, false},   // nine characters: the most a file count keeps
        {"0000000750", false, false}, // ten: read back as 75
        {"00000000750", false, false},
        {"74", true, true},
        {"0074", true, true},
        {"00074", true, false},     // read back as 7 minutes
        {"74 minutes", true, true}, // "74 m" reads back as 74 too
        {"15000", true, false},
        {"1234567890", false, false},
        {"  500", true, false},
        {"500\n", false, false}, // cannot be stored
        {"5\r00", false, false},
        {"500\0"s, false, false},
        {"", true, true},
        {"abc", true, true},
        {"$1F4", true, true},
        {"-0000000500", false, false},
    };
    TempDir dir;
    const std::string path = dir / "TOLVANE.INI";
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(FileCountTextReadsBack(c.text), c.files);
        EXPECT_EQ(MinutesTextReadsBack(c.text), c.minutes);
        TSettings saved, loaded;
        SaveSettings(path, {c.text, c.text, false}, saved);
        LoadSettings(path, loaded);
        EXPECT_EQ(loaded.MaxFiles == TextToNumber(c.text), c.files) << "the store disagrees";
        EXPECT_EQ(loaded.CdMinutes == TextToNumber(c.text), c.minutes) << "the store disagrees";
        std::filesystem::remove(path);
    }
}

// The resident memory a call adds at its peak (VmHWM, reset first, over VmRSS before).
long PeakGrowthKb(const std::function<void()>& call) {
    const auto field = [](const char* name) {
        std::ifstream status("/proc/self/status");
        std::string word;
        long kb = -1;
        while (status >> word)
            if (word == name && status >> kb)
                break;
        return kb;
    };
    if (!(std::ofstream("/proc/self/clear_refs") << "5"))
        return -1;
    const long before = field("VmRSS:");
    call();
    const long peak = field("VmHWM:");
    return before < 0 || peak < 0 ? -1 : peak - before;
}

// A settings file of millions of short lines: reading and writing stay within twice its size.
TEST(Settings, AHugeFileIsReadAndWrittenWithinTwiceItsSize) {
    TempDir dir;
    const std::string path = dir / "TOLVANE.INI";
    constexpr long lines = 5'000'000;
    {
        std::ofstream out(path, std::ios::binary);
        out << "[Filer]\n";
        const std::string block = [] {
            std::string b;
            for (int i = 0; i < 1000; ++i)
                b += "k=1\n";
            return b;
        }();
        for (long i = 0; i < lines / 1000; ++i)
            out << block;
        out << "Antal=750\n[CD]\nTid=63\n";
    }
    const std::uintmax_t size = std::filesystem::file_size(path);
    const long fileKb = static_cast<long>(size / 1024);
    TSettings s;
    const long loadKb = PeakGrowthKb([&] { LoadSettings(path, s); });
    if (loadKb < 0)
        GTEST_SKIP() << "no /proc/self/clear_refs here";
    EXPECT_EQ(s.MaxFiles, 750);
    EXPECT_EQ(s.CdMinutes, 63);
    EXPECT_LE(loadKb, 2 * fileKb) << "loading the settings";
    const long saveKb = PeakGrowthKb([&] {
        EXPECT_FALSE(SaveSettings(path, {"500", "74", true}, s));
    });
    EXPECT_LE(saveKb, 2 * fileKb) << "saving the settings";
    const SettingTexts texts = ReadSettingTexts(path);
    EXPECT_EQ(texts.FileCount, "500");
    EXPECT_EQ(texts.Minutes, "74");
    EXPECT_TRUE(texts.Accept);
    EXPECT_EQ(std::filesystem::file_size(path), size + std::string("[Lista]\nLika=Ja\n").size())
        << "the values replaced in place, the missing key added";
}

} // namespace
} // namespace tolvane
