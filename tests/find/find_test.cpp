// Finding files in the catalog of discs: the search against QString's own case-insensitive
// contains over paths chosen where a byte search could go wrong, the records it refuses, and
// `tolvane --find` run as a real process.

#include <gtest/gtest.h>

#include <QString>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "jobs/catalog_search.h"
#include "model/catalog.h"
#include "model/catalog_record.h"
#include "model/checksum_list.h"
#include "tests/export/burn_tools.h"
#include "tests/find/sample_catalog.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Paths where a search of the raw bytes could find too much or too little: letters beyond ASCII
// in either case, the two that fold into ASCII (long s, Kelvin sign), ß and the Turkish i's,
// each escape of the catalog and what looks like one, a tab, and figures and hex digits like
// those of the size and the checksum beside each path.
const std::vector<std::string> TrickyPaths = {"Semester på Åland/bild.jpg",
                                              "SEMESTER PÅ ÅLAND",
                                              "\u212Aelvin.txt",
                                              "Kelvin.txt",
                                              "\u017Fommar",
                                              "Sommar",
                                              "straße",
                                              "STRASSE",
                                              "dotless \u0131",
                                              "\u0130stanbul",
                                              "istanbul",
                                              "tab\there",
                                              "line\nfeed",
                                              "back\\nslash",
                                              "a\\b",
                                              "ret\rurn",
                                              "plain.txt",
                                              "ab12",
                                              "ÉTÉ",
                                              "été",
                                              "\xF0\x90\x90\x80 deseret",
                                              "\xF0\x90\x90\xA8 deseret",
                                              "bad \xFF utf-8",
                                              "x@[`{y"};

const std::vector<std::string> TrickyTexts = {"åland",
                                              "ÅLAND",
                                              "LAND/B",
                                              "kelvin",
                                              "K",
                                              "\u212A",
                                              "s",
                                              "\u017F",
                                              "SOMMAR",
                                              "ß",
                                              "ss",
                                              "I",
                                              "\u0131",
                                              "i",
                                              "\u0130",
                                              "\t",
                                              "\n",
                                              "\\n",
                                              "\\",
                                              "a\\",
                                              "\r",
                                              "e\nF",
                                              "K\\N",
                                              "a\\b",
                                              "T\rU",
                                              "12",
                                              "ab",
                                              "jpg",
                                              "",
                                              "été",
                                              "ÉTÉ",
                                              "É",
                                              "\xF0\x90\x90\x80",
                                              "\xF0\x90\x90\xA8",
                                              "\xEF\xBF\xBD",
                                              "no such path"};

CatalogText RecordOf(const std::vector<std::string>& paths, test::TempDir& temp) {
    CatalogRecord record;
    record.Disc = "TRICKY";
    record.Date = "2027-01-04T10:00:00+01:00";
    for (std::size_t k = 0; k < paths.size(); ++k)
        record.Files.push_back({paths[k], 12 + k, k % 2 ? std::string(64, 'b') : ""});
    const std::optional<CatalogText> text =
        ReadCatalogText(WriteCatalogRecord(temp / "catalog", record));
    EXPECT_TRUE(text);
    return text.value_or(CatalogText{});
}

TEST(FindInCatalogText, FindsWhatQStringContainsFindsAndNothingElse) {
    test::TempDir temp;
    const CatalogText record = RecordOf(TrickyPaths, temp);
    for (const std::string& text : TrickyTexts) {
        const QString query = QString::fromStdString(text);
        std::vector<std::string> wanted;
        for (const std::string& path : TrickyPaths)
            if (QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()))
                    .contains(query, Qt::CaseInsensitive))
                wanted.push_back(EscapeChecksumPath(path).Text);
        std::vector<std::string> found;
        std::size_t count = 0;
        for (const CatalogMatch& match :
             FindInCatalogText(record, CatalogQuery(query), SIZE_MAX, &count)) {
            EXPECT_EQ(match.Disc, "TRICKY");
            found.push_back(match.Path);
        }
        EXPECT_EQ(found, wanted) << "text " << testing::PrintToString(text);
        EXPECT_EQ(count, wanted.size());
    }
}

TEST(FindInCatalogText, CaseFoldsTheSameInEveryLocale) {
    // Unicode's simple folding: the dotless and the dotted i stay apart from I and i.
    const struct {
        const char* Text;
        const char* Path;
        bool Found;
    } cases[] = {{"ÅLAND", "Semester på Åland", true},
                 {"I", "\u0131", false},
                 {"i", "I", true},
                 {"\u0130", "i", false},
                 {"ß", "SS", false},
                 {"K", "\u212A", true}};
    for (const auto& c : cases)
        EXPECT_EQ(CatalogQuery(U(c.Text)).Matches(c.Path), c.Found) << c.Text << " in " << c.Path;
}

