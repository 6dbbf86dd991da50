// The differential test's own footing: from the path list of a random tree each tool writes an
// image that holds exactly the planned folders' files with their sizes, as the tree's own
// description says they should be, and -print-size is the size of the image it writes.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

#include "model/dir_list.h"
#include "model/image_plan.h"
#include "model/path_list.h"
#include "tests/export/burn_tools.h"
#include "tests/image/random_tree.h"
#include "tests/support/temp_dir.h"

namespace tolvane::test {

namespace {

std::vector<std::string> Parts(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (!path.empty() && at <= path.size()) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        parts.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

std::string Joined(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
    std::string path;
    for (std::size_t i = from; i < to; ++i)
        path += (path.empty() ? "" : "/") + parts[i];
    return path;
}

// What the image must hold, worked out from the description alone: each planned folder at its
// place below the folder that holds them all, with the folders on the way, and what is directly
// in it that is no folder, links at the size of their targets.
std::vector<ImageEntry> ExpectedFromSpec(const TreeSpec& shape) {
    std::map<std::string, Figure> sizes;
    for (const TreeEntry& e : shape.Entries)
        if (e.Kind == EntryKind::File)
            sizes[e.Path] = e.Size;
    const std::set<std::string> planned(shape.Planned.begin(), shape.Planned.end());
    std::vector<std::string> base = Parts(*planned.begin());
    for (const std::string& p : planned) {
        const std::vector<std::string> parts = Parts(p);
        const auto diff = std::mismatch(base.begin(), base.end(), parts.begin(), parts.end());
        base.erase(diff.first, base.end());
    }
    std::set<ImageEntry> entries;
    for (const std::string& p : planned) {
        const std::vector<std::string> parts = Parts(p);
        for (std::size_t i = base.size() + 1; i <= parts.size(); ++i)
            entries.insert({Joined(parts, base.size(), i), true, 0});
        const std::string prefix = Joined(parts, base.size(), parts.size());
        for (const TreeEntry& e : shape.Entries) {
            const std::vector<std::string> at = Parts(e.Path);
            if (e.Kind == EntryKind::Folder || Joined(at, 0, at.size() - 1) != p)
                continue;
            const Figure size = e.Kind == EntryKind::File         ? e.Size
                                : e.Kind == EntryKind::BrokenLink ? 0
                                                                  : sizes.at(e.Target);
            entries.insert({(prefix.empty() ? "" : prefix + "/") + at.back(), false, size});
        }
    }
    return {entries.begin(), entries.end()};
}

// The regression table holds trees as text: every tree must come back from its text, and a seed
// must always give the same tree. A cut-down tree must still be one that can be built.
TEST(ImageDiffHarness, TreesComeBackFromTheirTextAndSeeds) {
    for (std::uint64_t seed = 1; seed <= 150; ++seed) {
        const TreeSpec shape = RandomTree(seed);
        ASSERT_EQ(ParseTree(FormatTree(shape)), shape) << "seed " << seed;
        ASSERT_EQ(RandomTree(seed), shape) << "seed " << seed;
    }
    std::uint64_t big = 1;
    while (RandomTree(big).Entries.size() < 500)
        ++big;
    const TreeSpec shape = RandomTree(big);
    for (std::size_t from = 0; from < shape.Entries.size(); from += 37) {
        const TreeSpec cut = WithoutEntries(shape, from, from + 37);
        TempDir temp;
        ASSERT_NO_THROW(BuildTree(cut, temp.Path())) << FormatTree(cut);
    }
}

TEST(ImageDiffHarness, ToolsWriteExactlyThePlannedFiles) {
    for (const char* tool : {"genisoimage", "xorriso", "isoinfo"})
        if (!ProgramInPath(tool))
            GTEST_SKIP() << tool << " is not installed";
    TreeLimits limits;
    limits.MaxFiles = 400;
    limits.MaxSize = 64 * 1024;
    limits.BrokenLinks = false;
    std::map<ImageTool, int> written;
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const TreeSpec shape = RandomTree(seed, limits);
        std::cout << "seed " << seed << ": " << Summary(shape) << "\n";
        TempDir temp;
        const std::string root = temp / "t";
        ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
        BuildTree(shape, root);
        TDirList list;
        for (const std::string& folder : PlannedFolders(shape, root))
            AppendDir(list, folder, 0, true);
        PlanScanCache cache;
        const ImageTree tree = BuildImageTree(PlanFolders(list), cache);
        const std::vector<ImageEntry> expected = ExpectedEntries(tree);
        ASSERT_EQ(expected, ExpectedFromSpec(shape)) << FormatTree(shape);
        const std::string pathList = temp / "CD.PTH";
        WritePathList(pathList, tree);
        for (const ImageTool tool : ImageTools) {
            const std::string image = temp / "cd.iso";
            const PrintedSize printed = PrintSize(tool, pathList);
            const std::string failure = WriteImage(tool, pathList, image);
            ASSERT_EQ(printed.Writable, failure.empty()) << printed.Why << failure;
            if (!failure.empty())
                continue;
            ++written[tool];
            EXPECT_EQ(SectorBytes(printed.Sectors), std::filesystem::file_size(image));
            EXPECT_EQ(ListWithXorriso(image), expected);
            EXPECT_EQ(ListWithIsoinfo(image), expected);
            std::filesystem::remove(image);
        }
    }
    std::cout << "images written: genisoimage " << written[ImageTool::Genisoimage] << ", xorriso "
              << written[ImageTool::Xorriso] << "\n";
    // Most of these trees are ones that both tools take.
    EXPECT_GE(written[ImageTool::Genisoimage], 10);
    EXPECT_GE(written[ImageTool::Xorriso], 10);
}

} // namespace

} // namespace tolvane::test
