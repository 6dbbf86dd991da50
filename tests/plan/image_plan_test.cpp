// The planned folders, the image tree they make and the scan cache, on real folders.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "model/folder_scan.h"
#include "model/image_plan.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

using test::TempDir;
using test::WriteFile;

std::vector<std::string> Names(const ImageDir& dir) {
    std::vector<std::string> names;
    for (const ImageFile& f : dir.Files)
        names.push_back(f.Name);
    std::sort(names.begin(), names.end());
    return names;
}

const ImageDir* Child(const ImageDir& dir, const std::string& name) {
    for (const ImageDir& d : dir.Dirs)
        if (d.Name == name)
            return &d;
    return nullptr;
}

TEST(PlanFolders, LeadingRunOnceEachInSlotOrder) {
    TDirList list;
    list[1].Name = "/b";
    list[2].Name = "/a";
    list[3].Name = "/b";
    list[5].Name = "/after-a-free-slot";
    EXPECT_EQ(PlanFolders(list), (std::vector<std::string>{"/b", "/a"}));
    EXPECT_TRUE(PlanFolders(TDirList{}).empty());
    // Sector counts whose sum leaves the range do not matter to the plan.
    list[1].Sectors = list[2].Sectors = std::numeric_limits<Figure>::max();
    EXPECT_EQ(PlanFolders(list), (std::vector<std::string>{"/b", "/a"}));
}

