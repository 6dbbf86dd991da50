// ComputeImageSize on image trees made up in memory, against the reference of
// fuzz/support/image_reference.h for simple trees (short level-3 names, no two alike, shallow),
// for each tool, and against laws that hold for every tree:
// - it counts every directory (the root too) and every file entry, and never throws;
// - a plan with nothing in it, a broken link, or a name holding a line break is refused by both
//   tools, with a reason; a refused plan always says why;
// - a writable image holds its file data (each device and inode once, in whole sectors) beside
//   a file system of at least the 16 system sectors, three descriptors, a sector for each
//   directory, the path tables and the 150 sectors of padding; only xorriso's figure may be an
//   upper bound;
// - where no two names of a directory look alike (below), the order in which the folders and
//   files are given changes nothing, adding a file never lowers the figure, and adding a second
//   name for a file already stored (same device and inode) adds no data sectors. xorriso's figure
//   may fall by a sector when a file is added where names are long enough for their records to
//   continue in the directory's continuation area (xorriso sizes that area by where the pieces
//   before it fell: 32 names of 143 to 253 bytes in one folder take 188 sectors as xorriso 1.5.4
//   prints them, 187 with a 33rd of 210 bytes in their midst; the seed
//   xorriso_fewer_sectors_with_a_file_more), so for xorriso that law stands only while no name is
//   longer than 100 bytes.
// Two names look alike when their letters and digits (ASCII, case folded, everything else
// dropped) begin with the same 8; names that do not can never become one identifier or one
// Joliet name, which is when a tool's renaming (by the order it met them) may change the size.
//
// Input (FuzzedDataProvider): byte 0: bit 0 simple names only, bit 1 files may share an identity,
// bit 2 sizes of many GiB too; then the tree, depth first: per directory its files (name, size,
// identity), a run of numbered files, and its sub-directories; last the choices of the laws.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fuzz/support/image_reference.h"
#include "fuzz/support/scratch.h"
#include "model/image/image_size.h"

namespace {

using namespace tolvane;

constexpr std::size_t MaxEntries = 3000; // keeps one input well below a second
constexpr int MaxLevel = 9;              // deeper than genisoimage takes

struct Maker {
    Maker(FuzzedDataProvider& input, std::uint8_t flags)
        : in(input), simple(flags & 1), share(flags & 2), huge(flags & 4) {}
    FuzzedDataProvider& in;
    bool simple, share, huge;
    std::size_t entries = 0;
    std::uint64_t nextInode = 1;
    std::vector<ImageFile> made; // every file so far, for identities to share

    std::string SimplePart(std::size_t longest) {
        static const char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
        std::string s(in.ConsumeIntegralInRange<std::size_t>(1, longest), 'A');
        for (char& c : s)
            c = chars[in.ConsumeIntegralInRange<std::size_t>(0, sizeof chars - 2)];
        return s;
    }

    std::string SimpleName(bool dir) {
        std::string name = SimplePart(8);
        if (!dir && in.ConsumeBool())
            name += "." + SimplePart(3);
        return name;
    }

    // Any name a file system may hold: 1 to 255 bytes, no "/" nor NUL, neither "." nor "..".
    std::string AnyName(bool dir) {
        static const char* const pieces[] = {"a",
                                             "A",
                                             "b",
                                             ".",
                                             "..",
                                             "_",
                                             "~",
                                             ";",
                                             ";1",
                                             "\\",
                                             "=",
                                             "-",
                                             " ",
                                             "1",
                                             "\xc3\xa9",
                                             "\xe2\x82\xac",
                                             "\xf0\x9f\x98\x80",
                                             "\xff",
                                             "\r",
                                             "\n",
                                             "name",
                                             "NAME.TXT",
                                             "x.tar.gz",
                                             "\xef\xbb\xbf",
                                             "\xe3\x81\x82"};
        std::string name;
        switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0:
            return SimpleName(dir);
        case 1:
            name = in.ConsumeRandomLengthString(255);
            break;
        case 2: {
            const std::size_t count = in.ConsumeIntegralInRange<std::size_t>(1, 12);
            for (std::size_t i = 0; i < count; ++i)
                name += pieces[in.ConsumeIntegralInRange<std::size_t>(0, std::size(pieces) - 1)];
            break;
        }
        default: // long names, where records spill into continuation areas
            name = SimplePart(3) +
                   std::string(in.ConsumeIntegralInRange<std::size_t>(30, 250),
                               in.ConsumeBool() ? 'x' : 'Y') +
                   (in.ConsumeBool() ? ".txt" : "");
            break;
        }
        std::erase(name, '/');
        std::erase(name, '\0');
        name.resize(std::min<std::size_t>(name.size(), 255));
        if (name.empty() || name == "." || name == "..")
            name = "n";
        return name;
    }

