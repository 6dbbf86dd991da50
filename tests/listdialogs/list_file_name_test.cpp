// List file names: built from the typed name and the file type, checked, matched to a file of
// the DATA folder; the file-type masks; whether a list file can be opened.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "model/list_file_name.h"
#include "platform/io_error.h"
#include "tests/support/mounts.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

using test::TempDir;
using test::WriteFile;

TEST(ListFileName, TypedNameAndFileType) {
    const struct {
        std::string_view typed, fileType, want;
    } cases[] = {
        {"LIST", TvlFileType, "LIST.TVL"},
        {"LIST.TXT", TvlFileType, "LIST.TVL"},
        {"A.B.C", TxtFileType, "A.TXT"},
        {".X", TvlFileType, ".TVL"},
        {"LIST.OLD", AllFileType, "LIST.OLD"},
        {"LIST", AllFileType, "LIST"},
        {"LIST.TVL", "my own type", "LIST"},
        {"", TvlFileType, ".TVL"},
        {"", AllFileType, ""},
        // A typed type text naming more than one pattern: "( *.* )" wins outright.
        {"A.B", "( *.TXT ) ( *.* )", "A.B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListFileName(c.typed, c.fileType), c.want)
            << '"' << c.typed << "\" with \"" << c.fileType << '"';
}

TEST(ListFileName, ItemTextsAndTheirMasks) {
    EXPECT_EQ(TvlFileType, "Tolvane file" + std::string(2, ' ') + "( *.TVL )");
    EXPECT_EQ(TxtFileType, "Text document" + std::string(6, ' ') + "( *.TXT )");
    EXPECT_EQ(AllFileType, "All files" + std::string(19, ' ') + "( *.* )");
    EXPECT_EQ(FileTypeMask(TvlFileType), "*.TVL");
    EXPECT_EQ(FileTypeMask(TxtFileType), "*.TXT");
    EXPECT_EQ(FileTypeMask(AllFileType), "*.*");
    EXPECT_EQ(FileTypeMask("Tolvane file (*.TVL)"), std::nullopt);
    EXPECT_EQ(FileTypeMask("( *.TVL ) or ( *.TXT )"), "*.TXT");
}

TEST(ListFileName, RefusedNames) {
    const std::string_view refused[] = {"A/B", "/ETC/PASSWD", "../X",
                                        "..",  ".",           std::string_view("A\0B", 3)};
    for (std::string_view typed : refused) {
        SCOPED_TRACE(std::string(typed));
        try {
            CheckTypedListFileName(typed);
            ADD_FAILURE() << "not refused";
        } catch (const EInOutError& e) {
            EXPECT_STREQ(e.what(), "Invalid filename");
        }
        TempDir dir;
        EXPECT_THROW(ListFilePath(dir.Path(), typed, AllFileType), EInOutError);
        EXPECT_THROW(ListFilePath(dir.Path(), typed, TvlFileType), EInOutError);
    }
    for (std::string_view fine : {"LIST", "...", "A..B", ".X", "LIST.TVL"})
        EXPECT_NO_THROW(CheckTypedListFileName(fine)) << fine;
    // A name whose file name would be the folder itself.
    TempDir dir;
    EXPECT_THROW(ListFilePath(dir.Path(), ".X", "no type named"), EInOutError);
    // An empty name is no error here: the dialogs stop it themselves.
    EXPECT_EQ(ListFilePath(dir.Path(), "", TvlFileType), dir / ".TVL");
}

TEST(ListFileName, ResolvesInTheFolder) {
    TempDir dir;
    WriteFile(dir / "lower.tvl", "x");
    WriteFile(dir / "Both.tvl", "x");
    WriteFile(dir / "BOTH.TVL", "x");
    WriteFile(dir / "twice.tvl", "x");
    WriteFile(dir / "Twice.tvl", "x");
    ASSERT_EQ(::mkdir((dir / "folder.tvl").c_str(), 0777), 0);
    const struct {
        const char* name;
        const char* want;
    } cases[] = {
        {"LOWER.TVL", "lower.tvl"},   // the one file equal without regard to case
        {"BOTH.TVL", "BOTH.TVL"},     // the exact name first
        {"TWICE.TVL", "TWICE.TVL"},   // two candidates: neither is taken
        {"FOLDER.TVL", "FOLDER.TVL"}, // folders are no list files
        {"NEW.TVL", "NEW.TVL"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveListFileName(dir.Path(), c.name), c.want) << c.name;
    EXPECT_EQ(ListFilePath(dir.Path(), "LOWER", TvlFileType), dir / "lower.tvl");
    EXPECT_EQ(ListFilePath("/", "LIST", TvlFileType), "/LIST.TVL");
}

TEST(ListFileName, ExistsWhenItOpensForReadingAndWriting) {
    TempDir dir;
    WriteFile(dir / "LIST.TVL", "x");
    ASSERT_EQ(::mkdir((dir / "SUB").c_str(), 0777), 0);
    EXPECT_TRUE(ListFileExists(dir / "LIST.TVL"));
    EXPECT_FALSE(ListFileExists(dir / "NONE.TVL"));
    EXPECT_FALSE(ListFileExists(dir / "SUB"));
    EXPECT_FALSE(ListFileExists(dir.Path() + "/"));
    EXPECT_EQ(test::ReadFile(dir / "LIST.TVL"), "x"); // opened, not changed

    // A file that can be read but not written counts as missing.
    auto m = test::Mount::Tmpfs(1 << 20);
    TOLVANE_REQUIRE_MOUNT(m);
    WriteFile(m.Path() + "/RO.TVL", "x");
    ASSERT_TRUE(m.MakeReadOnly());
    EXPECT_FALSE(ListFileExists(m.Path() + "/RO.TVL"));
}

TEST(ListFileName, MasksIgnoreAsciiCase) {
    const struct {
        const char* name;
        const char* mask;
        bool match;
    } cases[] = {
        {"LIST.TVL", "*.TVL", true},   {"list.tvl", "*.TVL", true},  {"List.Tvl", "*.tvl", true},
        {"LIST.TVLX", "*.TVL", false}, {"LIST.TXT", "*.TVL", false}, {".TVL", "*.TVL", true},
        {"A.TVL.TVL", "*.TVL", true},  {"NODOT", "*.*", true},       {".hidden", "*.*", true},
        {"A.B", "?.B", true},          {"AB.B", "?.B", false},       {"\xe4.TVL", "*.TVL", true},
        {"\xe4", "\xc4", false}, // no case folding beyond ASCII
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}

TEST(ListFileName, MatchingFilesAreThePlainFilesSortedByName) {
    TempDir dir;
    for (const char* name : {"b.tvl", "A.TVL", "C.TXT", "NOEXT", ".hidden.tvl"})
        WriteFile(dir / name, "x");
    ASSERT_EQ(::mkdir((dir / "SUB.TVL").c_str(), 0777), 0);
    ASSERT_EQ(::symlink("A.TVL", (dir / "link.tvl").c_str()), 0);
    ASSERT_EQ(::symlink("SUB.TVL", (dir / "dirlink.tvl").c_str()), 0);
    ASSERT_EQ(::symlink("gone", (dir / "broken.tvl").c_str()), 0);
    using V = std::vector<std::string>;
    EXPECT_EQ(ListMatchingFiles(dir.Path(), "*.TVL"),
              (V{".hidden.tvl", "A.TVL", "b.tvl", "link.tvl"}));
    EXPECT_EQ(ListMatchingFiles(dir.Path(), "*.TXT"), (V{"C.TXT"}));
    EXPECT_EQ(ListMatchingFiles(dir.Path(), "*.*"),
              (V{".hidden.tvl", "A.TVL", "b.tvl", "C.TXT", "link.tvl", "NOEXT"}));
    EXPECT_EQ(ListMatchingFiles(dir / "missing", "*.*"), V{});
}

} // namespace
} // namespace tolvane
