#include "platform/profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/io_error.h"
#include "tests/support/killed_write.h"
#include "tests/support/mounts.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

using namespace std::string_literals;
using test::FileExists;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

struct ReadCase {
    const char* what;
    std::string file;
    std::string section;
    std::string key;
    std::size_t size;
    std::string expected; // the default is always "dflt"
};

TEST(ProfileRead, Table) {
    const std::string bin = "[S]\nk=a\0b\n\xff\xfe\x01[\0]=\n"s;
    const std::vector<ReadCase> cases = {
        {"plain", "[S]\nk=v\n", "S", "k", 20, "v"},
        {"names ignore case", "[sEcTiOn]\nKeY=v\n", "Section", "kEy", 20, "v"},
        {"blanks around names and value", "  [ S ]  \n  k  =  v w  \n", "S", "k", 20, "v w"},
        {"tabs are blanks", "[S]\n\tk\t=\tv\t\n", "S", "k", 20, "v"},
        {"double quotes dropped", "[S]\nk=\" v \"\n", "S", "k", 20, " v "},
        {"single quotes dropped", "[S]\nk='v'\n", "S", "k", 20, "v"},
        {"only one pair dropped", "[S]\nk=\"\"v\"\"\n", "S", "k", 20, "\"v\""},
        {"unmatched quotes kept", "[S]\nk=\"v'\n", "S", "k", 20, "\"v'"},
        {"a lone quote kept", "[S]\nk=\"\n", "S", "k", 20, "\""},
        {"empty quotes read empty", "[S]\nk=\"\"\n", "S", "k", 20, ""},
        {"empty value is not the default", "[S]\nk=\n", "S", "k", 20, ""},
        {"first = splits", "[S]\nk=a=b\n", "S", "k", 20, "a=b"},
        {"comment is no key", "[S]\n;k=x\nk=v\n", "S", "k", 20, "v"},
        {"comment after blanks", "[S]\n  ;k=x\n", "S", "k", 20, "dflt"},
        {"line without = is no key", "[S]\nk\nk=v\n", "S", "k", 20, "v"},
        {"keys before any section", "k=x\n[S]\nk=v\n", "S", "k", 20, "v"},
        {"no section at all", "k=x\n", "S", "k", 20, "dflt"},
        {"missing section", "[T]\nk=v\n", "S", "k", 20, "dflt"},
        {"missing key", "[S]\nj=v\n", "S", "k", 20, "dflt"},
        {"key of the next section", "[S]\n[T]\nk=v\n", "S", "k", 20, "dflt"},
        {"first section wins", "[S]\nj=1\n[T]\n[s]\nk=2\n", "S", "k", 20, "dflt"},
        {"first key wins", "[S]\nK=1\nk=2\n", "S", "k", 20, "1"},
        {"blank lines skipped", "\n\n[S]\n\n   \nk=v", "S", "k", 20, "v"},
        {"CR LF", "[S]\r\nj=1\r\nk=v\r\n", "S", "k", 20, "v"},
        {"CR only", "[S]\rj=1\rk=v\r[T]\rk=w", "S", "k", 20, "v"},
        {"mixed line ends", "[T]\rk=w\n[S]\r\nk=v", "S", "k", 20, "v"},
        {"no final line end", "[S]\nk=v", "S", "k", 20, "v"},
        {"cut to size - 1", "[S]\nk=1234567890123\n", "S", "k", 10, "123456789"},
        {"cut after quotes dropped", "[S]\nk=\"abcdef\"\n", "S", "k", 5, "abcd"},
        {"default cut too", "", "S", "k", 3, "df"},
        {"size 0", "[S]\nk=v\n", "S", "k", 0, ""},
        {"size 1", "[S]\nk=v\n", "S", "k", 1, ""},
        {"section without ]", "[S\nk=v\n", "S", "k", 20, "v"},
        {"text after ]", "[S] x\nk=v\n", "S", "k", 20, "v"},
        {"empty file", "", "S", "k", 20, "dflt"},
        {"NUL ends the value", bin, "S", "k", 20, "a"},
        {"garbage after the key", "[S]\nk=v\n\x80\x00\x1a\xff=\n"s, "S", "k", 20, "v"},
    };
    TempDir dir;
    const std::string path = dir / "TOLVANE.INI";
    for (const ReadCase& c : cases) {
        WriteFile(path, c.file);
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "dflt", c.size, path), c.expected)
            << c.what;
        EXPECT_EQ(ReadFile(path), c.file) << c.what << ": reading changed the file";
    }
}

