// The export for burning: the path list's lines, the names both tools read back from it, the
// command lines, and writing it where the DATA folder refuses.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/image/image_size.h"
#include "model/image_plan.h"
#include "model/path_list.h"
#include "platform/io_error.h"
#include "tests/export/burn_tools.h"
#include "tests/support/killed_write.h"
#include "tests/support/mounts.h"
#include "tests/support/temp_dir.h"

namespace tolvane {

namespace {

using test::ImageEntry;
using test::Mount;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

std::vector<std::string> EntriesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

ImageFile File(std::string name, Figure size = 0) {
    return ImageFile{std::move(name), size, 0, 0};
}

ImageDir Dir(std::string name, std::string source, std::vector<ImageFile> files,
             std::vector<ImageDir> dirs = {}) {
    return ImageDir{std::move(name), std::move(source), std::move(files), std::move(dirs)};
}

// Planned /base/a with two files, an empty planned folder inside it, a folder leading to a
// deeper planned one, and an empty planned /base/e; /base itself is not planned.
ImageTree SampleTree() {
    ImageTree tree;
    tree.Base = "/base";
    tree.Root = Dir("", "", {},
                    {Dir("a", "/base/a", {File("x=1"), File("y\\")},
                         {Dir("empty", "/base/a/empty", {}),
                          Dir("lead", "", {}, {Dir("deep", "/base/a/lead/deep", {File("f")})})}),
                     Dir("e", "/base/e", {})});
    return tree;
}

TEST(EscapePathListName, EscapesBackslashAndEqualsOnly) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain.txt", "plain.txt"}, {"a=b", "a\\=b"},
        {"a\\b", "a\\\\b"},         {"a\\=b", "a\\\\\\=b"},
        {"ends\\", "ends\\\\"},     {"==", "\\=\\="},
        {" blank ", " blank "},     {"\xc3\xbc.txt", "\xc3\xbc.txt"},
        {"#-*?[]", "#-*?[]"}};
    for (const auto& [name, escaped] : cases)
        EXPECT_EQ(EscapePathListName(name), escaped) << name;
}

TEST(PathListText, OneLinePerFileAndPerFilelessLeafDirectory) {
    EXPECT_EQ(PathListText(SampleTree(), "/data/L.pth.empty"), "a/x\\=1=/base/a/x\\=1\n"
                                                               "a/y\\\\=/base/a/y\\\\\n"
                                                               "a/empty=/data/L.pth.empty\n"
                                                               "a/lead/deep/f=/base/a/lead/deep/f\n"
                                                               "e=/data/L.pth.empty\n");
    // Without an empty folder the leaves are grafted from their own folders.
    EXPECT_EQ(PathListText(SampleTree()), "a/x\\=1=/base/a/x\\=1\n"
                                          "a/y\\\\=/base/a/y\\\\\n"
                                          "a/empty=/base/a/empty\n"
                                          "a/lead/deep/f=/base/a/lead/deep/f\n"
                                          "e=/base/e\n");
}

TEST(PathListText, RootFilesAndEmptyTree) {
    ImageTree tree;
    tree.Base = "/";
    tree.Root = Dir("", "/", {File("n"), File("m=")}, {Dir("s", "/s", {File("t")})});
    EXPECT_EQ(PathListText(tree, "/x"), "n=/n\nm\\==/m\\=\ns/t=/s/t\n");
    EXPECT_EQ(PathListText(ImageTree{}, "/x"), "");
}

