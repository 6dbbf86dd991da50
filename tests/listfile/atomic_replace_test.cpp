// The atomic replace under list files: the temporary file of a save killed before its rename,
// names as long as the file system takes, and symbolic links.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "model/list_file.h"
#include "model/list_file_name.h"
#include "platform/atomic_file.h"
#include "platform/io_error.h"
#include "tests/support/killed_write.h"
#include "tests/support/list_printers.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using test::KillInsideWrite;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;
using Names = std::vector<std::string>;

Names EntriesIn(const std::string& folder) {
    Names names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TDirList ListOf(const std::string& first, Figure sectors) {
    TDirList list;
    list[1] = TDirEntry{first, sectors};
    list.ListSectors = sectors;
    return list;
}

// A list whose file is 100 KB.
TDirList LongList() {
    TDirList list;
    for (int k = 1; k <= MaxDirs; ++k)
        list[k] = TDirEntry{"/" + std::string(400, static_cast<char>('a' + k % 26)), k};
    list.ListSectors = MaxDirs * (MaxDirs + 1) / 2;
    return list;
}

TEST(AtomicReplace, AKilledSaveLeavesAHiddenFileThatIsNeverListedAndTheNextSaveRemoves) {
    TempDir data;
    const std::string path = data / "LIST.TVL";
    const TDirList old = ListOf("/old", 1);
    WriteListFile(path, old);
    WriteFile(data / "NOTE.TXT", "mine");

    KillInsideWrite([&] { WriteListFile(path, LongList()); });
    const Names left = EntriesIn(data.Path());
    ASSERT_EQ(left.size(), 3u) << "no temporary file was left behind";
    const std::string orphan = left[0];
    EXPECT_EQ(orphan.front(), '.') << orphan;
    EXPECT_TRUE(IsTemporaryFileName(orphan)) << orphan;
    EXPECT_EQ(ReadListFile(path), old);
    for (const char* mask : {"*.*", "*.TVL", "*.TXT"})
        for (const std::string& name : ListMatchingFiles(data.Path(), mask))
            EXPECT_FALSE(IsTemporaryFileName(name)) << mask << " lists " << name;
    EXPECT_EQ(ListMatchingFiles(data.Path(), "*.*"), (Names{"LIST.TVL", "NOTE.TXT"}));

    // A save of another file leaves it; the next save of the same file removes it.
    WriteListFile(data / "OTHER.TVL", old);
    EXPECT_TRUE(test::FileExists(data / orphan));
    WriteListFile(path, LongList());
    EXPECT_EQ(EntriesIn(data.Path()), (Names{"LIST.TVL", "NOTE.TXT", "OTHER.TVL"}));
    EXPECT_EQ(ReadListFile(path), LongList());
}

// A save in progress holds its temporary file: another save of the same file at the same time
// must not take it for a stale one.
TEST(AtomicReplace, ASaveInProgressKeepsItsTemporaryFile) {
    TempDir data;
    const std::string path = data / "LIST.TVL";
    WriteFile(path, "old");
    AtomicFileWriter first(path);
    first.Write("first");
    ReplaceFileAtomically(path, "second");
    EXPECT_EQ(ReadFile(path), "second");
    EXPECT_EQ(EntriesIn(data.Path()).size(), 2u);
    first.Commit();
    EXPECT_EQ(ReadFile(path), "first");
    EXPECT_EQ(EntriesIn(data.Path()), Names{"LIST.TVL"});
}

TEST(AtomicReplace, EveryNameTheFileSystemTakesSaves) {
    TempDir dir;
    const std::string data = dir / "DATA";
    fs::create_directory(data);
    for (const std::size_t size : {1u, 248u, 249u, 251u, 254u, 255u}) {
        SCOPED_TRACE(size);
        // Typed without its type: the file type's ".TVL" makes it `size` bytes.
        const std::string typed = size > 4 ? std::string(size - 4, 'N') : "";
        const std::string name =
            size > 4 ? typed + ".TVL" : std::string(size, 'N'); // a file name of `size` bytes
        const std::string path =
            size > 4 ? ListFilePath(data, typed, TvlFileType) : data + "/" + name;
        ASSERT_EQ(path, data + "/" + name);
        const TDirList list = ListOf("/" + std::to_string(size), static_cast<Figure>(size));
        EXPECT_NO_THROW(WriteListFile(path, list));
        EXPECT_EQ(ReadListFile(path), list);
        EXPECT_NO_THROW(WriteListFile(path, LongList())) << "replacing it";
        EXPECT_EQ(EntriesIn(data), Names{name});
        fs::remove(path);
    }
    // One byte more is the file system's own refusal.
    try {
        WriteListFile(data + "/" + std::string(256, 'N'), TDirList{});
        ADD_FAILURE() << "a 256-byte name saved";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "Invalid filename");
    }
    EXPECT_TRUE(EntriesIn(data).empty());
}