TEST(CommonBase, DeepestFolderHoldingAll) {
    struct Case {
        std::vector<std::string> folders;
        std::string base;
    };
    const Case cases[] = {
        {{}, ""},
        {{"/a/b"}, "/a/b"},
        {{"/a/b", "/a/c"}, "/a"},
        {{"/a/b", "/a/bc"}, "/a"}, // by components, not by characters
        {{"/a/b/c", "/a/b"}, "/a/b"},
        {{"/x", "/y"}, "/"},
        {{"/"}, "/"},
        {{"/a//b/", "/a/b/./c"}, "/a/b"},
        {{"relative", "/a/b", std::string("/a\0b", 4)}, "/a/b"}, // no folder path: left out
        {{"relative"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonBase(c.folders), c.base) << ::testing::PrintToString(c.folders);
}

TEST(BuildImageTree, PlacesFoldersBelowTheirCommonBase) {
    TempDir t;
    for (const char* d :
         {"base", "base/a", "base/a/deep", "base/a/deep/er", "base/b", "base/b/unplanned"})
        ASSERT_EQ(::mkdir((t / d).c_str(), 0755), 0);
    WriteFile(t / "base/a/one", "1");
    WriteFile(t / "base/a/.hidden", "22");
    WriteFile(t / "base/a/deep/er/two", std::string(3000, 'x'));
    WriteFile(t / "base/b/three", "");
    WriteFile(t / "base/b/unplanned/not-in-image", "x");

    PlanScanCache cache;
    const ImageTree tree =
        BuildImageTree({t / "base/a", t / "base/a/deep/er", t / "base/b", t / "base/a"}, cache);
    EXPECT_EQ(tree.Base, t / "base");
    EXPECT_TRUE(tree.Root.Files.empty());
    EXPECT_TRUE(tree.Root.Source.empty());
    ASSERT_EQ(tree.Root.Dirs.size(), 2u);
    const ImageDir& a = tree.Root.Dirs[0];
    EXPECT_EQ(a.Name, "a");
    EXPECT_EQ(a.Source, t / "base/a");
    EXPECT_EQ(Names(a), (std::vector<std::string>{".hidden", "one"}));
    // "deep" only leads to a planned folder: a directory without files or source.
    const ImageDir* deep = Child(a, "deep");
    ASSERT_NE(deep, nullptr);
    EXPECT_TRUE(deep->Source.empty());
    EXPECT_TRUE(deep->Files.empty());
    const ImageDir* er = Child(*deep, "er");
    ASSERT_NE(er, nullptr);
    ASSERT_EQ(er->Files.size(), 1u);
    EXPECT_EQ(er->Files[0].Size, 3000);
    const ImageDir& b = tree.Root.Dirs[1];
    EXPECT_EQ(Names(b), (std::vector<std::string>{"three"}));
    EXPECT_TRUE(b.Dirs.empty()); // sub-folders only where planned
    EXPECT_TRUE(tree.Unreadable.empty());

    // One planned folder: its files at the root.
    const ImageTree single = BuildImageTree({t / "base/a"}, cache);
    EXPECT_EQ(single.Base, t / "base/a");
    EXPECT_EQ(single.Root.Source, t / "base/a");
    EXPECT_EQ(Names(single.Root), (std::vector<std::string>{".hidden", "one"}));
    EXPECT_TRUE(single.Root.Dirs.empty());

    EXPECT_EQ(BuildImageTree({}, cache), ImageTree{});
}

TEST(BuildImageTree, LinksCarryTheirTargetsIdentity) {
    TempDir t;
    ASSERT_EQ(::mkdir((t / "p").c_str(), 0755), 0);
    WriteFile(t / "p/file", "12345");
    ASSERT_EQ(::symlink("file", (t / "p/soft").c_str()), 0);
    ASSERT_EQ(::link((t / "p/file").c_str(), (t / "p/hard").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (t / "p/broken").c_str()), 0);
    ASSERT_EQ(::mkdir((t / "p/sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("sub", (t / "p/subLink").c_str()), 0); // a folder, not a file

    PlanScanCache cache;
    const ImageTree tree = BuildImageTree({t / "p"}, cache);
    ASSERT_EQ(Names(tree.Root), (std::vector<std::string>{"broken", "file", "hard", "soft"}));
    struct stat st {};
    ASSERT_EQ(::stat((t / "p/file").c_str(), &st), 0);
    for (const ImageFile& f : tree.Root.Files) {
        if (f.Name == "broken") {
            EXPECT_EQ(f.Size, 0);
            EXPECT_EQ(f.Device, 0u);
            EXPECT_EQ(f.Inode, 0u);
        } else {
            EXPECT_EQ(f.Size, 5) << f.Name;
            EXPECT_EQ(f.Device, static_cast<std::uint64_t>(st.st_dev)) << f.Name;
            EXPECT_EQ(f.Inode, static_cast<std::uint64_t>(st.st_ino)) << f.Name;
        }
    }
}

TEST(BuildImageTree, FoldersThatCannotBeReadCountAsEmptyAndAreNamed) {
    TempDir t;
    ASSERT_EQ(::mkdir((t / "here").c_str(), 0755), 0);
    WriteFile(t / "here/f", "x");
    WriteFile(t / "plain-file", "x");
    PlanScanCache cache;
    // The system would read the NUL name as the folder "here".
    const std::string nul = t / "here" + std::string(1, '\0') + "x";
    const std::vector<std::string> folders = {t / "here", t / "gone", t / "plain-file",
                                              "relative/name", nul};
    const ImageTree tree = BuildImageTree(folders, cache);
    EXPECT_EQ(tree.Base, t.Path());
    EXPECT_EQ(tree.Unreadable,
              (std::vector<std::string>{t / "gone", t / "plain-file", "relative/name", nul}));
    EXPECT_EQ(CommonBase({nul}), "");
    EXPECT_EQ(CommonBase({nul, t / "gone"}), t / "gone");
    ASSERT_NE(Child(tree.Root, "here"), nullptr);
    EXPECT_EQ(Child(tree.Root, "here")->Files.size(), 1u);
    ASSERT_NE(Child(tree.Root, "gone"), nullptr); // still a directory of the image, empty
    EXPECT_TRUE(Child(tree.Root, "gone")->Files.empty());
    EXPECT_EQ(Child(tree.Root, "relative"), nullptr);
}

TEST(BuildImageTree, FifosSocketsAndDeviceNodesAreRefusalsThatNameTheFile) {
    // Both tools record such a file as what it is, not as a file with contents: no image of it
    // holds the plan. The file display lists them as before.
    TempDir t;
    const auto made = [&](const std::string& folder, const std::string& name) -> std::string {
        const std::string path = t / folder + "/" + name;
        if (::mkdir((t / folder).c_str(), 0755) != 0)
            return "mkdir";
        WriteFile(t / folder + "/plain", "x");
        if (name == "fifo")
            return ::mkfifo(path.c_str(), 0644) == 0 ? "" : "mkfifo";
        if (name == "device")
            return ::mknod(path.c_str(), S_IFCHR | 0644, ::makedev(1, 3)) == 0 ? "" : "mknod";
        if (name == "link-to-fifo")
            return ::mkfifo((t / "target").c_str(), 0644) == 0 &&
                           ::symlink((t / "target").c_str(), path.c_str()) == 0
                       ? ""
                       : "symlink";
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path)
            return "socket path";
        path.copy(address.sun_path, path.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound =
            fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0)
            ::close(fd);
        return bound ? "" : "bind";
    };
    std::string skipped;
    for (const char* name : {"fifo", "socket", "device", "link-to-fifo"}) {
        const std::string folder = std::string("with-") + name;
        SCOPED_TRACE(name);
        if (const std::string failed = made(folder, name); !failed.empty()) {
            ASSERT_EQ(std::string(name), "device") << failed << ": " << std::strerror(errno);
            skipped = "no device node could be made here (" + failed + ": " + std::strerror(errno) +
                      "); the others were checked";
            continue;
        }
        PlanScanCache cache;
        const ImageTree tree = BuildImageTree({t / folder}, cache);
        std::vector<std::string> names = {name, "plain"};
        std::sort(names.begin(), names.end());
        EXPECT_EQ(Names(tree.Root), names);
        const ImageSize size = ComputeImageSize(tree);
        for (const ImageTool tool : ImageTools) {
            const ToolImageSize& figure = size.For(tool);
            EXPECT_FALSE(figure.Writable) << ImageToolName(tool);
            EXPECT_EQ(figure.Reason, "%1 is not a regular file (a FIFO, socket or device node): "
                                     "neither tool can put its contents on the disc.");
            EXPECT_EQ(figure.Subject, t / folder + "/" + name);
        }
        const ScanResult listed = ScanFolderFiles(t / folder, 100);
        EXPECT_EQ(listed.FileCount, 2);
    }
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}

TEST(BuildImageTree, FolderNamedThroughDotsIsTheFolderTheSystemReaches) {
    // A hand-made list may name a folder with "..", "." or doubled "/": the image holds what the
    // file display lists for that name, placed where the folder is.
    TempDir t;
    for (const char* d : {"a", "a/s", "a/x", "b", "x"})
        ASSERT_EQ(::mkdir((t / d).c_str(), 0755), 0);
    WriteFile(t / "b/f", "1");
    WriteFile(t / "a/x/under-a", "2");
    WriteFile(t / "x/under-top", "3");
    ASSERT_EQ(::symlink((t / "a/s").c_str(), (t / "link").c_str()), 0);
    const std::string real = std::filesystem::canonical(t.Path()).string();
    const struct {
        std::string Planned, Source;
    } cases[] = {
        {t / "a/s/../../b", t / "b"},
        {t / "a/./s/.././../b/.", t / "b"},
        {t.Path() + "//b//", t / "b"},
        {"/.." + t.Path() + "/b", t / "b"}, // ".." at the root stays there
        // The system takes ".." after a link as the parent of the link's target.
        {t / "link/../x", real + "/a/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Planned);
        PlanScanCache cache;
        const ImageTree tree = BuildImageTree({c.Planned}, cache);
        EXPECT_TRUE(tree.Unreadable.empty());
        EXPECT_EQ(tree.Base, c.Source);
        EXPECT_EQ(tree.Root.Source, c.Source);
        std::vector<std::string> listed;
        for (const ScanRow& row : ScanFolderFiles(c.Planned, 100).Rows)
            listed.push_back(row.Name);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(Names(tree.Root), listed);
        EXPECT_EQ(listed.size(), 1u);
    }
    // Two names of one folder are one directory of the image.
    PlanScanCache cache;
    const ImageTree both = BuildImageTree({t / "b", t / "a/../b", t / "x"}, cache);
    EXPECT_EQ(both.Base, t.Path());
    ASSERT_EQ(both.Root.Dirs.size(), 2u);
    EXPECT_EQ(both.Root.Dirs[0].Name, "b");
    EXPECT_EQ(both.Root.Dirs[1].Name, "x");
    // Where the system cannot follow a "..", neither does the plan.
    const std::vector<std::string> nowhere = {t / "gone/../b", t / "b/f/../../b"};
    EXPECT_EQ(BuildImageTree(nowhere, cache).Unreadable, nowhere);
}

TEST(PlanScanCache, ReadsAgainWhenTheFolderChangedOrWasMarkedStale) {
    TempDir t;
    ASSERT_EQ(::mkdir((t / "f").c_str(), 0755), 0);
    WriteFile(t / "f/a", "1");
    PlanScanCache cache;
    EXPECT_EQ(cache.Files(t / "f").Files.size(), 1u);

    // A file growing in place leaves the folder as it was: the kept scan stands until Update
    // marks it stale.
    WriteFile(t / "f/a", "12345");
    EXPECT_EQ(cache.Files(t / "f").Files[0].Size, 1);
    cache.MarkStale(t / "f");
    EXPECT_EQ(cache.Files(t / "f").Files[0].Size, 5);
    // Also where the plan names the folder otherwise than the image reads it.
    WriteFile(t / "f/a", "1234567");
    cache.MarkStale(t.Path() + "//f/./");
    EXPECT_EQ(cache.Files(t / "f").Files[0].Size, 7);

    // A new file changes the folder itself.
    WriteFile(t / "f/b", "");
    EXPECT_EQ(cache.Files(t / "f").Files.size(), 2u);

    // A vanished folder reads as unreadable, and is read again once it is back.
    std::filesystem::remove_all(t / "f");
    EXPECT_FALSE(cache.Files(t / "f").Readable);
    ASSERT_EQ(::mkdir((t / "f").c_str(), 0755), 0);
    EXPECT_TRUE(cache.Files(t / "f").Readable);

    cache.Keep({});
    WriteFile(t / "f/c", "");
    EXPECT_EQ(cache.Files(t / "f").Files.size(), 1u);
}

TEST(PlanScanCache, ReadsManyFoldersAtOnceAsOneByOne) {
    // 40 folders, one of them stale with a file grown in place, one gone; then a plan read
    // with an interruption after a few folders keeps what it read.
    TempDir t;
    std::vector<std::string> folders;
    for (int f = 0; f < 40; ++f) {
        const std::string folder = t / ("f" + std::to_string(f));
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        for (int i = 0; i <= f % 7; ++i)
            WriteFile(folder + "/file " + std::to_string(i), std::string(i * 100, 'x'));
        folders.push_back(folder);
    }
    folders.push_back(t / "gone");
    folders.push_back(folders.front()); // listed twice
    PlanScanCache cache;
    ASSERT_TRUE(cache.ReadFolders(folders));
    WriteFile(folders[3] + "/file 0", "grown");
    cache.MarkStale(folders[3]);
    ASSERT_TRUE(cache.ReadFolders(folders));
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        const FolderFiles alone = ReadFolderFiles(folder);
        const FolderFiles& kept = cache.Files(folder);
        EXPECT_EQ(kept.Files, alone.Files);
        EXPECT_EQ(kept.Readable, alone.Readable);
    }
    const std::vector<ImageFile>& third = cache.Files(folders[3]).Files;
    const auto grown = std::find_if(third.begin(), third.end(),
                                    [](const ImageFile& f) { return f.Name == "file 0"; });
    ASSERT_NE(grown, third.end());
    EXPECT_EQ(grown->Size, 5);

    PlanScanCache interrupted;
    std::atomic<int> asked = 0;
    EXPECT_FALSE(interrupted.ReadFolders(folders, [&] { return ++asked > 5; }));
    EXPECT_GE(asked, 6);
    EXPECT_LE(asked, 5 + 4) << "each reading thread stops at its next folder";
    // What it read stands; the rest is read when asked for.
    for (const std::string& folder : folders)
        EXPECT_EQ(interrupted.Files(folder).Files, ReadFolderFiles(folder).Files);
}

TEST(BuildImageTree, FilesTakenFromTheCacheMakeTheSameTree) {
    // A plan read once takes the files out of its cache: the tree is the one a kept cache
    // gives, with a folder listed twice (also under another name), one gone and one read before.
    TempDir t;
    std::vector<std::string> folders;
    for (int f = 0; f < 6; ++f) {
        const std::string folder = t / ("a/f" + std::to_string(f));
        std::filesystem::create_directories(folder);
        for (int i = 0; i <= f; ++i)
            WriteFile(folder + "/file " + std::to_string(i), std::string(i * 10, 'x'));
        folders.push_back(folder);
    }
    folders.push_back(t / "gone");
    folders.push_back(t.Path() + "//a/./f2");
    PlanScanCache kept;
    const ImageTree copied = BuildImageTree(folders, kept);
    PlanScanCache once;
    EXPECT_EQ(once.Files(folders[1]).Files.size(), 2u);
    EXPECT_EQ(BuildImageTree(folders, once, true), copied);
    EXPECT_EQ(BuildImageTree(folders, kept), copied) << "the kept cache still has every file";
    // The cache forgot what it gave away: a file grown in place, which leaves its folder as it
    // was, is seen by the cache that was used once and not by the one that kept it.
    WriteFile(folders[0] + "/file 0", "grown");
    EXPECT_EQ(once.Files(folders[0]).Files.at(0).Size, 5);
    EXPECT_EQ(kept.Files(folders[0]).Files.at(0).Size, 0);
}

} // namespace
} // namespace tolvane