// Both tools end a line at a NUL and lose what follows: "/x/base" + NUL + "y" would graft all
// of /x/base.
TEST(PathListText, NamesTheToolsWouldCutAreRefusedWithTheReason) {
    std::vector<ImageTree> trees;
    using namespace std::string_literals;
    for (const std::string& bad :
         {"new\nline"s, "carriage\rreturn"s, "\n"s, "end\r"s, "nul\0after"s, "\0"s}) {
        ImageTree file = SampleTree();
        file.Root.Dirs[0].Files[1].Name = bad;
        ImageTree dir = SampleTree();
        dir.Root.Dirs[0].Dirs[1].Name = bad;
        ImageTree source = SampleTree();
        source.Root.Dirs[0].Dirs[1].Dirs[0].Source = "/base/a/" + bad + "/deep";
        ImageTree emptyLeaf = SampleTree();
        emptyLeaf.Root.Dirs[1].Name = bad;
        trees.insert(trees.end(), {file, dir, source, emptyLeaf});
    }
    ImageTree base = SampleTree();
    base.Base = "/ba\nse";
    base.Root.Dirs[0].Dirs[1].Dirs.clear(); // only files below Base itself
    base.Root.Dirs[0].Source = "";
    trees.push_back(base);
    ImageTree nulBase = base;
    nulBase.Base = std::string("/x/base\0anything", 16);
    trees.push_back(nulBase);
    for (std::size_t i = 0; i < trees.size(); ++i) {
        try {
            PathListText(trees[i], "/data/x");
            ADD_FAILURE() << "tree " << i << " was not refused";
        } catch (const EPathListName& e) {
            EXPECT_STREQ(e.what(), "A name holds a NUL byte, a line feed or a carriage return, "
                                   "which no path list line can carry.")
                << i;
        }
    }
    // A name that would not stay one component of the image path.
    for (const std::string bad : {"a/b", ""}) {
        ImageTree tree = SampleTree();
        tree.Root.Dirs[0].Files[0].Name = bad;
        EXPECT_THROW(PathListText(tree, "/data/x"), EInOutError) << bad;
    }
}

TEST(BurnCommandLine, ExactLinesQuotedWhereNeeded) {
    struct Case {
        ImageTool Tool;
        std::string PathList, Image, Line, DiscName;
    };
    const std::vector<Case> cases = {
        {ImageTool::Xorriso, "/d/CD.PTH", "cd.iso",
         "xorriso -as mkisofs -input-charset utf-8 -iso-level 3 -R -J -f -graft-points "
         "-V 'MY DISC' -path-list /d/CD.PTH -o cd.iso",
         "MY DISC"},
        {ImageTool::Genisoimage, "/home/u/DATA/CD.PTH", "/tmp/cd.iso",
         "genisoimage -input-charset utf-8 -iso-level 3 -R -J -f -graft-points -path-list "
         "/home/u/DATA/CD.PTH "
         "-o /tmp/cd.iso",
         ""},
        {ImageTool::Xorriso, "/home/u/DATA/CD.PTH", "cd.iso",
         "xorriso -as mkisofs -input-charset utf-8 -iso-level 3 -R -J -f -graft-points -path-list "
         "/home/u/DATA/CD.PTH "
         "-o cd.iso",
         ""},
        {ImageTool::Xorriso, "/my data/it's.pth", "/tmp/a b.iso",
         "xorriso -as mkisofs -input-charset utf-8 -iso-level 3 -R -J -f -graft-points -path-list "
         "'/my data/it'\\''s.pth' -o '/tmp/a b.iso'",
         ""},
        {ImageTool::Genisoimage, "-", "-",
         "genisoimage -input-charset utf-8 -iso-level 3 -R -J -f -graft-points -path-list ./- -o "
         "./-",
         ""},
        {ImageTool::Genisoimage, "-x.pth", "~/cd$.iso",
         "genisoimage -input-charset utf-8 -iso-level 3 -R -J -f -graft-points -path-list -x.pth "
         "-o '~/cd$.iso'",
         ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BurnCommandLine(c.Tool, c.PathList, c.Image, c.DiscName), c.Line);
}

// Every quoted word comes out of a real shell as it went in.
TEST(ShellQuote, ShellGivesTheWordBack) {
    const std::vector<std::string> words = {"plain",
                                            "a b",
                                            "it's",
                                            "'",
                                            "''",
                                            "\"",
                                            "$HOME",
                                            "`id`",
                                            "a\\b",
                                            "*",
                                            "~",
                                            "#x",
                                            "a;b",
                                            "x\ny",
                                            "\t",
                                            "",
                                            "\xc3\xbc\xe6\x97\xa5",
                                            "!",
                                            "a=b",
                                            "{a,b}",
                                            "-n"};
    std::string script = "for w in";
    for (const std::string& w : words)
        script += " " + ShellQuote(w);
    script += "; do printf '%s|' \"$w\"; done";
    const test::ProgramRun run = test::RunProgram({"sh", "-c", script});
    std::string expected;
    for (const std::string& w : words)
        expected += w + "|";
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, expected);
    EXPECT_EQ(ShellQuote("/plain/path-1_2.iso"), "/plain/path-1_2.iso");
}