TEST(ProfileRead, MissingOrUnreadableFileGivesTheDefault) {
    TempDir dir;
    const std::string path = dir / "sub/TOLVANE.INI";
    EXPECT_EQ(GetPrivateProfileString("S", "k", "74", 5, path), "74");
    EXPECT_FALSE(FileExists(dir / "sub"));
    // A folder where the file should be cannot be read: the default too.
    std::filesystem::create_directory(dir / "TOLVANE.INI");
    EXPECT_EQ(GetPrivateProfileString("S", "k", "Nej", 5, dir / "TOLVANE.INI"), "Nej");
}

struct WriteCase {
    const char* what;
    std::string before;
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

TEST(ProfileWrite, Table) {
    const std::vector<WriteCase> cases = {
        {"new file", "", "Filer", "Antal", "3000", "[Filer]\nAntal=3000\n"},
        {"replace in place, keep spelling and others", "; top\n[filer]\r\n  ANTAL = 12 \r\nx=y\r\n",
         "Filer", "Antal", "0750", "; top\n[filer]\r\nANTAL=0750\r\nx=y\r\n"},
        {"replace last line without line end", "[S]\nk=1", "S", "k", "2", "[S]\nk=2"},
        {"replace CR-only", "[S]\rk=1\rj=2\r", "S", "k", "9", "[S]\rk=9\rj=2\r"},
        {"replace the first of two keys", "[S]\nk=1\nk=2\n", "S", "k", "3", "[S]\nk=3\nk=2\n"},
        {"replace in the first of two sections", "[S]\nk=1\n[S]\nk=2\n", "S", "k", "3",
         "[S]\nk=3\n[S]\nk=2\n"},
        {"add after the last key line", "[S]\na=1\n\n; note\nb=2\n\n[T]\nc=3\n", "S", "k", "v",
         "[S]\na=1\n\n; note\nb=2\nk=v\n\n[T]\nc=3\n"},
        {"add to a section without keys", "[S]\n\n[T]\n", "S", "k", "v", "[S]\nk=v\n\n[T]\n"},
        {"add to the first of two sections", "[S]\na=1\n[T]\n[S]\nk=2\n", "S", "k", "v",
         "[S]\na=1\nk=v\n[T]\n[S]\nk=2\n"},
        {"add after a last line without line end", "[S]\na=1", "S", "k", "v", "[S]\na=1\nk=v\n"},
        {"add after a header without line end", "[S]", "S", "k", "v", "[S]\nk=v\n"},
        {"add to a CR LF file", "[S]\r\na=1\r\n[T]\r\n", "S", "k", "v",
         "[S]\r\na=1\r\nk=v\n[T]\r\n"},
        {"new section at the end", "[S]\na=1\n", "T", "k", "v", "[S]\na=1\n[T]\nk=v\n"},
        {"new section after a missing line end", "[S]\na=1", "T", "k", "v", "[S]\na=1\n[T]\nk=v\n"},
        {"new section after a CR end", "[S]\ra=1\r", "T", "k", "v", "[S]\ra=1\r[T]\nk=v\n"},
        {"keys before any section are not the section's", "k=1\n", "S", "k", "v",
         "k=1\n[S]\nk=v\n"},
        {"value cut to 19", "", "S", "k", "12345678901234567890123",
         "[S]\nk=1234567890123456789\n"},
        {"empty value", "[S]\nk=1\n", "S", "k", "", "[S]\nk=\n"},
        {"leading blank protected", "", "S", "k", " v", "[S]\nk=\" v\"\n"},
        {"trailing tab protected", "", "S", "k", "v\t", "[S]\nk=\"v\t\"\n"},
        {"surrounding quotes protected", "", "S", "k", "'v'", "[S]\nk=\"'v'\"\n"},
        {"inner quotes need nothing", "", "S", "k", "a\"b", "[S]\nk=a\"b\n"},
        {"garbage kept byte for byte", "\xff\x00\x01\n[S]\nk=1\n\x80=\x1a"s, "S", "k", "2",
         "\xff\x00\x01\n[S]\nk=2\n\x80=\x1a"s},
    };
    TempDir dir;
    const std::string path = dir / "TOLVANE.INI";
    for (const WriteCase& c : cases) {
        if (c.before.empty())
            std::filesystem::remove(path);
        else
            WriteFile(path, c.before);
        WritePrivateProfileString(c.section, c.key, c.value, path);
        EXPECT_EQ(ReadFile(path), c.after) << c.what;
    }
}

TEST(ProfileWrite, ValuesReadBackAsWritten) {
    const std::vector<std::string> values = {
        "",        "0750",         " ",    "  lead",
        "trail  ", "\"q\"",        "'q'",  "\"",
        "'",       "\"a'",         "a=b",  ";x",
        "[x]",     "\t",           "\"\"", "' '",
        "\x7f",    "\xe5\xe4\xf6", "\x1a", "12345678901234567890123456789",
    };
    TempDir dir;
    const std::string path = dir / "TOLVANE.INI";
    WriteFile(path, "[Other]\nk=keep\n");
    for (const std::string& v : values) {
        WritePrivateProfileString("S", "k", v, path);
        EXPECT_EQ(GetPrivateProfileString("S", "k", "dflt", 100, path), v.substr(0, 19))
            << "value \"" << v << "\", file:\n"
            << ReadFile(path);
        EXPECT_EQ(GetPrivateProfileString("Other", "k", "dflt", 100, path), "keep");
    }
}

TEST(ProfileWrite, RefusesWhatCannotReadBack) {
    TempDir dir;
    const std::string path = dir / "TOLVANE.INI";
    const std::string before = "[S]\nk=1\n";
    WriteFile(path, before);
    for (const std::string& v : {"a\nb"s, "a\r"s, "a\0b"s}) {
        EXPECT_THROW(WritePrivateProfileString("S", "k", v, path), EInOutError);
        EXPECT_THROW(WritePrivateProfileString("S", "new", v, dir / "absent.ini"), EInOutError);
    }
    for (const char* key : {"a=b", " k", "", "[k", ";k"})
        EXPECT_THROW(WritePrivateProfileString("S", key, "v", path), EInOutError) << key;
    for (const char* section : {"a]b", "S ", ""})
        EXPECT_THROW(WritePrivateProfileString(section, "k", "v", path), EInOutError) << section;
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"TOLVANE.INI"});
}

