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

namespace fs = std::filesystem;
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

bool IsLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(Temporaries, APrivateFolderIsMadeNewAndKnownByItsOwner) {
    TempDir dir;
    const std::string made = MakeTemporaryFolder(dir.Path(), "IMAGE.ISO", 42);
    const std::string name = fs::path(made).filename().string();
    EXPECT_EQ(fs::path(made).parent_path().string(), dir.Path());
    EXPECT_TRUE(name.starts_with(".IMAGE.ISO.tolvane-42.")) << name;
    EXPECT_EQ(TemporaryOwner(name, "IMAGE.ISO"), 42);
    struct stat st {};
    ASSERT_EQ(::lstat(made.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_NE(MakeTemporaryFolder(dir.Path(), "IMAGE.ISO", 42), made) << "a new one each time";

    struct Case {
        const char* entry;
        std::optional<std::int64_t> owner;
    } cases[] = {
        {".IMAGE.ISO.tolvane-42.aZ09xy", 42},
        {"IMAGE.ISO", std::nullopt},
        {".IMAGE.ISO.tolvane-42.part", std::nullopt}, // what a write once left beside its image
        {".IMAGE.ISO.tolvane-42.lst", std::nullopt},
        {".IMAGE.ISO.tolvane-42.aZ09x", std::nullopt},
        {".IMAGE.ISO.tolvane-42.aZ09xyz", std::nullopt},
        {".IMAGE.ISO.tolvane-42.aZ-9xy", std::nullopt},
        {".IMAGE.ISO.tolvane-.aZ09xy", std::nullopt},
        {".IMAGE.ISO.tolvane-042.aZ09xy", std::nullopt},
        {".OTHER.ISO.tolvane-42.aZ09xy", std::nullopt},
        {".IMAGE.ISO.X.tolvane-42.aZ09xy", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TemporaryOwner(c.entry, "IMAGE.ISO"), c.owner) << c.entry;

    // The longest final name the file system takes still gives a folder there, its name cut.
    const std::string longName(255, 'n');
    const std::string cut = MakeTemporaryFolder(dir.Path(), longName, 4194304);
    EXPECT_EQ(TemporaryOwner(fs::path(cut).filename().string(), longName), 4194304);
}

// What killed runs left is removed by the next run, whoever the image was for; what is not
// certainly a private folder of this user's ended run stays, and no link is followed.
TEST(Temporaries, StaleOnesOfEndedRunsAreRemoved) {
    TempDir dir;
    const std::int64_t dead = DeadPid();
    const std::int64_t alive = ::getpid();
    WriteFile(dir / "mine", "precious");
    const auto filled = [&](std::string_view finalName, std::int64_t pid) {
        const std::string folder = MakeTemporaryFolder(dir.Path(), finalName, pid);
        WriteFile(folder + "/" + std::string(TemporaryImageEntry), "half");
        WriteFile(folder + "/" + std::string(TemporaryPathListEntry), "a=/a\n");
        fs::create_directory(EmptyFolderFor(folder + "/" + std::string(TemporaryPathListEntry)));
        fs::create_symlink(dir / "mine", folder + "/link");
        fs::create_symlink(dir.Path(), folder + "/folder link");
        return folder;
    };
    const std::string killed = filled("A.ISO", dead);
    const std::string other = filled("B.ISO", dead);
    const std::string running = filled("A.ISO", alive);
    // A folder of that form that others may enter was not made by a run: it stays, and so does
    // a link of that form, and a folder in the private one that holds anything.
    const std::string open = dir / (".A.ISO.tolvane-" + std::to_string(dead) + ".abcdef");
    fs::create_directory(open);
    ::chmod(open.c_str(), 0755);
    const std::string link = dir / (".A.ISO.tolvane-" + std::to_string(dead) + ".linked");
    fs::create_symlink(running, link);
    const std::string busy = filled("C.ISO", dead);
    WriteFile(EmptyFolderFor(busy + "/" + std::string(TemporaryPathListEntry)) + "/x", "");
    WriteFile(dir / ".notes.tolvane-1.txt", "not a temporary");
    WriteFile(dir / "A.ISO", "the image");

    EXPECT_EQ(RemoveStaleTemporaries(dir.Path()), 2);
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_FALSE(fs::exists(other));
    EXPECT_EQ(test::ReadFile(dir / "mine"), "precious");
    EXPECT_EQ(test::ReadFile(running + "/" + std::string(TemporaryImageEntry)), "half");
    EXPECT_TRUE(fs::is_directory(open));
    EXPECT_TRUE(IsLink(link));
    EXPECT_TRUE(
        FileExists(EmptyFolderFor(busy + "/" + std::string(TemporaryPathListEntry)) + "/x"));
    EXPECT_TRUE(FileExists(dir / ".notes.tolvane-1.txt"));
    EXPECT_TRUE(FileExists(dir / "A.ISO"));

    // The running one goes when its own run removes it, links and all, none followed.
    EXPECT_TRUE(RemoveTemporaryFolder(running));
    EXPECT_FALSE(fs::exists(running));
    EXPECT_EQ(test::ReadFile(dir / "mine"), "precious");
    EXPECT_TRUE(fs::exists(dir / "A.ISO"));
}

// As root: a folder of that form that another user owns is theirs, even when it is private.
TEST(Temporaries, AnotherUsersFolderIsNeverTakenForStale) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    TempDir dir;
    const std::string theirs = MakeTemporaryFolder(dir.Path(), "A.ISO", DeadPid());
    WriteFile(theirs + "/" + std::string(TemporaryImageEntry), "theirs");
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    EXPECT_EQ(RemoveStaleTemporaries(dir.Path()), 0);
    EXPECT_FALSE(RemoveTemporaryFolder(theirs));
    EXPECT_EQ(test::ReadFile(theirs + "/" + std::string(TemporaryImageEntry)), "theirs");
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