// A planned folder on disk with names that need the escapes, an empty planned folder that holds
// an unplanned sub-folder, and folders named with "=" and "\", one of them ending in "\".
class OnTools : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"genisoimage", "xorriso", "isoinfo"})
            if (!test::ProgramInPath(tool))
                GTEST_SKIP() << tool << " is not installed";
    }

    // Makes `dir` (relative to the base) on disk with its files of the given sizes.
    ImageDir MakeDir(const std::string& rel, std::string name,
                     const std::vector<std::pair<std::string, Figure>>& files) {
        const std::string folder = rel.empty() ? base : base + "/" + rel;
        std::filesystem::create_directories(folder);
        ImageDir dir{std::move(name), folder, {}, {}};
        for (const auto& [file, size] : files) {
            test::MakeSparseFile(folder + "/" + file, size);
            dir.Files.push_back(File(file, size));
        }
        return dir;
    }

    ImageTree Tree(std::vector<std::pair<std::string, Figure>> rootFiles) {
        ImageTree tree;
        tree.Base = base;
        tree.Root = MakeDir("", "", rootFiles);
        ImageDir odd = MakeDir("d=\\ir", "d=\\ir", {{"in=side\\x", 3}});
        odd.Dirs.push_back(MakeDir("d=\\ir/sub dir ", "sub dir ", {{" f ", 4097}}));
        tree.Root.Dirs.push_back(odd);
        ImageDir lead = MakeDir("lead\\", "lead\\", {});
        lead.Source = "";
        lead.Dirs.push_back(MakeDir("lead\\/deep", "deep", {{"f", 2048}}));
        tree.Root.Dirs.push_back(lead);
        tree.Root.Dirs.push_back(MakeDir("empty", "empty", {}));
        MakeDir("empty/unplanned", "unplanned", {{"not in the image", 10}});
        return tree;
    }

    TempDir temp;
    const std::string base = temp / "base";
    const std::string list = temp / "CD.PTH";
};

TEST_F(OnTools, BothToolsReadTheNamesBack) {
    const ImageTree tree = Tree({{"a=b", 1},
                                 {"a\\b", 2},
                                 {"a\\=b", 3},
                                 {"=start", 4},
                                 {"x==y", 5},
                                 {"\\\\dbl", 6},
                                 {" lead", 7},
                                 {"trail ", 8},
                                 {"  ", 9},
                                 {"\xc3\xbc.txt", 10},
                                 {"\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xb5", 11},
                                 {"#hash", 12},
                                 {"-o", 13},
                                 {"*star?", 14},
                                 {"it's \"q\"", 15}});
    WritePathList(list, tree);
    const std::vector<ImageEntry> expected = test::ExpectedEntries(tree);
    ASSERT_EQ(expected.size(), 23u);
    for (const ImageTool tool : ImageTools) {
        const std::string image = temp / ("cd-" + std::to_string(static_cast<int>(tool)) + ".iso");
        ASSERT_EQ(test::WriteImage(tool, list, image), "") << static_cast<int>(tool);
        EXPECT_EQ(test::ListWithIsoinfo(image), expected) << static_cast<int>(tool);
        EXPECT_EQ(test::ListWithXorriso(image), expected) << static_cast<int>(tool);
        const test::PrintedSize printed = test::PrintSize(tool, list);
        ASSERT_TRUE(printed.Writable) << printed.Why;
        EXPECT_EQ(printed.Sectors * SectorSize, std::filesystem::file_size(image));
    }
}