TEST(ProfileWrite, CreatesTheFolder) {
    TempDir dir;
    const std::string path = dir / "config/tolvane/TOLVANE.INI";
    WritePrivateProfileString("Filer", "Antal", "3000", path);
    EXPECT_EQ(ReadFile(path), "[Filer]\nAntal=3000\n");
}

TEST(ProfileWrite, ReadOnlyFolderKeepsTheFile) {
    test::Mount m = test::Mount::Tmpfs(1 << 20);
    TOLVANE_REQUIRE_MOUNT(m);
    const std::string path = m.Path() + "/TOLVANE.INI";
    const std::string before = "[Filer]\r\nAntal=3000\r\n";
    WriteFile(path, before);
    ASSERT_TRUE(m.MakeReadOnly());
    try {
        WritePrivateProfileString("Filer", "Antal", "9", path);
        FAIL() << "the write did not fail";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Code(), EROFS);
        EXPECT_STREQ(e.what(), "File access denied");
    }
    EXPECT_THROW(WritePrivateProfileString("X", "k", "v", m.Path() + "/sub/TOLVANE.INI"),
                 EInOutError);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(FolderEntries(m.Path()), std::vector<std::string>{"TOLVANE.INI"});
}

TEST(ProfileWrite, FullDiskKeepsTheFile) {
    test::Mount m = test::Mount::Tmpfs(64 * 1024);
    TOLVANE_REQUIRE_MOUNT(m);
    const std::string path = m.Path() + "/TOLVANE.INI";
    const std::string before = "[Filer]\nAntal=3000\n[CD]\nTid=74\n";
    WriteFile(path, before);
    // Fill every page that is left.
    {
        FILE* filler = std::fopen((m.Path() + "/filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
        }
        std::fclose(filler);
    }
    try {
        WritePrivateProfileString("CD", "Tid", "80", path);
        FAIL() << "the write did not fail";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Code(), ENOSPC);
        EXPECT_STREQ(e.what(), "Disk full");
    }
    EXPECT_EQ(ReadFile(path), before);
    std::vector<std::string> names = FolderEntries(m.Path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"TOLVANE.INI", "filler"}));
}

