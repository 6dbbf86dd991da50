// The hidden temporaries of a write, and what a killed run left of them.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "model/path_list.h"
#include "platform/image_compare.h"
#include "platform/image_temporaries.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

using test::FileExists;
using test::TempDir;
using test::WriteFile;

// The id of a process that has ended.
std::int64_t DeadPid() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(Temporaries, NamesAreHiddenAndKnownByTheirOwner) {
    EXPECT_EQ(TemporaryImageName("IMAGE.ISO", 42), ".IMAGE.ISO.tolvane-42.part");
    EXPECT_EQ(TemporaryPathListName("IMAGE.ISO", 42), ".IMAGE.ISO.tolvane-42.lst");
    struct Case {
        const char* entry;
        std::optional<std::int64_t> owner;
    } cases[] = {
        {".IMAGE.ISO.tolvane-42.part", 42},
        {".IMAGE.ISO.tolvane-42.lst", 42},
        {".IMAGE.ISO.tolvane-42.lst.empty", 42},
        {"IMAGE.ISO", std::nullopt},
        {".IMAGE.ISO.tolvane-42.iso", std::nullopt},
        {".IMAGE.ISO.tolvane-.part", std::nullopt},
        {".IMAGE.ISO.tolvane-042.part", std::nullopt},
        {".IMAGE.ISO.tolvane-4x2.part", std::nullopt},
        {".OTHER.ISO.tolvane-42.part", std::nullopt},
        {".IMAGE.ISO.X.tolvane-42.part", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TemporaryOwner(c.entry, "IMAGE.ISO"), c.owner) << c.entry;
    // A long name is cut, and every temporary name stays a name the file system takes.
    const std::string longName(300, 'n');
    const std::string part = TemporaryImageName(longName, 4194304);
    EXPECT_LE(part.size() + std::string(".empty").size(), 255u);
    EXPECT_EQ(TemporaryOwner(part, longName), 4194304);
    EXPECT_EQ(TemporaryOwner(EmptyFolderFor(TemporaryPathListName(longName, 7)), longName), 7);
}

TEST(Temporaries, StaleOnesOfEndedRunsAreRemoved) {
    TempDir dir;
    const std::int64_t dead = DeadPid();
    const std::int64_t alive = ::getpid();
    WriteFile(dir / TemporaryImageName("A.ISO", dead), "half");
    WriteFile(dir / TemporaryPathListName("A.ISO", dead), "a=/a\n");
    std::filesystem::create_directory(EmptyFolderFor(dir / TemporaryPathListName("A.ISO", dead)));
    WriteFile(dir / TemporaryImageName("A.ISO", alive), "busy");
    WriteFile(dir / TemporaryImageName("B.ISO", dead), "other image");
    WriteFile(dir / "A.ISO", "the image");

    WriteFile(dir / ".notes.tolvane-1.txt", "not a temporary");
    EXPECT_EQ(RemoveStaleTemporaries(dir.Path()), 4) << "of any image";
    EXPECT_FALSE(FileExists(dir / TemporaryImageName("A.ISO", dead)));
    EXPECT_FALSE(FileExists(dir / TemporaryPathListName("A.ISO", dead)));
    EXPECT_FALSE(
        std::filesystem::exists(EmptyFolderFor(dir / TemporaryPathListName("A.ISO", dead))));
    EXPECT_TRUE(FileExists(dir / TemporaryImageName("A.ISO", alive)));
    EXPECT_FALSE(FileExists(dir / TemporaryImageName("B.ISO", dead)));
    EXPECT_TRUE(FileExists(dir / ".notes.tolvane-1.txt"));
    EXPECT_TRUE(FileExists(dir / "A.ISO"));
}

TEST(CompareStoredFiles, FindsTheFirstFileThatDiffers) {
    TempDir dir;
    // An "image" of blocks: a file of 3000 bytes in blocks 1-2, one of 5 bytes in block 4.
    std::string image(5 * 2048, '\0');
    const std::string first(3000, 'a');
    image.replace(2048, first.size(), first);
    image.replace(4 * 2048, 5, "hello");
    WriteFile(dir / "image", image);
    WriteFile(dir / "first", first);
    WriteFile(dir / "second", "hello");
    WriteFile(dir / "empty", "");
    const std::vector<StoredFile> files = {{"first", dir / "first", 3000, {{1, 2}}},
                                           {"second", dir / "second", 5, {{4, 1}}},
                                           {"empty", dir / "empty", 0, {}}};
    std::int64_t lastDone = -1, lastTotal = -1;
    const auto progress = [&](std::int64_t done, std::int64_t total) {
        lastDone = done;
        lastTotal = total;
        return true;
    };
    EXPECT_EQ(CompareStoredFiles(dir / "image", files, progress).What, ImageComparison::Same);
    EXPECT_EQ(lastDone, 3005);
    EXPECT_EQ(lastTotal, 3005);

    // One byte changed, a source grown or cut, a source gone, the image gone, a stop asked.
    WriteFile(dir / "second", "hellp");
    EXPECT_EQ(CompareStoredFiles(dir / "image", files, progress).Path, "second");
    WriteFile(dir / "second", "hello!");
    EXPECT_EQ(CompareStoredFiles(dir / "image", files, progress).What, ImageComparison::Different);
    WriteFile(dir / "second", "hell");
    EXPECT_EQ(CompareStoredFiles(dir / "image", files, progress).What, ImageComparison::Different);
    std::filesystem::remove(dir / "second");
    EXPECT_EQ(CompareStoredFiles(dir / "image", files, progress).What,
              ImageComparison::SourceUnreadable);
    EXPECT_EQ(CompareStoredFiles(dir / "none", files, progress).What,
              ImageComparison::ImageUnreadable);
    EXPECT_EQ(CompareStoredFiles(dir / "image", files, [](auto, auto) { return false; }).What,
              ImageComparison::Cancelled);

    // A source known by its identity: the same bytes in another file at its path are not it.
    struct stat st {};
    ASSERT_EQ(::stat((dir / "first").c_str(), &st), 0);
    std::vector<StoredFile> planned = {files[0]};
    planned[0].Device = static_cast<std::uint64_t>(st.st_dev);
    planned[0].Inode = static_cast<std::uint64_t>(st.st_ino);
    EXPECT_EQ(CompareStoredFiles(dir / "image", planned, progress).What, ImageComparison::Same);
    std::filesystem::rename(dir / "first", dir / "planned");
    WriteFile(dir / "first", first);
    const ImageComparison replaced = CompareStoredFiles(dir / "image", planned, progress);
    EXPECT_EQ(replaced.What, ImageComparison::SourceReplaced);
    EXPECT_EQ(replaced.Path, "first");
}

} // namespace
} // namespace tolvane