    Figure Size() {
        switch (in.ConsumeIntegralInRange(0, huge ? 5 : 3)) {
        case 0:
            return 0;
        case 1:
            return in.ConsumeIntegralInRange<Figure>(1, 10000);
        case 2:
            return 2048 * in.ConsumeIntegralInRange<Figure>(1, 1000) +
                   in.ConsumeIntegralInRange<Figure>(-1, 1);
        case 3:
            return in.ConsumeIntegralInRange<Figure>(1, Figure{1} << 31);
        case 4: // about the 4 GiB limits
            return 0xFFFFFFFF + in.ConsumeIntegralInRange<Figure>(-2048, 2048);
        default:
            return in.ConsumeIntegralInRange<Figure>(1, Figure{1} << 42);
        }
    }

    ImageFile File(std::string name) {
        ImageFile f;
        f.Name = std::move(name);
        if (share && !made.empty() && in.ConsumeIntegralInRange(0, 3) == 0) {
            const ImageFile& other =
                made[in.ConsumeIntegralInRange<std::size_t>(0, made.size() - 1)];
            f.Size = other.Size;
            f.Device = other.Device;
            f.Inode = other.Inode;
        } else if (!simple && in.ConsumeIntegralInRange(0, 15) == 0) {
            // a broken link: empty, no identity
        } else {
            f.Size = Size();
            f.Device = in.ConsumeBool() ? 2049 : 66306;
            f.Inode = nextInode++;
        }
        made.push_back(f);
        return f;
    }

    void Dir(ImageDir& dir, const std::string& source, int level) {
        std::set<std::string> names; // a folder never holds one name twice
        const auto fresh = [&](std::string name) {
            return names.insert(name).second ? name : std::string();
        };
        const std::size_t files = in.ConsumeIntegralInRange<std::size_t>(0, 40);
        for (std::size_t i = 0; i < files && entries < MaxEntries && in.remaining_bytes() > 0;
             ++i) {
            std::string name = fresh(simple ? SimpleName(false) : AnyName(false));
            if (!name.empty()) {
                dir.Files.push_back(File(std::move(name)));
                ++entries;
            }
        }
        // Many files at little cost: directories of several sectors.
        const std::size_t run =
            in.ConsumeBool() ? in.ConsumeIntegralInRange<std::size_t>(0, 400) : 0;
        const std::string head = SimplePart(4);
        const std::string tail = in.ConsumeBool() ? "." + SimplePart(3) : "";
        for (std::size_t i = 0; i < run && entries < MaxEntries; ++i) {
            std::string name = fresh((head + std::to_string(i)).substr(0, 8) + tail);
            if (!name.empty()) {
                dir.Files.push_back(File(std::move(name)));
                ++entries;
            }
        }
        const std::size_t dirs =
            level < MaxLevel ? in.ConsumeIntegralInRange<std::size_t>(0, level < 2 ? 4 : 2) : 0;
        for (std::size_t i = 0; i < dirs && entries < MaxEntries && in.remaining_bytes() > 0; ++i) {
            std::string name = fresh(simple ? SimpleName(true) : AnyName(true));
            if (name.empty())
                continue;
            ImageDir& sub = dir.Dirs.emplace_back();
            sub.Name = name;
            sub.Source = in.ConsumeBool() ? source + "/" + name : "";
            ++entries;
            Dir(sub, source + "/" + name, level + 1);
        }
    }
};

// The letters and digits a name begins with, as the alike rule sees them.
std::string AlikeKey(const std::string& name) {
    std::string key;
    for (char c : name) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            key += c;
        if (key.size() == 8)
            break;
    }
    return key;
}

std::set<std::string> Keys(const ImageDir& dir) {
    std::set<std::string> keys;
    for (const ImageFile& f : dir.Files)
        keys.insert(AlikeKey(f.Name));
    for (const ImageDir& d : dir.Dirs)
        keys.insert(AlikeKey(d.Name));
    return keys;
}

