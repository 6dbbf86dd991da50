// The checksum list, the hash and the catalog record against sha256sum itself: the lines it writes
// for awkward names are the lines made here, byte for byte, and it checks a list made here.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/catalog.h"
#include "model/catalog_record.h"
#include "model/checksum_list.h"
#include "platform/sha256.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

// Names that take each escape, none, and bytes sha256sum leaves alone.
const std::vector<std::string> AwkwardNames = {
    "plain.txt", "back\\slash", "line\nfeed",        "carriage\rreturn",
    "all\\\n\r", "tab\there",   "Semester på Åland", " leading blank",
    "star*",     "\\"};

std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return out;
}

TEST(ChecksumList, LinesAreSha256sumsOwnAndItChecksThem) {
    test::TempDir dir;
    for (std::size_t i = 0; i < AwkwardNames.size(); ++i) {
        test::WriteFile(dir / AwkwardNames[i], std::string(i * 100, 'x'));
    }
    const std::string theirs = Output("cd '" + dir.Path() +
                                      "' && printf '%s\\0' * | sort -z | "
                                      "xargs -0 sha256sum --");
    const ChecksumList parsed = ParseChecksumList(theirs);
    EXPECT_TRUE(parsed.BadLines.empty());
    ASSERT_EQ(parsed.Entries.size(), AwkwardNames.size());
    std::string ours;
    for (const ChecksumEntry& entry : parsed.Entries) {
        const std::string line = ChecksumListLine(entry.Sha256, entry.Path);
        EXPECT_EQ(line.size(), ChecksumListLineBytes(entry.Path)) << entry.Path;
        EXPECT_EQ(Sha256Hex(test::ReadFile(dir / entry.Path)), entry.Sha256) << entry.Path;
        ours += line;
    }
    EXPECT_EQ(ours, theirs);
    test::WriteFile(dir / "SHA256SUMS", ours);
    EXPECT_EQ(std::system(("cd '" + dir.Path() + "' && sha256sum --quiet -c SHA256SUMS").c_str()),
              0);
}

TEST(ChecksumList, ReadsWhatSha256sumReadsAndNamesOtherLines) {
    const std::string hash(64, 'a');
    const std::string upper(64, 'F');
    const ChecksumList list = ParseChecksumList(
        hash + "  a\n\n" + upper + " *bin\n" + "\\" + hash + "  x\\ny\n" + hash + " one-blank\n" +
        "\\" + hash + "  bad\\t\n" + hash.substr(1) + "  short\n" + hash + "  last");
    ASSERT_EQ(list.Entries.size(), 4u);
    EXPECT_EQ(list.Entries[1].Sha256, std::string(64, 'f'));
    EXPECT_EQ(list.Entries[1].Path, "bin");
    EXPECT_EQ(list.Entries[2].Path, "x\ny");
    EXPECT_EQ(list.Entries[3].Path, "last");
    EXPECT_EQ(list.BadLines, (std::vector<std::size_t>{5, 6, 7}));
}

TEST(CatalogRecord, ComesBackWholeAndRefusesWhatIsNone) {
    CatalogRecord record{"DISC\t1", "2027-01-04T17:53:42+01:00", "dvd+r", "xorriso",
                         2295104,   "/home/u/a\nb.TVL",          {}};
    for (const std::string& name : AwkwardNames) {
        record.Files.push_back({"dir/" + name, name.size() * 1000000000ull, std::string(64, 'c')});
    }
    record.Files.push_back({"no-sum", 0, ""});
    const std::string text = FormatCatalogRecord(record);
    const auto back = ParseCatalogRecord(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(FormatCatalogRecord(*back), text);
    EXPECT_EQ(back->Disc, record.Disc);
    EXPECT_EQ(back->List, record.List);
    EXPECT_EQ(back->Sectors, record.Sectors);
    ASSERT_EQ(back->Files.size(), record.Files.size());
    for (std::size_t i = 0; i < record.Files.size(); ++i) {
        EXPECT_EQ(back->Files[i].Path, record.Files[i].Path);
        EXPECT_EQ(back->Files[i].Size, record.Files[i].Size);
        EXPECT_EQ(back->Files[i].Sha256, record.Files[i].Sha256);
    }
    EXPECT_TRUE(ParseCatalogRecord("disc\tD\nlater\tkept apart\n\n"));
    const std::string none[] = {"disc\tD\n",
                                "disc D\n\n",
                                "sectors\t-1\n\n",
                                "disc\tD\n\na\t1x\t\n",
                                "disc\tD\n\na\t1\tABC\n",
                                "disc\tbad\\q\n\n",
                                "disc\tD\n\n\t1\t\n"};
    for (const std::string& bad : none)
        EXPECT_FALSE(ParseCatalogRecord(bad)) << bad;
}

TEST(Catalog, KeepsEveryDiscAndFindsTheNewestOfANameAndSize) {
    test::TempDir data;
    const std::string folder = CatalogFolder(data.Path());
    CatalogRecord first{"BACKUP", "2027-01-04T10:00:00+01:00", "dvd+r", "xorriso", 100, "", {}};
    first.Files.push_back({"a.jpg", 5, std::string(64, 'a')});
    CatalogRecord again = first;
    again.Files[0].Sha256 = std::string(64, 'b');
    CatalogRecord later = first;
    later.Date = "2027-01-05T10:00:00+01:00";
    later.Files[0].Sha256 = std::string(64, 'c');
    CatalogRecord hidden = first;
    hidden.Disc = "../.x";
    const std::string paths[] = {
        WriteCatalogRecord(folder, first), WriteCatalogRecord(folder, again),
        WriteCatalogRecord(folder, later), WriteCatalogRecord(folder, hidden)};
    EXPECT_EQ(paths[0], folder + "/BACKUP 20270104T100000.txt");
    EXPECT_EQ(paths[1], folder + "/BACKUP 20270104T100000-2.txt");
    EXPECT_EQ(paths[3], folder + "/_._.x 20270104T100000.txt");
    test::WriteFile(folder + "/broken.txt", "no header end");
    test::WriteFile(folder + "/other.dat", "ignored");
    const Catalog catalog = ReadCatalog(folder);
    ASSERT_EQ(catalog.Entries.size(), 4u);
    EXPECT_EQ(catalog.Unreadable, std::vector<std::string>{folder + "/broken.txt"});
    const CatalogRecord* found = FindDiscRecord(catalog, "BACKUP", 100);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Files.at(0).Sha256, later.Files[0].Sha256);
    EXPECT_EQ(FindDiscRecord(catalog, "BACKUP", 101), nullptr);
    EXPECT_TRUE(ReadCatalog(data / "none").Entries.empty());
}

} // namespace
} // namespace tolvane