// The Joliet names of an image, each with its folder ("/a/b"), as xorriso reads that tree.
std::vector<std::string> JolietNames(const std::string& image) {
    const test::ProgramRun run = test::RunProgram(
        {"xorriso", "-read_fs", "norock", "-indev", "stdio:" + image, "-find", "/"});
    std::vector<std::string> names;
    std::istringstream lines(run.Out);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 3 && line.front() == '\'' && line.back() == '\'')
            names.push_back(line.substr(1, line.size() - 2));
    std::sort(names.begin(), names.end());
    return names;
}

// Names are read as UTF-8 whatever the locale: in a shell whose locale is C the Joliet names of
// Swedish, CJK and emoji files read back as planned, and each figure is the image's size.
TEST_F(OnTools, NamesReadAsUtf8InTheCLocaleToo) {
    const std::string swedish = "r\xc3\xa4ksm\xc3\xb6rg\xc3\xa5s.txt";
    const std::string cjk = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt";
    const std::string emoji = "smile\xf0\x9f\x98\x80.txt";
    std::filesystem::create_directories(base);
    for (const std::string& name : {swedish, cjk, emoji})
        test::MakeSparseFile(base + "/" + name, 3000);
    PlanScanCache cache;
    const ImageTree tree = BuildImageTree({base}, cache);
    const ImageSize size = ComputeImageSize(tree);
    WritePathList(list, tree);
    // Beyond UCS-2 genisoimage ends the name; xorriso writes "_".
    const std::map<ImageTool, std::vector<std::string>> planned = {
        {ImageTool::Genisoimage, {"/" + swedish, "/smile", "/" + cjk}},
        {ImageTool::Xorriso, {"/" + swedish, "/smile_.txt", "/" + cjk}}}; // sorted by bytes
    for (const std::string locale : {"C", "C.UTF-8"}) {
        for (const ImageTool tool : ImageTools) {
            SCOPED_TRACE(std::string(ImageToolName(tool)) + " in LC_ALL=" + locale);
            const std::string image = temp / (locale + std::string(ImageToolName(tool)) + ".iso");
            ASSERT_EQ(test::WriteImage(tool, list, image, locale), "");
            ASSERT_TRUE(size.For(tool).Writable) << size.For(tool).Reason;
            EXPECT_EQ(size.For(tool).Sectors * SectorSize, std::filesystem::file_size(image));
            EXPECT_EQ(JolietNames(image), planned.at(tool));
            // isoinfo shows Joliet names in Latin-1: the Swedish one reads back whole.
            const test::ProgramRun listed = test::RunProgram({"isoinfo", "-J", "-l", "-i", image});
            EXPECT_NE(listed.Out.find("r\xe4ksm\xf6rg\xe5s.txt"), std::string::npos) << listed.Out;
        }
    }
}

// genisoimage takes the "=" after an escaped "\" for an escaped "=" and finds no source.
TEST_F(OnTools, ANameEndingInBackslashOnlyXorrisoTakes) {
    const ImageTree tree = Tree({{"tail\\", 5}, {"other", 6}});
    WritePathList(list, tree);
    EXPECT_FALSE(test::PrintSize(ImageTool::Genisoimage, list).Writable);
    EXPECT_NE(test::WriteImage(ImageTool::Genisoimage, list, temp / "g.iso"), "");
    ASSERT_EQ(test::WriteImage(ImageTool::Xorriso, list, temp / "x.iso"), "");
    EXPECT_EQ(test::ListWithXorriso(temp / "x.iso"), test::ExpectedEntries(tree));
}