bool NoneAlike(const ImageDir& dir) {
    if (Keys(dir).size() != dir.Files.size() + dir.Dirs.size())
        return false;
    return std::all_of(dir.Dirs.begin(), dir.Dirs.end(), NoneAlike);
}

struct Counts {
    Figure Dirs = 0, Files = 0;
};

void Count(const ImageDir& dir, Counts& c) {
    ++c.Dirs;
    c.Files += static_cast<Figure>(dir.Files.size());
    for (const ImageDir& d : dir.Dirs)
        Count(d, c);
}

bool AnyFile(const ImageDir& dir, bool (*what)(const ImageFile&)) {
    return std::any_of(dir.Files.begin(), dir.Files.end(), what) ||
           std::any_of(dir.Dirs.begin(), dir.Dirs.end(),
                       [&](const ImageDir& d) { return AnyFile(d, what); });
}

bool AnyDirName(const ImageDir& dir, bool (*what)(const std::string&)) {
    return std::any_of(dir.Dirs.begin(), dir.Dirs.end(),
                       [&](const ImageDir& d) { return what(d.Name) || AnyDirName(d, what); });
}

bool LineBreak(const std::string& name) {
    return name.find_first_of("\r\n") != std::string::npos;
}

void Shuffle(ImageDir& dir, std::minstd_rand& random) {
    std::shuffle(dir.Files.begin(), dir.Files.end(), random);
    std::shuffle(dir.Dirs.begin(), dir.Dirs.end(), random);
    for (ImageDir& d : dir.Dirs)
        Shuffle(d, random);
}

std::vector<ImageDir*> AllDirs(ImageDir& root) {
    std::vector<ImageDir*> dirs{&root};
    for (std::size_t i = 0; i < dirs.size(); ++i)
        for (ImageDir& d : dirs[i]->Dirs)
            dirs.push_back(&d);
    return dirs;
}

// A name for a new entry of `dir` that looks like none of its names, from a short simple name
// and a run of "x" that the input picks, so that its record falls anywhere among the others.
std::string UnalikeName(const ImageDir& dir, Maker& maker) {
    const std::string base = maker.SimplePart(3) +
                             std::string(maker.in.ConsumeIntegralInRange<std::size_t>(0, 252), 'x');
    const std::set<std::string> keys = Keys(dir);
    for (unsigned n = 0;; ++n) {
        const std::string name = n == 0 ? base : ("Q" + std::to_string(n) + base).substr(0, 255);
        if (!keys.count(AlikeKey(name)))
            return name;
    }
}

bool LongName(const ImageDir& dir) {
    const auto longName = [](const std::string& name) { return name.size() > 100; };
    return std::any_of(dir.Files.begin(), dir.Files.end(),
                       [&](const ImageFile& f) { return longName(f.Name); }) ||
           std::any_of(dir.Dirs.begin(), dir.Dirs.end(),
                       [&](const ImageDir& d) { return longName(d.Name) || LongName(d); });
}

Figure Data(const ToolImageSize& t) {
    return t.Sectors - t.FileSystemSectors;
}

void CheckLaws(const ImageTree& tree, const ImageSize& size) {
    Counts c;
    Count(tree.Root, c);
    FUZZ_LAW(size.Directories == c.Dirs);
    FUZZ_LAW(size.Files == c.Files);
    const bool refused =
        (tree.Root.Files.empty() && tree.Root.Dirs.empty()) ||
        AnyFile(tree.Root, [](const ImageFile& f) { return f.Device == 0 && f.Inode == 0; }) ||
        AnyFile(tree.Root, [](const ImageFile& f) { return LineBreak(f.Name); }) ||
        AnyDirName(tree.Root, LineBreak);
    const Figure data = fuzz::DataSectorsOf(tree);
    for (const ImageTool tool : ImageTools) {
        const ToolImageSize& t = size.For(tool);
        if (refused)
            FUZZ_LAW(!t.Writable);
        if (!t.Writable) {
            FUZZ_LAW(!t.Reason.empty());
            continue;
        }
        FUZZ_LAW(Data(t) == data);
        FUZZ_LAW(t.FileSystemSectors >= 16 + 3 + c.Dirs + 2 + 150);
        FUZZ_LAW(t.Exact || tool == ImageTool::Xorriso);
    }
}