TEST(ReadCatalogText, RefusesWhatTheCatalogRefuses) {
    const std::string header = "disc\tD\ndate\t2027\n\n";
    const std::string sha(64, 'c');
    const std::vector<std::string> texts = {header + "a\t1\t\n",
                                            "\na\t1\t" + sha + "\n",
                                            header + "a\t1\t\nb\t2\t",
                                            header,
                                            header + "a\tb\t1\t\n",
                                            "disc\tD\n",
                                            "disc D\n\na\t1\t\n",
                                            header + "a\t1\n",
                                            header + "a\tx\t\n",
                                            header + "a\t1\tABC\n",
                                            header + "a\t1\t" + sha.substr(1) + "\n",
                                            header + "a\\x\t1\t\n",
                                            header + "a\\\t1\t\n",
                                            header + "\t1\t\n",
                                            header + "a\t1\t\n\nb\t2\t\n",
                                            "sectors\tmany\n\na\t1\t\n",
                                            "",
                                            header + "a\t99999999999999999999999\t\n"};
    test::TempDir temp;
    for (const std::string& text : texts) {
        test::WriteFile(temp / "record.txt", text);
        EXPECT_EQ(ReadCatalogText(temp / "record.txt").has_value(),
                  ParseCatalogRecord(text).has_value())
            << testing::PrintToString(text);
    }
    EXPECT_FALSE(ReadCatalogText(temp / "missing.txt"));
}

TEST(FindInCatalogTexts, KeepsTheFirstFoundAndCountsThemAll) {
    test::TempDir temp;
    std::filesystem::create_directories(temp / "DATA");
    const std::string folder = test::WriteSampleCatalog(temp / "DATA");
    const CatalogTexts texts = ReadCatalogTexts(folder);
    ASSERT_EQ(texts.Records.size(), 2u);
    const auto finding = FindInCatalogTexts(texts, CatalogQuery(U("t")), 2, {});
    ASSERT_TRUE(finding);
    EXPECT_EQ(finding->Count, 6u);
    ASSERT_EQ(finding->Matches.size(), 2u);
    EXPECT_EQ(finding->Matches[0].Path, "docs/readme.txt");
    EXPECT_EQ(finding->Matches[1].Path, "docs/back\\\\slash.txt");
    EXPECT_FALSE(FindInCatalogTexts(texts, CatalogQuery(U("t")), 2, [] { return true; }));
}

// `tolvane --find` in a folder whose DATA holds the sample catalog.
class FindCommand : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(temp / "DATA");
        catalog = test::WriteSampleCatalog(temp / "DATA");
        ASSERT_EQ(::chdir(temp.Path().c_str()), 0);
    }
    void TearDown() override { std::filesystem::current_path(oldCwd); }
    test::ProgramRun Find(std::vector<std::string> args) {
        args.insert(args.begin(), TOLVANE_PROGRAM);
        test::ProgramRun run = test::RunProgram(args, 60);
        EXPECT_TRUE(run.Started) << run.Err;
        return run;
    }

    std::filesystem::path oldCwd = std::filesystem::current_path();
    test::TempDir temp;
    std::string catalog;
};

constexpr const char* Summer = "SOMMAR_2026\t2026-08-01T12:00:00+02:00\t";
constexpr const char* Backup = "BACKUP\t2026-09-01T08:00:00+02:00\t";

TEST_F(FindCommand, PrintsEveryFileFoundWithItsDisc) {
    const struct {
        const char* Text;
        std::string Out;
    } cases[] = {
        {"ÅLAND", std::string(Summer) + "Semester på Åland/bild 1.jpg\t1200\n" + Summer +
                      "Semester på Åland/bild\t2.jpg\t1300\n"},
        {"README",
         std::string(Backup) + "docs/readme.txt\t11\n" + Summer + "docs/readme.txt\t10\n"},
        {"d\nb", std::string(Summer) + "rad\\nbrytning.txt\t5\n"},
        {"K\\S", std::string(Backup) + "docs/back\\\\slash.txt\t7\n"},
    };
    for (const auto& c : cases) {
        const test::ProgramRun run = Find({"--find", c.Text});
        EXPECT_EQ(run.ExitCode, 0) << c.Text << ": " << run.Err;
        EXPECT_EQ(run.Out, c.Out) << c.Text;
        EXPECT_EQ(run.Err, "") << c.Text;
    }
}

TEST_F(FindCommand, ExitStatusSaysWhetherAnythingWasFound) {
    const struct {
        std::vector<std::string> Args;
        int Status;
    } cases[] = {{{"--find", "nowhere"}, 1},
                 {{"--find", "åland/bild"}, 0},
                 {{"--find"}, 2},
                 {{"--find", ""}, 2},
                 {{"--find", "a", "--medium", "cd"}, 2},
                 {{"--find", "a", "--find", "b"}, 2}};
    for (const auto& c : cases) {
        const test::ProgramRun run = Find(c.Args);
        EXPECT_EQ(run.ExitCode, c.Status) << testing::PrintToString(c.Args);
        if (c.Status != 0) {
            EXPECT_EQ(run.Out, "") << testing::PrintToString(c.Args);
            EXPECT_NE(run.Err, "") << testing::PrintToString(c.Args);
        }
    }
}

TEST_F(FindCommand, NamesWhatItCannotReadAndSearchesTheRest) {
    test::WriteFile(catalog + "/broken.txt", "no record at all");
    std::filesystem::create_directory(catalog + "/folder.txt");
    test::WriteFile(catalog + "/notes.md", "not a record's name");
    const test::ProgramRun run = Find({"--find", "bild 1"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, std::string(Summer) + "Semester på Åland/bild 1.jpg\t1200\n");
    EXPECT_NE(run.Err.find(catalog + "/broken.txt"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("notes.md"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("folder.txt"), std::string::npos) << run.Err;
}

TEST_F(FindCommand, WithoutACatalogNothingIsFound) {
    std::filesystem::remove_all(catalog);
    const test::ProgramRun run = Find({"--find", "readme"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err, "");
}

} // namespace
} // namespace tolvane
