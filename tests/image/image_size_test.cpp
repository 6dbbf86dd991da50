// The image size calculator on fixed plans and names. Every expected figure and name below was
// read once from genisoimage 1.1.11 and xorriso 1.5.4 (images written with the export's options
// and listed record by record); the image_oracle test checks the plans against the tools again.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <utility>

#include "model/image/genisoimage.h"
#include "model/image/image_size.h"
#include "model/image/xorriso.h"
#include "tests/image/size_cases.h"

namespace tolvane::test {

namespace {

using namespace tolvane::iso;

std::string R(std::size_t n, const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// --- whole plans --------------------------------------------------------------------------

class PlanCase : public testing::TestWithParam<std::size_t> {};

TEST_P(PlanCase, SectorsAsEachToolWrites) {
    const SizeCase& c = SizeCases()[GetParam()];
    const ImageSize size = ComputeImageSize(CaseTree(c, "/plan"));
    for (const ImageTool tool : ImageTools) {
        SCOPED_TRACE(std::string(ImageToolName(tool)) + ", " + c.Name);
        const ToolFigure& expected = tool == ImageTool::Genisoimage ? c.Genisoimage : c.Xorriso;
        const ToolImageSize& got = size.For(tool);
        ASSERT_EQ(got.Writable, expected.Writable) << got.Reason;
        if (expected.Writable) {
            EXPECT_EQ(got.Sectors, expected.Sectors);
            EXPECT_TRUE(got.Exact);
            EXPECT_TRUE(got.Reason.empty());
        } else {
            EXPECT_FALSE(got.Reason.empty());
            EXPECT_EQ(got.Reason.find('\n'), std::string::npos);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlanCase, testing::Range<std::size_t>(0, SizeCases().size()));

TEST(ImageSize, CountsEveryEntryAndSeparatesTheFileData) {
    // Two files of one inode: two entries, their data once (3 sectors), in three directories.
    ImageTree tree;
    tree.Base = "/p";
    tree.Root.Files = {{"a", 5000, 1, 7}, {"b", 5000, 1, 7}, {"c", 0, 1, 8}};
    tree.Root.Dirs.resize(2);
    tree.Root.Dirs[0].Name = "x";
    tree.Root.Dirs[0].Files = {{"d", 1, 1, 9}};
    tree.Root.Dirs[1].Name = "y";
    const ImageSize size = ComputeImageSize(tree);
    EXPECT_EQ(size.Directories, 3);
    EXPECT_EQ(size.Files, 4);
    for (const ImageTool tool : ImageTools) {
        const ToolImageSize& t = size.For(tool);
        ASSERT_TRUE(t.Writable) << t.Reason;
        EXPECT_EQ(t.Sectors - t.FileSystemSectors, 4) << ImageToolName(tool);
    }
}

TEST(ImageSize, StoresEachFileOnceAmongManyReachedTwice) {
    // 6000 files in 12 folders on two devices whose inode numbers overlap; every seventh file is
    // another name of an earlier one (also across folders), some are empty. The data expected
    // is summed here from a set of the identities met.
    std::mt19937 random(4711);
    ImageTree tree;
    tree.Base = "/p";
    std::vector<ImageFile> made;
    std::set<std::pair<std::uint64_t, std::uint64_t>> met;
    Figure expected = 0;
    for (int d = 0; d < 12; ++d) {
        ImageDir& dir = tree.Root.Dirs.emplace_back();
        dir.Name = "folder " + std::to_string(d);
        for (int i = 0; i < 500; ++i) {
            ImageFile f;
            f.Name = "file " + std::to_string(i);
            if (!made.empty() && random() % 7 == 0) {
                const ImageFile& earlier = made[random() % made.size()];
                f.Size = earlier.Size;
                f.Device = earlier.Device;
                f.Inode = earlier.Inode;
            } else {
                f.Size = random() % 10 == 0 ? 0 : static_cast<Figure>(random() % 100000);
                f.Device = 1 + made.size() % 2; // the same inode on both devices in turn
                f.Inode = 1 + made.size() / 2;
            }
            if (f.Size > 0 && met.insert({f.Device, f.Inode}).second)
                expected += SectorsForSize(f.Size);
            made.push_back(f);
            dir.Files.push_back(f);
        }
    }
    const ImageSize size = ComputeImageSize(tree);
    for (const ImageTool tool : ImageTools) {
        const ToolImageSize& t = size.For(tool);
        ASSERT_TRUE(t.Writable) << t.Reason;
        EXPECT_EQ(t.Sectors - t.FileSystemSectors, expected) << ImageToolName(tool);
    }
}

// --- remembered layouts -------------------------------------------------------------------

void ExpectSameSize(const ImageSize& got, const ImageSize& fresh) {
    EXPECT_EQ(got.Directories, fresh.Directories);
    EXPECT_EQ(got.Files, fresh.Files);
    for (const ImageTool tool : ImageTools) {
        SCOPED_TRACE(ImageToolName(tool));
        const ToolImageSize &a = got.For(tool), &b = fresh.For(tool);
        EXPECT_EQ(a.Writable, b.Writable);
        EXPECT_EQ(a.Reason, b.Reason);
        EXPECT_EQ(a.Subject, b.Subject);
        EXPECT_EQ(a.Sectors, b.Sectors);
        EXPECT_EQ(a.FileSystemSectors, b.FileSystemSectors);
        EXPECT_EQ(a.Exact, b.Exact);
    }
}

// xorriso sizes a continuation area by counting the rest of a block twice where a piece moves
// on; where that sets aside more blocks than the pieces fill, -print-size gives a figure, yet
// the write fails. Folders of `Count` names of `Length` bytes ("0001_nnn..."), the image root
// (its area begins with the ER entry) or a sub-folder; each plan was written with xorriso 1.5.4.
TEST(XorrisoRefuses, AFolderWhoseContinuationAreaItSizesLargerThanItFills) {
    struct Case {
        bool Root;
        std::size_t Length, Count;
        bool Writes;
    } const cases[] = {
        {true, 255, 21, true},   {true, 255, 22, false},  {true, 255, 65, true},
        {true, 255, 70, false},  {true, 255, 75, true},   {true, 255, 80, false},
        {true, 255, 100, false}, {true, 255, 131, true},  {true, 254, 70, false},
        {true, 254, 75, true},   {false, 255, 23, true},  {false, 255, 24, false},
        {false, 200, 35, true},  {false, 200, 36, false}, {false, 200, 37, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Count) + " names of " + std::to_string(c.Length) +
                     (c.Root ? " bytes at the root" : " bytes in a sub-folder"));
        ImageTree tree;
        tree.Base = "/plan";
        ImageDir* dir = &tree.Root;
        if (!c.Root) {
            tree.Root.Files = {{"top", 0, 1, 1}};
            dir = &tree.Root.Dirs.emplace_back();
            dir->Name = "d";
            dir->Source = "/plan/d";
        }
        for (std::size_t k = 1; k <= c.Count; ++k) {
            char head[8];
            std::snprintf(head, sizeof head, "%04zu_", k);
            dir->Files.push_back({head + std::string(c.Length - 5, 'n'), 0, 1, 1 + k});
        }
        ImageSizeMemo memo;
        const ImageSize size = ComputeImageSize(tree, &memo);
        EXPECT_TRUE(size.For(ImageTool::Genisoimage).Writable);
        const ToolImageSize& xorriso = size.For(ImageTool::Xorriso);
        ASSERT_EQ(xorriso.Writable, c.Writes) << xorriso.Reason;
        if (!c.Writes) {
            EXPECT_NE(xorriso.Reason.find("%1"), std::string::npos) << xorriso.Reason;
            EXPECT_EQ(xorriso.Subject, c.Root ? "/plan" : "/plan/d");
        }
        ExpectSameSize(ComputeImageSize(tree, &memo), size); // the folder's figures recalled
    }
}

// Names of a few pieces that both tools map alike, so that clashes abound.
std::string ClashingName(std::mt19937& random) {
    static const char* const pieces[] = {"a",       "A",   ".", "_",
                                         ";1",      "~",   " ", "\xc3\xa9",
                                         ".tar.gz", "x.c", "1", "Track of a long album name",
                                         "\\",      "="};
    std::string name;
    for (auto n = 1 + random() % 6; n > 0; --n)
        name += pieces[random() % std::size(pieces)];
    return name == "." ? "dot" : name;
}

void AllDirs(ImageDir& dir, std::vector<ImageDir*>& all) {
    all.push_back(&dir);
    for (ImageDir& sub : dir.Dirs)
        AllDirs(sub, all);
}

TEST(ImageSizeMemo, GivesTheFreshFiguresThroughChangesOfThePlan) {
    // A plan changed at random, step by step, in what a directory's layout depends on: its
    // files' names and sizes, its sub-directories (one of them emptied), its depth, the length
    // of its path list lines, folders that leave the plan.
    std::mt19937 random(20261222);
    ImageTree tree;
    tree.Base = "/p";
    tree.Root.Source = "/p";
    std::uint64_t inode = 1;
    const auto fill = [&](ImageDir& dir, int files) {
        for (int i = 0; i < files; ++i)
            dir.Files.push_back(
                {ClashingName(random), static_cast<Figure>(random() % 100000), 1, inode++});
    };
    for (int d = 0; d < 6; ++d) {
        ImageDir& dir = tree.Root.Dirs.emplace_back();
        dir.Name = "folder " + std::to_string(d);
        dir.Source = "/p/" + dir.Name;
        fill(dir, 30);
        ImageDir& sub = dir.Dirs.emplace_back();
        sub.Name = "inner";
        sub.Source = dir.Source + "/inner";
        fill(sub, 12);
    }
    const std::vector<void (*)(ImageTree&, ImageDir&, std::mt19937&)> changes = {
        [](ImageTree&, ImageDir& d, std::mt19937& r) {
            if (!d.Files.empty())
                d.Files[r() % d.Files.size()].Name = ClashingName(r);
        },
        [](ImageTree&, ImageDir& d, std::mt19937& r) {
            if (!d.Files.empty())
                d.Files[r() % d.Files.size()].Size += Figure{5} << 30; // more extents
        },
        [](ImageTree&, ImageDir& d, std::mt19937& r) {
            if (!d.Files.empty())
                d.Files.erase(d.Files.begin() + static_cast<long>(r() % d.Files.size()));
        },
        [](ImageTree&, ImageDir& d, std::mt19937&) {
            if (!d.Dirs.empty())
                d.Dirs.back().Files.clear();
        },
        [](ImageTree&, ImageDir& d, std::mt19937&) { d.Name += std::string(300, 'q'); },
        [](ImageTree&, ImageDir& d, std::mt19937&) { d.Source += std::string(900, 's'); },
        [](ImageTree& t, ImageDir&, std::mt19937&) {
            // One level deeper: the root's directory is no longer the root.
            ImageDir root = std::move(t.Root);
            t.Root = ImageDir();
            t.Root.Dirs.push_back(std::move(root));
            t.Root.Dirs.back().Name = "deeper";
        },
        [](ImageTree& t, ImageDir&, std::mt19937& r) {
            if (t.Root.Dirs.size() > 1)
                t.Root.Dirs.erase(t.Root.Dirs.begin() +
                                  static_cast<long>(r() % t.Root.Dirs.size()));
        },
    };
    ImageSizeMemo memo;
    ExpectSameSize(ComputeImageSize(tree, &memo), ComputeImageSize(tree));
    EXPECT_GT(memo.Size(), 0U);
    for (int step = 0; step < 300 && !HasFailure(); ++step) {
        std::vector<ImageDir*> all;
        AllDirs(tree.Root, all);
        const std::size_t change = random() % changes.size();
        changes[change](tree, *all[random() % all.size()], random);
        SCOPED_TRACE("step " + std::to_string(step) + ", change " + std::to_string(change));
        const ImageSize fresh = ComputeImageSize(tree);
        ExpectSameSize(ComputeImageSize(tree, &memo), fresh);
        ExpectSameSize(ComputeImageSize(tree, &memo), fresh);
    }
}

TEST(ImageSizeMemo, ForgetsTheFoldersThatLeftThePlan) {
    ImageTree tree;
    tree.Base = "/p";
    for (const char* name : {"a", "b"}) {
        ImageDir& dir = tree.Root.Dirs.emplace_back();
        dir.Name = name;
        dir.Source = std::string("/p/") + name;
        for (int i = 0; i < 20; ++i)
            dir.Files.push_back({"file " + std::to_string(i), 100, 1, 0});
    }
    ImageSizeMemo memo;
    ComputeImageSize(tree, &memo);
    EXPECT_EQ(memo.Size(), 2U);
    tree.Root.Dirs.pop_back();
    ComputeImageSize(tree, &memo);
    EXPECT_EQ(memo.Size(), 1U);
}

TEST(ImageSize, ToolNames) {
    EXPECT_EQ(ImageToolName(ImageTool::Genisoimage), "genisoimage");
    EXPECT_EQ(ImageToolName(ImageTool::Xorriso), "xorriso");
}

// --- one name -----------------------------------------------------------------------------

struct NameCase {
    bool Dir;
    std::string Name, GenisoimageIso, XorrisoIso, GenisoimageJoliet, XorrisoJoliet;
};

// Identifiers without their version ";1".
const std::vector<NameCase>& NameCases() {
    static const std::vector<NameCase> cases = {
        {false, "README", "README.", "README.", "README", "README"},
        {false, "lower.Ext", "LOWER.EXT", "LOWER.EXT", "lower.Ext", "lower.Ext"},
        {false, "a.b.c", "A_B.C", "A_B.C", "a.b.c", "a.b.c"},
        {false, ".hidden", "_HIDDEN.", ".HIDDEN", ".hidden", ".hidden"},
        {false, ".a.b", "_A.B", "_A.B", ".a.b", ".a.b"},
        {false, "trailingdot.", "TRAILINGDOT.", "TRAILINGDOT_.", "trailingdot.", "trailingdot."},
        {false, "x..y", "X_.Y", "X_.Y", "x..y", "x..y"},
        {false, "...", "_._", "___.", "...", "..."},
        {false, "..a", "_.A", "_.A", "..a", "..a"},
        {false, "a.", "A.", "A_.", "a.", "a."},
        {false, "x.tar.gz", "X.TGZ", "X_TAR.GZ", "x.tar.gz", "x.tar.gz"},
        {false, "f.ps.gz", "F.PSZ", "F_PS.GZ", "f.ps.gz", "f.ps.gz"},
        {false, "f.tar.Z", "F_TAR.Z", "F_TAR.Z", "f.tar.Z", "f.tar.Z"},
        {false, "abc.def.~xyz", "ABC.DEF__XYZ", "ABC_DEF._XYZ", "abc.def.~xyz", "abc.def.~xyz"},
        {false, "a b", "A_B.", "A_B.", "a b", "a b"},
        {false,
         "a\x7f"
         "b",
         "A\x7f"
         "B.",
         "A_B.", "a_b",
         "a\x7f"
         "b"},
        {false, "äöü.txt", "______.TXT", "___.TXT", "äöü.txt", "äöü.txt"},
        {false, "a😀b.txt", "A____B.TXT", "A_B.TXT", "a", "a_b.txt"},
        {false, R(30, "b"), R(29, "B") + ".", R(30, "B") + ".", R(30, "b"), R(30, "b")},
        {false, R(31, "b"), R(30, "B") + ".", R(30, "B") + ".", R(31, "b"), R(31, "b")},
        {false, R(20, "a") + "." + R(20, "e"), R(15, "A") + "." + R(15, "E"),
         R(20, "A") + "." + R(10, "E"), R(20, "a") + "." + R(20, "e"),
         R(20, "a") + "." + R(20, "e")},
        {false, R(20, "a") + ".b.c." + R(10, "e"), R(20, "A") + "." + R(8, "E"),
         R(20, "A") + "_B_C." + R(6, "E"), R(20, "a") + ".b.c." + R(10, "e"),
         R(20, "a") + ".b.c." + R(10, "e")},
        {false, R(16, "a") + R(8, ".b") + "." + R(10, "e"), R(16, "A") + "_B_B.EEEE",
         R(16, "A") + "_B_B_B_B_B_.EEE", R(16, "a") + R(8, ".b") + "." + R(10, "e"),
         R(16, "a") + R(8, ".b") + "." + R(10, "e")},
        {false, R(20, "a") + "." + R(10, "e") + ".", R(19, "A") + "." + R(10, "E"),
         R(20, "A") + "_" + R(9, "E") + ".", R(20, "a") + "." + R(10, "e") + ".",
         R(20, "a") + "." + R(10, "e") + "."},
        {false, R(15, "a") + "." + R(14, "e") + ".", R(15, "A") + "." + R(14, "E"),
         R(15, "A") + "_" + R(14, "E") + ".", R(15, "a") + "." + R(14, "e") + ".",
         R(15, "a") + "." + R(14, "e") + "."},
        {false, "." + R(21, "e"), "_" + R(14, "E") + ".", "." + R(21, "E"), "." + R(21, "e"),
         "." + R(21, "e")},
        {false, "a.b*c:d;e?f\\g", "A.B_C_D_E_F_G", "A.B_C_D_E_F_G", "a.b_c_d_e_f_g",
         "a.b_c_d_e_f_g"},
        {false, "k065" + R(57, "x") + ".txt", "K065" + R(23, "X") + ".TXT",
         "K065" + R(23, "X") + ".TXT", "k065" + R(57, "x") + ".tx", "k065" + R(57, "x") + ".txt"},
        {false, R(70, "j"), R(30, "J") + ".", R(30, "J") + ".", R(64, "j"), R(64, "j")},
        {false, "m065" + R(55, "x") + ".abcdef", "M065" + R(20, "X") + ".ABCDEF",
         "M065" + R(23, "X") + ".ABC", "m065" + R(55, "x") + ".abcd",
         "m065" + R(55, "x") + ".abcde"},
        {false, R(65, "é"), R(30, "_") + ".", R(30, "_") + ".", R(64, "é"), R(64, "é")},
        // Forms that are no UTF-8 but that the tools read as one character beyond UCS-2 (beyond
        // U+10FFFF, five and six bytes long), and an overlong form, which is four bytes.
        {false, "x\xf4\x90\x80\x80y", "X____Y.", "X_Y.", "x", "x_y"},
        {false, "x\xf8\x88\x80\x80\x80y", "X_____Y.", "X_Y.", "x", "x_y"},
        {false, "x\xfc\x84\x80\x80\x80\x80y", "X______Y.", "X_Y.", "x", "x_y"},
        {false, "x\xf0\x80\x80\x80y", "X____Y.", "X____Y.", "x", "x____y"},
        {true, ".hidden", "_HIDDEN", ".HIDDEN", ".hidden", ".hidden"},
        {true, "trailingdot.", "TRAILINGDOT.", "TRAILINGDOT_", "trailingdot.", "trailingdot."},
        {true, "...", "_._", "___", "...", "..."},
        {true, "a.", "A.", "A_", "a.", "a."},
        {true, R(30, "b"), R(30, "B"), R(30, "B"), R(30, "b"), R(30, "b")},
        {true, R(31, "b"), R(31, "B"), R(30, "B"), R(31, "b"), R(31, "b")},
        {true, R(16, "a") + R(8, ".b") + "." + R(10, "e"), R(16, "A") + "_B_B_B_B_B_B_B_",
         R(16, "A") + "_B_B_B_B_B_.EEE", R(16, "a") + R(8, ".b") + "." + R(10, "e"),
         R(16, "a") + R(8, ".b") + "." + R(10, "e")},
        {true, R(20, "a") + "." + R(10, "e") + ".", R(20, "A") + "." + R(10, "E"),
         R(20, "A") + "_" + R(9, "E"), R(20, "a") + "." + R(10, "e") + ".",
         R(20, "a") + "." + R(10, "e") + "."},
        {true, "k065" + R(57, "x") + ".txt", "K065" + R(27, "X"), "K065" + R(23, "X") + ".TXT",
         "k065" + R(57, "x") + ".tx", "k065" + R(57, "x") + ".tx"},
        {true, R(65, "é"), R(31, "_"), R(30, "_"), R(64, "é"), R(64, "é")},
    };
    return cases;
}

class OneName : public testing::TestWithParam<std::size_t> {};

TEST_P(OneName, AsEachToolRecordsIt) {
    const NameCase& c = NameCases()[GetParam()];
    SCOPED_TRACE((c.Dir ? "folder " : "file ") + c.Name);
    EXPECT_EQ(GenisoimageIsoId(c.Name, c.Dir).Text.str(), c.GenisoimageIso);
    EXPECT_EQ(XorrisoIsoId(c.Name, c.Dir).Text.str(), c.XorrisoIso);
    EXPECT_EQ(GenisoimageJolietName(c.Name).Bytes.str(), c.GenisoimageJoliet);
    EXPECT_EQ(XorrisoJolietName(c.Name, c.Dir).Bytes.str(), c.XorrisoJoliet);
}

INSTANTIATE_TEST_SUITE_P(Names, OneName, testing::Range<std::size_t>(0, NameCases().size()));

// Names with bytes that are no UTF-8, each as genisoimage took or refused it (writing, with
// "-input-charset utf-8").
TEST(GenisoimageReadsName, AsFarAsItsConverterReads) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"x\xe5y", false},
        {"x\xe5\xf4\x90\x80\x80y", false},
        {"x\xf4\x90\x80\x80\xe5y", true}, // it stops at a character beyond UCS-2
        {"x\xfc\x84\x80\x80\x80\x80y", true},
        {"x\xed\xa0\x80y", false}, // a surrogate
        {"x\xf0\x80\x80\x80y", false},
        {"x\xbfy", false},
        {"x\xfe", false},
        {"x.\xe5", true},                 // a sequence cut short by the end of the name
        {"ru\xfc\x80\x80\x80\x80", true}, // overlong, but cut short before that shows
        {"x\xe5\x80y\x80", false},
        {"x\xe0\x80", true},
        {"x\xed\xa0", true},
        {R(62, "a") + "\xe5", true},
        {R(62, "a") + "\x80", false},
        {R(62, "a") + "\xe5y", false},
        {R(64, "a") + "\xe5y", false}, // the 65th character is read
        {R(65, "a") + "\xe5y", true},  // the 66th is not
        {R(64, "a") + "\xc3\xa4\xe5y", true},
    };
    for (const auto& [name, reads] : cases)
        EXPECT_EQ(GenisoimageReadsName(name), reads) << testing::PrintToString(name);
}

// --- names of one directory ---------------------------------------------------------------

struct Item {
    bool Dir;
    std::string Name;
};

// The directory's identifiers in record order, ";1" where the record has it.
std::vector<std::string> Settled(const std::vector<Item>& items, bool xorriso) {
    std::vector<IsoEntry> entries;
    entries.reserve(items.size());
    for (const Item& i : items) {
        entries.push_back({i.Name, i.Dir, entries.size(),
                           xorriso ? XorrisoIsoId(i.Name, i.Dir) : GenisoimageIsoId(i.Name, i.Dir),
                           !i.Dir});
    }
    if (xorriso)
        XorrisoSettleIsoNames(entries);
    else
        GenisoimageSettleIsoNames(entries);
    std::vector<std::string> ids;
    ids.reserve(entries.size());
    for (const IsoEntry& e : entries)
        ids.push_back(e.Id.Text.str() + (e.Versioned ? ";1" : ""));
    return ids;
}

using Ids = std::vector<std::string>;

TEST(Clashes, GenisoimageRenamesFromTheLastMetAndPrefersToKeepAFolders) {
    // Met in this order; the first folder keeps the name, a file renamed for a folder loses its
    // version.
    EXPECT_EQ(Settled({{false, "c.d"}, {false, "C.D"}, {true, "C.d"}}, false),
              (Ids{"C.D", "C000.D;1", "C001.D;1"}));
    EXPECT_EQ(Settled({{true, "A.TXT"}, {false, "a.txt"}}, false), (Ids{"A.TXT", "A000.TXT"}));
    EXPECT_EQ(Settled({{false, "ab000"}, {false, "ab"}, {false, "AB"}}, false),
              (Ids{"AB.;1", "AB000.;1", "AB000000.;1"}));
    EXPECT_EQ(
        Settled(
            {{false, R(31, "c") + "1"}, {false, R(31, "c") + "22"}, {false, R(31, "c") + "333"}},
            false),
        (Ids{R(27, "C") + "000.;1", R(27, "C") + "001.;1", R(30, "C") + ".;1"}));
    // Each renamed entry of a base goes on from the number the last one took, skipping a number
    // held by an entry met later, and a name renamed again takes its digits after the first.
    EXPECT_EQ(
        Settled({{false, "ab001"}, {false, "ab"}, {false, "aB"}, {false, "Ab"}, {false, "AB"}},
                false),
        (Ids{"AB.;1", "AB000.;1", "AB001.;1", "AB001000.;1", "AB002.;1"}));
    // Forty names cut alike: the last met keeps the name, the others count on in base 36.
    std::vector<Item> forty;
    for (int k = 0; k < 40; ++k)
        forty.push_back({false, R(30, "c") + std::to_string(k)});
    const Ids counted = Settled(forty, false);
    ASSERT_EQ(counted.size(), 40U);
    EXPECT_EQ(counted[0], R(27, "C") + "000.;1");
    EXPECT_EQ(counted[35], R(27, "C") + "00Z.;1");
    EXPECT_EQ(counted[38], R(27, "C") + "012.;1");
    EXPECT_EQ(counted[39], R(30, "C") + ".;1");
}

TEST(Clashes, XorrisoNumbersEveryNameInOrderOfTheNamesOnDisk) {
    EXPECT_EQ(Settled({{false, "ab"}, {false, "AB"}, {false, "a=b"}, {false, "a\\b"}}, true),
              (Ids{"AB0.;1", "AB1.;1", "A_B0.;1", "A_B1.;1"}));
    // A number that gives a name taken already is skipped.
    const std::string digits = "1234567890123456789012345678901";
    EXPECT_EQ(Settled({{false, digits}, {false, digits + "2"}}, true),
              (Ids{digits.substr(0, 29) + "1.;1", digits.substr(0, 29) + "2.;1"}));
    // Eleven names: one digit runs out; the next round piles two more on the first name.
    std::vector<Item> eleven;
    for (const char* tail : {"=", "+", "~", " ", "#", "%", "&", "-", "!", "@", "$"})
        eleven.push_back({false, std::string("ab") + tail});
    const Ids got = Settled(eleven, true);
    ASSERT_EQ(got.size(), 11U);
    EXPECT_EQ(got.front(), "AB_000.;1");
    EXPECT_EQ(got.back(), "AB_010.;1");
    // An extension that leaves the base no character is cut to leave it one: a hidden name...
    EXPECT_EQ(Settled({{false, "." + R(29, "b")}, {false, ".B" + R(28, "b")}}, true),
              (Ids{"0." + R(28, "B") + ";1", "1." + R(28, "B") + ";1"}));
    // ...and a base of two once two digits pile up on "A0".
    std::vector<Item> twelve;
    for (std::size_t k = 0; k < 12; ++k)
        twelve.push_back({false, "a." + R(k, "b") + (k > 0 ? "B" : "b") + R(27 - k, "b")});
    const Ids piled = Settled(twelve, true);
    ASSERT_EQ(piled.size(), 12U);
    EXPECT_EQ(piled.front(), "A00." + R(27, "B") + ";1");
    EXPECT_EQ(piled.back(), "A11." + R(27, "B") + ";1");
    // The digits pile up on the number the first name got, and on none where it got none.
    const auto clash = [](const std::vector<std::string>& tails, const std::string& heldDigits) {
        std::vector<Item> items;
        for (const std::string& tail : tails)
            items.push_back({false, tail + "x"});
        for (const char d : heldDigits)
            items.push_back({false, std::string("_x") + d});
        Ids clashed;
        for (const std::string& id : Settled(items, true))
            if (id.size() > 6) // not a held "_X0.;1"
                clashed.push_back(id);
        return clashed;
    };
    const Ids afterEight = clash({" ", "!", "#", "$", "%", "&", "+", "-", "?", "~"}, "012345679");
    ASSERT_EQ(afterEight.size(), 10U);
    EXPECT_EQ(afterEight.front(), "_X800.;1");
    EXPECT_EQ(afterEight.back(), "_X809.;1");
    EXPECT_EQ(clash({" ", "!"}, "0123456789"), (Ids{"_X00.;1", "_X01.;1"}));
}

TEST(Clashes, JolietNames) {
    const auto joliet = [](const std::vector<Item>& items, bool xorriso, JolietProblem* problem) {
        std::vector<JolietEntry> entries;
        entries.reserve(items.size());
        for (const Item& i : items) {
            entries.push_back({.Original = i.Name,
                               .Dir = i.Dir,
                               .Order = entries.size(),
                               .Name = xorriso ? XorrisoJolietName(i.Name, i.Dir)
                                               : GenisoimageJolietName(i.Name)});
        }
        if (xorriso)
            XorrisoSettleJolietNames(entries);
        else
            *problem = GenisoimageSettleJolietNames(entries);
        Ids names;
        for (const JolietEntry& e : entries)
            names.push_back(e.Name.Bytes.str());
        return names;
    };
    const std::vector<Item> long64 = {{false, R(64, "x") + "a"},
                                      {false, R(64, "x") + "b"},
                                      {false, R(70, "y") + ".txt"},
                                      {false, R(71, "y") + ".txt"}};
    EXPECT_EQ(joliet(long64, true, nullptr), (Ids{R(63, "x") + "0", R(63, "x") + "1",
                                                  R(60, "y") + "0.txt", R(60, "y") + "1.txt"}));
    // Two digits where every one-digit number is held, after the name itself.
    std::vector<Item> held = {{false, "*x"}, {false, ":x"}};
    for (char d = '0'; d <= '9'; ++d)
        held.push_back({false, std::string("_x") + d});
    Ids numbered;
    for (const std::string& name : joliet(held, true, nullptr))
        if (name.size() > 3)
            numbered.push_back(name);
    EXPECT_EQ(numbered, (Ids{"_x00", "_x01"}));
    JolietProblem problem = JolietProblem::None;
    joliet(long64, false, &problem);
    EXPECT_EQ(problem, JolietProblem::SameName);
    // Names that become alike through replaced characters are both written.
    EXPECT_EQ(joliet({{false, "a*b"}, {false, "a?b"}, {false, "E"}}, false, &problem),
              (Ids{"E", "a_b", "a_b"}));
    EXPECT_EQ(problem, JolietProblem::None);
    joliet({{false, "a😀b"}, {false, "ax"}}, false, &problem);
    EXPECT_EQ(problem, JolietProblem::Unencodable);
    joliet({{false, "a😀b"}, {false, "b"}}, false, &problem);
    EXPECT_EQ(problem, JolietProblem::None);
    // A ";" sorts before any character.
    EXPECT_EQ(joliet({{false, "x#y"}, {false, "x;y"}, {false, "x y"}}, false, &problem),
              (Ids{"x_y", "x y", "x#y"}));
}

// Which of its names genisoimage compares, and how: the order of its Joliet records (as the
// indexes of `names`), or its refusal.
TEST(Clashes, WhatGenisoimageComparesOfJolietNames) {
    const std::string x62(62, 'x'), x63 = x62 + "x";
    const struct {
        std::vector<std::string> Names;
        JolietProblem Problem;
        std::vector<std::size_t> Order;
    } cases[] = {
        // A ";" ends the comparison before the other name's character is converted.
        {{"a😀", "a;"}, JolietProblem::None, {1, 0}},
        {{"x;", "x;y", "x;😀"}, JolietProblem::None, {0, 1, 2}}, // alike: in ISO 9660 order
        {{"a😀;", "a😀x"}, JolietProblem::Unencodable, {}},
        // A sequence that the end of the name cuts short comes after a ";" and before any
        // character; it is no character beyond UCS-2, but one compared with it is.
        {{"a\xc3", "a ", "a", "a;"}, JolietProblem::None, {2, 3, 0, 1}},
        {{"a\xf0\x9f", "ax"}, JolietProblem::None, {0, 1}},
        {{"a\xc3", "a😀"}, JolietProblem::Unencodable, {}},
        // A character that the 64 bytes cut short counts whole: U+65E5 after U+00F0, and an emoji
        // still cannot be converted.
        {{x62 + "日", x62 + "ð"}, JolietProblem::None, {1, 0}},
        {{x63 + "é", x62 + "😀"}, JolietProblem::Unencodable, {}},
        // Alike in their first 64 bytes, even where a name between them sorts them apart.
        {{x63 + "\xc3", x63 + "é"}, JolietProblem::SameName, {}},
        {{x63 + "\xc3", x63 + " ", x63 + "é"}, JolietProblem::SameName, {}},
        {{x63 + "*a", x63 + "?b", x63 + "*c"}, JolietProblem::SameName, {}},
        {{x63 + "éb", x63 + "èa"}, JolietProblem::SameName, {}},
        // Nothing after the character that the 64 bytes cut short: written alike up to there,
        // the names stay in ISO 9660 order.
        {{x62 + "*é" + "b", x62 + "?é" + "a"}, JolietProblem::None, {0, 1}},
    };
    for (const auto& c : cases) {
        std::vector<JolietEntry> entries;
        for (const std::string& name : c.Names)
            entries.push_back(
                {.Original = name, .Order = entries.size(), .Name = GenisoimageJolietName(name)});
        const JolietProblem problem = GenisoimageSettleJolietNames(entries);
        SCOPED_TRACE(c.Names.front() + ", " + c.Names.back());
        EXPECT_EQ(problem, c.Problem);
        if (c.Problem != JolietProblem::None)
            continue;
        std::vector<std::size_t> order;
        for (const JolietEntry& e : entries)
            order.push_back(e.Order);
        EXPECT_EQ(order, c.Order);
    }
}

} // namespace

} // namespace tolvane::test
