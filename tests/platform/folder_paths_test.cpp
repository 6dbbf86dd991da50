// Folder paths and the file listings of the platform layer, on real folders.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/folder_paths.h"
#include "platform/folder_search.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

using test::TempDir;
using test::WriteFile;

TEST(FolderPath, NormalForm) {
    EXPECT_EQ(NormalFolderPath("/", "/x"), "/");
    EXPECT_EQ(NormalFolderPath("//usr//lib/", "/"), "/usr/lib");
    EXPECT_EQ(NormalFolderPath("lib/./x/..", "/usr"), "/usr/lib");
    EXPECT_EQ(NormalFolderPath("/..", "/"), "/");
    EXPECT_EQ(NormalFolderPath("..", "/usr"), "/");
}

TEST(FolderPath, ChainFromTheRoot) {
    EXPECT_EQ(FolderChain("/"), (std::vector<std::string>{"/"}));
    EXPECT_EQ(FolderChain("/usr/lib"), (std::vector<std::string>{"/", "/usr", "/usr/lib"}));
}

// One link rule for every listing: a link counts as what it points to.
TEST(FolderListing, LinksCountAsWhatTheyPointTo) {
    TempDir t;
    WriteFile(t / "file", "abc");
    ASSERT_EQ(::symlink("file", (t / "toFile").c_str()), 0);
    ASSERT_EQ(::symlink("missing", (t / "broken").c_str()), 0);
    ASSERT_EQ(::mkdir((t / "dir").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("dir", (t / "toDir").c_str()), 0);
    ASSERT_EQ(::mkfifo((t / "pipe").c_str(), 0644), 0);

    std::vector<std::string> searched;
    FolderSearch search(t.Path());
    for (FolderEntry e; search.Next(e);)
        searched.push_back(e.Name + (e.Regular ? "" : "*") + ":" + std::to_string(e.Size));
    std::sort(searched.begin(), searched.end());
    EXPECT_EQ(searched, (std::vector<std::string>{"broken*:0", "file:3", "pipe*:0", "toFile:3"}));

    std::vector<std::string> regular = ListRegularFiles(t.Path());
    std::sort(regular.begin(), regular.end());
    EXPECT_EQ(regular, (std::vector<std::string>{"file", "toFile"}));

    std::vector<std::string> folders = ListSubFolders(t.Path());
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::string>{"dir", "toDir"}));
    EXPECT_TRUE(ListRegularFiles(t / "missing").empty());
}

} // namespace
} // namespace tolvane