TEST(WritePathList, MakesTheEmptyFolderOnlyWhenTheListNeedsIt) {
    TempDir temp;
    ImageTree files;
    files.Base = "/base";
    files.Root = Dir("", "/base", {File("f")});
    WritePathList(temp / "A", files);
    EXPECT_EQ(ReadFile(temp / "A"), "f=/base/f\n");
    EXPECT_EQ(EntriesIn(temp.Path()), (std::vector<std::string>{"A"}));

    WritePathList(temp / "B", SampleTree());
    // Beside the list, hidden.
    EXPECT_EQ(EmptyFolderFor(temp / "B"), temp / ".B.empty");
    EXPECT_EQ(EntriesIn(temp.Path()), (std::vector<std::string>{".B.empty", "A", "B"}));
    EXPECT_TRUE(EntriesIn(temp / ".B.empty").empty());
    WritePathList(temp / "B", SampleTree()); // again, into the folder that is there
    EXPECT_EQ(ReadFile(temp / "B"), PathListText(SampleTree(), temp / ".B.empty"));
    EXPECT_EQ(EmptyFolderFor("L"), ".L.empty");
}

// A stand-in that holds something would bring it into the image: the list is not written.
TEST(WritePathList, RefusesAnEmptyFolderThatIsNotEmpty) {
    TempDir temp;
    WriteFile(temp / "L", "old");
    std::filesystem::create_directory(temp / ".L.empty");
    WriteFile(temp / ".L.empty/stray", "x");
    EXPECT_THROW(WritePathList(temp / "L", SampleTree()), EInOutError);
    EXPECT_EQ(ReadFile(temp / "L"), "old");
    std::filesystem::remove_all(temp / ".L.empty");
    WriteFile(temp / ".L.empty", "a file");
    EXPECT_THROW(WritePathList(temp / "L", SampleTree()), EInOutError);
    EXPECT_EQ(ReadFile(temp / "L"), "old");
}

// The empty folder's name beside an export can be planted by whoever may write that folder: a
// link to a folder of theirs, or a folder they made, which they could fill once the list is
// written. Neither is taken; the one made new is not theirs to fill.
TEST(WritePathList, AnEmptyFolderSomeoneElseControlsIsRefused) {
    TempDir temp;
    std::filesystem::create_directory(temp / "theirs");
    WriteFile(temp / "L", "old");
    std::filesystem::create_directory_symlink(temp / "theirs", temp / ".L.empty");
    EXPECT_THROW(WritePathList(temp / "L", SampleTree()), EInOutError);
    EXPECT_EQ(ReadFile(temp / "L"), "old");
    std::filesystem::remove(temp / ".L.empty");

    const mode_t mask = ::umask(0);
    WritePathList(temp / "L", SampleTree());
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::lstat((temp / ".L.empty").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 022, 0u) << "no one else may fill it, whatever the umask";
}

TEST(WritePathList, AnEmptyFolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    TempDir temp;
    WriteFile(temp / "L", "old");
    std::filesystem::create_directory(temp / ".L.empty");
    ASSERT_EQ(::chown((temp / ".L.empty").c_str(), 65534, 65534), 0);
    EXPECT_THROW(WritePathList(temp / "L", SampleTree()), EInOutError);
    EXPECT_EQ(ReadFile(temp / "L"), "old");
}

// A tree with many files: its list is bigger than what a full folder has left.
ImageTree ManyFiles() {
    ImageTree tree = SampleTree();
    for (int i = 0; i < 2000; ++i)
        tree.Root.Dirs[0].Files.push_back(File("file number " + std::to_string(i)));
    return tree;
}