bool SameFigures(const ImageSize& a, const ImageSize& b) {
    for (const ImageTool tool : ImageTools) {
        const ToolImageSize &x = a.For(tool), &y = b.For(tool);
        if (x.Writable != y.Writable ||
            (x.Writable && (x.Sectors != y.Sectors || x.FileSystemSectors != y.FileSystemSectors ||
                            x.Exact != y.Exact)))
            return false;
    }
    return a.Directories == b.Directories && a.Files == b.Files;
}

// `after` is the image of `grown`, `before` with one more file; `data` the data sectors it may add.
void CheckGrown(const ImageSize& before, const ImageTree& grown, const ImageSize& after,
                Figure data) {
    FUZZ_LAW(after.Files == before.Files + 1);
    for (const ImageTool tool : ImageTools) {
        const ToolImageSize &b = before.For(tool), &a = after.For(tool);
        if (!b.Writable || !a.Writable)
            continue;
        FUZZ_LAW(Data(a) == Data(b) + data);
        if (tool == ImageTool::Xorriso && LongName(grown.Root))
            continue;
        FUZZ_LAW(a.Sectors >= b.Sectors);
        FUZZ_LAW(a.FileSystemSectors >= b.FileSystemSectors);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    FuzzedDataProvider in(data + 1, size - 1);
    Maker maker(in, data[0]);
    ImageTree tree;
    tree.Base = "/media/plan";
    tree.Root.Source = in.ConsumeBool() ? tree.Base : "";
    maker.Dir(tree.Root, tree.Base, 0);

    const ImageSize computed = ComputeImageSize(tree);
    CheckLaws(tree, computed);
    if (fuzz::SimpleTree(tree)) {
        const fuzz::ReferenceSizes expected = fuzz::ReferenceImageSizes(tree);
        const ToolImageSize& g = computed.For(ImageTool::Genisoimage);
        const ToolImageSize& x = computed.For(ImageTool::Xorriso);
        FUZZ_LAW(g.Writable && g.Exact && g.Sectors == expected.Genisoimage);
        FUZZ_LAW(x.Writable && x.Exact && x.Sectors == expected.Xorriso);
    }
    if (!NoneAlike(tree.Root))
        return 0;

    // The order of the folders and files given.
    ImageTree shuffled = tree;
    std::minstd_rand random(in.ConsumeIntegral<std::uint32_t>());
    Shuffle(shuffled.Root, random);
    FUZZ_LAW(SameFigures(ComputeImageSize(shuffled), computed));

    // One more file, somewhere.
    const std::vector<ImageDir*> dirs = AllDirs(tree.Root);
    ImageTree grown = tree;
    const std::size_t at = in.ConsumeIntegralInRange<std::size_t>(0, dirs.size() - 1);
    ImageDir& place = *AllDirs(grown.Root)[at];
    ImageFile added = maker.File(UnalikeName(place, maker));
    const bool shared =
        std::any_of(maker.made.begin(), maker.made.end() - 1, [&](const ImageFile& f) {
            return f.Device == added.Device && f.Inode == added.Inode && f.Size > 0;
        });
    place.Files.insert(place.Files.begin() +
                           in.ConsumeIntegralInRange<std::ptrdiff_t>(
                               0, static_cast<std::ptrdiff_t>(place.Files.size())),
                       added);
    const bool broken = added.Device == 0 && added.Inode == 0;
    if (!broken) {
        const Figure more = shared || added.Size <= 0 ? 0 : (added.Size + 2047) / 2048;
        const ImageSize after = ComputeImageSize(grown);
        CheckLaws(grown, after);
        CheckGrown(computed, grown, after, more);
    }

    // A second name for a file already stored.
    std::vector<const ImageFile*> stored;
    for (const ImageDir* d : AllDirs(tree.Root))
        for (const ImageFile& f : d->Files)
            if (f.Size > 0 && (f.Device != 0 || f.Inode != 0))
                stored.push_back(&f);
    if (!stored.empty()) {
        ImageTree linked = tree;
        const ImageFile& original =
            *stored[in.ConsumeIntegralInRange<std::size_t>(0, stored.size() - 1)];
        ImageDir& there =
            *AllDirs(linked.Root)[in.ConsumeIntegralInRange<std::size_t>(0, dirs.size() - 1)];
        ImageFile link = original;
        link.Name = UnalikeName(there, maker);
        there.Files.push_back(link);
        const ImageSize after = ComputeImageSize(linked);
        CheckLaws(linked, after);
        CheckGrown(computed, linked, after, 0);
    }
    return 0;
}