// Reads come in pieces of 64 KiB: lines, line ends and values cut by a piece's end read and
// write as any other.
TEST(ProfileLines, AcrossThePiecesOfARead) {
    constexpr std::size_t piece = 65536;
    // `head` is a comment line sized so that the text after it starts `back` bytes before the
    // end of the first piece.
    const auto file = [](std::size_t back, const std::string& text) {
        std::string head = ";" + std::string(piece - back - 2, 'c') + "\n";
        return head + text;
    };
    TempDir dir;
    const std::string path = dir / "TOLVANE.INI";
    for (std::size_t back = 1; back <= 12; ++back) {
        SCOPED_TRACE("the first piece ends " + std::to_string(back) + " bytes into the text");
        // k's line ends in CR LF: the key added after it goes after the LF, not between.
        const std::string crlf = "[S]\r\nk=1\r\n[T]\r\n";
        WriteFile(path, file(back, crlf));
        EXPECT_EQ(GetPrivateProfileString("S", "k", "dflt", 20, path), "1");
        EXPECT_EQ(GetPrivateProfileString("T", "k", "dflt", 20, path), "dflt");
        WritePrivateProfileString("S", "j", "2", path);
        EXPECT_EQ(ReadFile(path), file(back, "[S]\r\nk=1\r\nj=2\n[T]\r\n"));
        WriteFile(path, file(back, crlf));
        WritePrivateProfileString("S", "k", "33", path);
        EXPECT_EQ(ReadFile(path), file(back, "[S]\r\nk=33\r\n[T]\r\n"));

        // CR alone, and a last line with no line end.
        const std::string cr = "[S]\rkey=value\r;x\r[S2]\rk=v";
        WriteFile(path, file(back, cr));
        EXPECT_EQ(GetPrivateProfileString("S", "key", "dflt", 20, path), "value");
        EXPECT_EQ(GetPrivateProfileString("S2", "k", "dflt", 20, path), "v");
        WritePrivateProfileString("S", "n", "1", path);
        EXPECT_EQ(ReadFile(path), file(back, "[S]\rkey=value\rn=1\n;x\r[S2]\rk=v"));
        WritePrivateProfileString("S2", "n", "2", path);
        EXPECT_EQ(ReadFile(path), file(back, "[S]\rkey=value\rn=1\n;x\r[S2]\rk=v\nn=2\n"));
    }
    // A line longer than a piece.
    const std::string value(3 * piece, 'v');
    WriteFile(path, "[S]\nk=" + value + "\nj=" + value + "\n");
    EXPECT_EQ(GetPrivateProfileString("S", "j", "", 4 * piece, path), value);
    WritePrivateProfileString("S", "j", "short", path);
    EXPECT_EQ(ReadFile(path), "[S]\nk=" + value + "\nj=short\n");
}

bool IsLink(const std::string& path) {
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path));
}

// Dotfiles kept in a folder of their own and linked into the configuration folder.
TEST(ProfileWrite, ALinkedFileIsWrittenThroughAndStaysALink) {
    TempDir dir;
    const std::string config = dir / "config/tolvane";
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(dir / "dotfiles");
    WriteFile(dir / "dotfiles/tolvane.ini", "; mine\n[CD]\nTid=74\n");
    std::filesystem::create_symlink("../../dotfiles/tolvane.ini", config + "/TOLVANE.INI");
    const std::string path = config + "/TOLVANE.INI";

    WritePrivateProfileString("CD", "Tid", "63", path);
    WritePrivateProfileString("Lista", "Lika", "Ja", path);
    EXPECT_TRUE(IsLink(path));
    EXPECT_EQ(ReadFile(dir / "dotfiles/tolvane.ini"), "; mine\n[CD]\nTid=63\n[Lista]\nLika=Ja\n");
    EXPECT_EQ(GetPrivateProfileString("CD", "Tid", "74", 5, path), "63");
    EXPECT_EQ(FolderEntries(config), std::vector<std::string>{"TOLVANE.INI"});
    EXPECT_EQ(FolderEntries(dir / "dotfiles"), std::vector<std::string>{"tolvane.ini"});

    // A link to a file not made yet: written where it points, when that folder exists.
    std::filesystem::remove(dir / "dotfiles/tolvane.ini");
    WritePrivateProfileString("Filer", "Antal", "500", path);
    EXPECT_TRUE(IsLink(path));
    EXPECT_EQ(ReadFile(dir / "dotfiles/tolvane.ini"), "[Filer]\nAntal=500\n");
    std::filesystem::remove_all(dir / "dotfiles");
    try {
        WritePrivateProfileString("Filer", "Antal", "600", path);
        FAIL() << "written into a folder that does not exist";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    EXPECT_TRUE(IsLink(path));
    EXPECT_FALSE(FileExists(dir / "dotfiles"));
}

// A write killed before its rename (here by the kernel, at 4 KB) leaves its temporary file;
// the next write of the same file removes it.
TEST(ProfileWrite, TheNextWriteRemovesTheTemporaryFileOfAKilledOne) {
    TempDir dir;
    const std::string path = dir / "TOLVANE.INI";
    const std::string before = "[CD]\nTid=74\n;" + std::string(10000, 'x') + "\n";
    WriteFile(path, before);
    test::KillInsideWrite([&] { WritePrivateProfileString("CD", "Tid", "80", path); });
    std::vector<std::string> names = FolderEntries(dir.Path());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(ReadFile(path), before);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names[0].front(), '.') << "the temporary file is hidden: " << names[0];

    WritePrivateProfileString("CD", "Tid", "80", path);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"TOLVANE.INI"});
    EXPECT_EQ(GetPrivateProfileString("CD", "Tid", "74", 5, path), "80");
}

} // namespace
} // namespace tolvane