// An export killed half-way leaves nothing that a file manager shows in the DATA folder.
TEST(WritePathList, AKilledWriteLeavesOnlyHiddenEntries) {
    TempDir temp;
    WriteFile(temp / "IMAGE.LST", "old");
    test::KillInsideWrite([&] { WritePathList(temp / "IMAGE.LST", ManyFiles()); });
    EXPECT_EQ(ReadFile(temp / "IMAGE.LST"), "old");
    for (const std::string& name : EntriesIn(temp.Path()))
        EXPECT_TRUE(name == "IMAGE.LST" || name.starts_with(".")) << name;
    WritePathList(temp / "IMAGE.LST", ManyFiles()); // the next export takes over what is left
    EXPECT_EQ(ReadFile(temp / "IMAGE.LST"), PathListText(ManyFiles(), temp / ".IMAGE.LST.empty"));
}

TEST(WritePathList, ReadOnlyDataFolderKeepsWhatItHad) {
    Mount mount = Mount::Tmpfs(1 << 20);
    TOLVANE_REQUIRE_MOUNT(mount);
    const std::string list = mount.Path() + "/CD.PTH";
    ImageTree old;
    old.Base = "/b";
    old.Root = Dir("", "/b", {File("old")});
    WritePathList(list, old);
    ASSERT_TRUE(mount.MakeReadOnly());
    for (const ImageTree& tree : {ManyFiles(), old}) {
        try {
            WritePathList(list, tree);
            ADD_FAILURE() << "written on a read-only folder";
        } catch (const EInOutError& e) {
            EXPECT_STREQ(e.what(), "File access denied");
        }
        EXPECT_EQ(ReadFile(list), "old=/b/old\n");
        EXPECT_EQ(EntriesIn(mount.Path()), (std::vector<std::string>{"CD.PTH"}));
    }
}

// The lines go to the file as they are made: a name refused after many lines have gone, and a
// list as long as a large plan's, still end as a whole list or as none.
TEST(WritePathList, StreamedListIsWholeOrNone) {
    TempDir temp;
    const std::string list = temp / "CD.PTH";
    WriteFile(list, "old");
    ImageTree good = ManyFiles();
    for (int i = 0; i < 20000; ++i)
        good.Root.Dirs[0].Files.push_back(File("more " + std::to_string(i)));
    ASSERT_GT(PathListText(good).size(), std::size_t{4} << 16) << "several pieces";
    ImageTree bad = good;
    bad.Root.Dirs[0].Files.push_back(File("last\nline"));
    EXPECT_THROW(WritePathList(list, bad), EPathListName);
    EXPECT_EQ(ReadFile(list), "old");
    EXPECT_EQ(EntriesIn(temp.Path()), (std::vector<std::string>{"CD.PTH"}));

    WritePathList(list, good);
    EXPECT_EQ(ReadFile(list), PathListText(good, EmptyFolderFor(list)));
    EXPECT_EQ(EntriesIn(temp.Path()), (std::vector<std::string>{".CD.PTH.empty", "CD.PTH"}));
}

TEST(WritePathList, FullDataFolderKeepsWhatItHad) {
    Mount mount = Mount::Tmpfs(64 * 1024);
    TOLVANE_REQUIRE_MOUNT(mount);
    const std::string list = mount.Path() + "/CD.PTH";
    WritePathList(list, SampleTree());
    const std::string before = ReadFile(list);
    // Fill the rest of the folder.
    const int fd = ::open((mount.Path() + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
    std::filesystem::remove_all(mount.Path() + "/.CD.PTH.empty");
    const std::vector<std::string> entries = EntriesIn(mount.Path());
    try {
        WritePathList(list, ManyFiles());
        ADD_FAILURE() << "written on a full folder";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "Disk full");
    }
    EXPECT_EQ(ReadFile(list), before);
    // No temporary file left, and the empty folder made for the list is gone again.
    EXPECT_EQ(EntriesIn(mount.Path()), entries);
}

} // namespace

} // namespace tolvane