bool IsLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A list kept elsewhere and linked into DATA: saved through the link, which stays.
TEST(AtomicReplace, ALinkedListFileIsReplacedBesideItsTargetAndStaysALink) {
    TempDir dir;
    const std::string data = dir / "DATA";
    const std::string elsewhere = dir / "elsewhere";
    fs::create_directories(data);
    fs::create_directories(elsewhere + "/lists");
    WriteListFile(elsewhere + "/lists/REAL.TVL", ListOf("/old", 1));
    ::chmod((elsewhere + "/lists/REAL.TVL").c_str(), 0640);
    // DATA/LIST.TVL -> ../elsewhere/HOP.TVL -> lists/REAL.TVL: relative, each from its own folder.
    fs::create_symlink("../elsewhere/HOP.TVL", data + "/LIST.TVL");
    fs::create_symlink("lists/REAL.TVL", elsewhere + "/HOP.TVL");

    const std::string path = ListFilePath(data, "LIST", TvlFileType);
    EXPECT_EQ(ReadListFile(path), ListOf("/old", 1));
    EXPECT_EQ(FinalLinkTarget(path), data + "/../elsewhere/lists/REAL.TVL");
    WriteListFile(path, ListOf("/new", 2));

    EXPECT_TRUE(IsLink(data + "/LIST.TVL"));
    EXPECT_TRUE(IsLink(elsewhere + "/HOP.TVL"));
    EXPECT_EQ(ReadListFile(elsewhere + "/lists/REAL.TVL"), ListOf("/new", 2));
    EXPECT_EQ(ReadListFile(path), ListOf("/new", 2));
    EXPECT_EQ(fs::status(elsewhere + "/lists/REAL.TVL").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(EntriesIn(data), Names{"LIST.TVL"});
    EXPECT_EQ(EntriesIn(elsewhere), (Names{"HOP.TVL", "lists"}));
    EXPECT_EQ(EntriesIn(elsewhere + "/lists"), Names{"REAL.TVL"});
}

TEST(AtomicReplace, ADanglingLinkIsWrittenThroughWhereItsTargetsFolderExists) {
    TempDir dir;
    fs::create_directory(dir / "elsewhere");
    fs::create_symlink(dir / "elsewhere/NEW.TVL", dir / "NEW.TVL");
    WriteListFile(dir / "NEW.TVL", ListOf("/a", 3));
    EXPECT_TRUE(IsLink(dir / "NEW.TVL"));
    EXPECT_EQ(ReadListFile(dir / "elsewhere/NEW.TVL"), ListOf("/a", 3));

    fs::create_symlink("gone/X.TVL", dir / "BROKEN.TVL");
    try {
        WriteListFile(dir / "BROKEN.TVL", ListOf("/a", 3));
        ADD_FAILURE() << "a link into a missing folder was written";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    EXPECT_TRUE(IsLink(dir / "BROKEN.TVL"));
    EXPECT_FALSE(fs::exists(dir / "gone"));

    fs::create_symlink("LOOP2.TVL", dir / "LOOP1.TVL");
    fs::create_symlink("LOOP1.TVL", dir / "LOOP2.TVL");
    try {
        WriteListFile(dir / "LOOP1.TVL", ListOf("/a", 3));
        ADD_FAILURE() << "a loop of links was written";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "Invalid filename");
    }
    EXPECT_TRUE(IsLink(dir / "LOOP1.TVL"));
    EXPECT_TRUE(IsLink(dir / "LOOP2.TVL"));
    EXPECT_EQ(EntriesIn(dir.Path()),
              (Names{"BROKEN.TVL", "LOOP1.TVL", "LOOP2.TVL", "NEW.TVL", "elsewhere"}));
    EXPECT_EQ(EntriesIn(dir / "elsewhere"), Names{"NEW.TVL"});
}

} // namespace
} // namespace tolvane
