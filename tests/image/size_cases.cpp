#include "tests/image/size_cases.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "tests/support/temp_dir.h"

namespace tolvane::test {

namespace {

constexpr Figure GiB = Figure{1} << 30;

std::string Repeat(char c, std::size_t n) {
    return std::string(n, c);
}

std::string Numbered(const char* format, int i) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, i);
    return buffer;
}

std::vector<CaseEntry> Files(const std::vector<std::string>& paths, Figure size = 1) {
    std::vector<CaseEntry> entries;
    entries.reserve(paths.size());
    for (const std::string& p : paths)
        entries.push_back({p, size});
    return entries;
}

std::vector<CaseEntry> Join(std::vector<CaseEntry> a, const std::vector<CaseEntry>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// `count` empty files in `folder` ("" for the root) named by a printf format.
std::vector<CaseEntry> Series(const std::string& folder, const char* format, int count,
                              Figure size = 0) {
    std::vector<CaseEntry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        entries.push_back({folder + Numbered(format, i), size});
    return entries;
}

// Files whose xorriso continuation piece has `piece` bytes each: names of piece + 88 bytes.
std::vector<CaseEntry> Pieces(const std::string& folder, const std::vector<int>& pieces) {
    std::vector<CaseEntry> entries;
    entries.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string head = Numbered("%03d", static_cast<int>(i));
        entries.push_back(
            {folder + head + Repeat('x', static_cast<std::size_t>(pieces[i]) + 88 - head.size()),
             0});
    }
    return entries;
}

std::string Levels(int n) {
    std::string path;
    for (int i = 1; i <= n; ++i)
        path += "d" + std::to_string(i) + "/";
    return path;
}

std::vector<SizeCase> MakeCases() {
    std::vector<SizeCase> cases;
    cases.push_back({"four files of 0, 1, 2048 and 2049 bytes",
                     {{"zero", 0}, {"one", 1}, {"f2048", 2048}, {"f2049", 2049}},
                     {true, 185},
                     {true, 187}});
    cases.push_back({"15 short names: genisoimage's root in one sector",
                     Series("", "f%05d", 15),
                     {true, 181},
                     {true, 183}});
    cases.push_back({"16 short names: genisoimage's root in two sectors",
                     Series("", "f%05d", 16),
                     {true, 182},
                     {true, 183}});
    {
        // In "d": records to 2048 bytes exactly for one tool, and one byte short of it.
        std::vector<std::string> names;
        names.reserve(14);
        for (int i = 0; i < 12; ++i)
            names.push_back("d/" + Numbered("a%09d", i));
        names.push_back("d/" + Repeat('b', 15));
        names.push_back("d/" + Repeat('c', 29));
        cases.push_back({"genisoimage's records end at a sector's last byte: it starts a new one",
                         Join(Files(names, 0), {{"top", 0}}),
                         {true, 184},
                         {true, 183}});
        std::vector<std::string> x;
        x.reserve(15);
        for (int i = 0; i < 14; ++i)
            x.push_back("d/" + Numbered("a%09d", i));
        x.push_back("d/" + Repeat('b', 8));
        cases.push_back({"xorriso's records end at a sector's last byte: it keeps them there",
                         Join(Files(x, 0), {{"top", 0}}),
                         {true, 184},
                         {true, 183}});
    }
    {
        std::vector<CaseEntry> long255;
        long255.reserve(40);
        for (int i = 0; i < 40; ++i)
            long255.push_back({Numbered("%03d_", i) + Repeat('x', 251), 1});
        cases.push_back({"forty names of 255 bytes: names continued over several sectors",
                         long255,
                         {true, 233},
                         {true, 228}});
    }
    cases.push_back({"names alike after mapping, renamed by each tool its own way",
                     Files({"a.b.c",
                            "A_B.C",
                            "ab",
                            "AB",
                            ".hidden",
                            ".a.b",
                            "noext",
                            "trailingdot.",
                            "x..y",
                            "a=b",
                            "a\\b",
                            "-x",
                            "a+b",
                            "a~b",
                            "#",
                            "%",
                            "...",
                            "..a",
                            "a.",
                            Repeat('1', 31),
                            Repeat('1', 32),
                            "a b",
                            "x.tar.gz",
                            "x.tgz",
                            "f.ps.gz",
                            "f.PSZ",
                            "abc.def.~xyz",
                            "\xc3\xa4\xc3\xb6\xc3\xbc.txt",
                            "lower.Ext"}),
                     {true, 211},
                     {true, 212}});
    cases.push_back({"Joliet names alike in their first 64 characters",
                     Files({Repeat('x', 64) + "a", Repeat('x', 64) + "b", Repeat('y', 70) + ".txt",
                            Repeat('y', 71) + ".txt"}),
                     Refuses,
                     {true, 187}});
    cases.push_back({"Joliet names alike in their first 64 bytes after wide characters",
                     Files({"1a6e\xce\xa9\xc3\xbc\xe6\x97\xa5\xc3\xa9\xd0\x96oo91\xef\xbc\xa1yn"
                            "\xef\xbc\xa1\xd0\x96\xce\xa9r4ve\xe2\x80\x94\xd0\x96\xc3\xbc\xe6\x9c"
                            "\xac\xe6\x9c\xac\xc3\x9f\xe6\x97\xa5xni1g05njg.html",
                            "1a6e\xce\xa9\xc3\xbc\xe6\x97\xa5\xc3\xa9\xd0\x96oo91\xef\xbc\xa1yn"
                            "\xef\xbc\xa1\xd0\x96\xce\xa9r4ve\xe2\x80\x94\xd0\x96\xc3\xbc\xe6\x9c"
                            "\xac\xe6\x9c\xac\xc3\x9f\xe6\x97\xa5xni1g05njg_html"}),
                     {true, 183},
                     {true, 185}});
    cases.push_back({"Joliet names alike only through replaced characters (a*b, a?b)",
                     Files({"a*b", "a?b", "c:d", "c;d"}),
                     {true, 185},
                     {true, 187}});
    cases.push_back({"a character beyond UCS-2 in a name compared with none",
                     Files({"a\xf0\x9f\x98\x80"
                            "b",
                            "b"}),
                     {true, 183},
                     {true, 185}});
    cases.push_back({"a character beyond UCS-2 where genisoimage compares two names",
                     Files({"a\xf0\x9f\x98\x80"
                            "b",
                            "ax"}),
                     Refuses,
                     {true, 185}});
    cases.push_back({"a \";\" ends genisoimage's comparison before a character beyond UCS-2",
                     Files({"a\xf0\x9f\x98\x80", "a;", "x;\xf0\x9f\x98\x80", "x;y"}),
                     {true, 185},
                     {true, 187}});
    cases.push_back({"a sequence that the end of a name cuts short, compared with a similar name",
                     Files({"a\xf0\x9f", "ax", "b\xc3", "b;", "b"}),
                     {true, 186},
                     {true, 188}});
    cases.push_back({"a character beyond UCS-2 that the 64 bytes cut short, compared",
                     Files({Repeat('x', 63) + "\xc3\xa9", Repeat('x', 62) + "\xf0\x9f\x98\x80"}),
                     Refuses,
                     {true, 185}});
    cases.push_back({"a name cut short at its 64th byte, and one alike in its first 64 bytes",
                     Files({Repeat('x', 63) + "\xc3", Repeat('x', 63) + "\xc3\xa9"}),
                     Refuses,
                     {true, 185}});
    cases.push_back({"a name that is not UTF-8",
                     Files({"a\xff"
                            "b",
                            "c"}),
                     Refuses,
                     {true, 185}});
    cases.push_back({"a folder 7 levels below the root",
                     Files({Levels(7) + "f", "top"}),
                     {true, 197},
                     {true, 193}});
    cases.push_back({"a folder 8 levels below the root",
                     Files({Levels(8) + "f", "top"}),
                     Refuses,
                     {true, 195}});
    cases.push_back({"an empty folder 12 levels below the root",
                     {{Levels(12), 0}, {"top", 1}},
                     Refuses,
                     {true, 202}});
    {
        std::string deep;
        for (int i = 1; i <= 7; ++i)
            deep += Numbered("d%02d", i) + Repeat('x', 27) + "/";
        cases.push_back({"Joliet paths beyond 240 bytes: xorriso leaves them out",
                         Files({deep + Repeat('f', 40), "top"}),
                         {true, 197},
                         {true, 189}});
    }
    cases.push_back({"a hard link and a symbolic link to a file: its data once",
                     {{"a", 5000}, {"b", 5000, 0}, {"c", 5000, 0, true}, {"d/a", 5000, 0, true}},
                     {true, 186},
                     {true, 186}});
    cases.push_back({"a file of 4 GiB less 2 bytes",
                     {{"big", 4 * GiB - 2}, {"small", 1}},
                     {true, 2097334},
                     {true, 2097336}});
    cases.push_back(
        {"a file of 4 GiB less 1 byte", {{"big", 4 * GiB - 1}}, Refuses, {true, 2097335}});
    cases.push_back({"a file of 5 GiB: xorriso writes it in two extents",
                     {{"big", 5 * GiB}, {"small", 1}},
                     Refuses,
                     {true, 2621624}});
    cases.push_back({"a broken link", {{"a", 1}, {"gone", 0, -1, true, true}}, Refuses, Refuses});
    cases.push_back({"nothing at all", {}, Refuses, Refuses});
    cases.push_back(
        {"an empty folder beside a file", {{"empty/", 0}, {"a", 1}}, {true, 184}, {true, 184}});
    cases.push_back({"a file name ending in \"\\\"", Files({"a\\", "b"}), Refuses, {true, 185}});
    cases.push_back({"20,000 files in one folder",
                     Series("many/", "file%05d.dat", 20000, 1),
                     {true, 22104},
                     {true, 22017}});
    {
        std::vector<CaseEntry> pt{{"aa/", 0}};
        for (int i = 0; i < 169; ++i)
            pt.push_back({Numbered("q%03d/", i), 0});
        pt.push_back({"top", 1});
        cases.push_back({"an ISO 9660 path table of 2048 bytes", pt, {true, 535}, {true, 532}});
        std::vector<CaseEntry> pt2{{"aa/", 0}, {"ab/", 0}, {"ac/", 0}};
        for (int i = 0; i < 338; ++i)
            pt2.push_back({Numbered("q%03d/", i), 0});
        pt2.push_back({"top", 1});
        cases.push_back({"an ISO 9660 path table of 4096 bytes", pt2, {true, 895}, {true, 892}});
    }
    {
        const std::string stem = Repeat('a', 27);
        const std::string marks = "=+~ #%&-!@$^,;()";
        std::vector<std::string> names;
        names.reserve(101);
        for (std::size_t i = 0; i < 101; ++i)
            names.push_back(stem + marks[i % 16] + marks[(i / 16) % 16] + ".txt");
        cases.push_back({"101 names alike after mapping in one folder",
                         Files(names, 0),
                         {true, 195},
                         {true, 190}});
    }
    // -print-size gives 186 sectors, yet the write fails.
    cases.push_back({"xorriso sets aside a continuation sector it leaves unused",
                     Join(Pieces("d/", std::vector<int>(24, 167)), {{"top", 0}}),
                     {true, 190},
                     Refuses});
    {
        // 31 continuation pieces of 62 bytes, then one of 125 that ends at the sector's last
        // byte only if it starts at an odd one.
        std::vector<CaseEntry> odd;
        odd.reserve(33);
        for (int i = 0; i < 31; ++i)
            odd.push_back({"d/" + Numbered("p%03d", i) + Repeat('x', 116), 0});
        odd.push_back({"d/" + Repeat('z', 204), 0});
        odd.push_back({"top", 0});
        cases.push_back({"genisoimage's continuation pieces start at even bytes",
                         odd,
                         {true, 189},
                         {true, 186}});
    }
    return cases;
}

struct Builder {
    std::uint64_t NextInode = 1;
    std::vector<ImageFile> Made; // by entry index

    ImageDir& Folder(ImageDir& dir, const std::string& name, const std::string& source) {
        const auto it = std::find_if(dir.Dirs.begin(), dir.Dirs.end(),
                                     [&](const ImageDir& d) { return d.Name == name; });
        if (it != dir.Dirs.end())
            return *it;
        ImageDir& sub = dir.Dirs.emplace_back();
        sub.Name = name;
        sub.Source = source;
        return sub;
    }
};

} // namespace

const std::vector<SizeCase>& SizeCases() {
    static const std::vector<SizeCase> cases = MakeCases();
    return cases;
}

ImageTree CaseTree(const SizeCase& c, const std::string& base) {
    ImageTree tree;
    tree.Base = base;
    tree.Root.Source = base;
    Builder b;
    for (const CaseEntry& e : c.Entries) {
        ImageDir* dir = &tree.Root;
        std::string source = base;
        std::size_t at = 0;
        for (std::size_t slash; (slash = e.Path.find('/', at)) != std::string::npos;
             at = slash + 1) {
            const std::string name = e.Path.substr(at, slash - at);
            source += "/" + name;
            dir = &b.Folder(*dir, name, source);
        }
        ImageFile file;
        if (at < e.Path.size()) {
            file.Name = e.Path.substr(at);
            file.Size = e.Size;
            if (e.Broken) {
                file.Size = 0;
            } else if (e.Target >= 0) {
                file.Device = b.Made[static_cast<std::size_t>(e.Target)].Device;
                file.Inode = b.Made[static_cast<std::size_t>(e.Target)].Inode;
            } else {
                file.Device = 1;
                file.Inode = b.NextInode++;
            }
            dir->Files.push_back(file);
        }
        b.Made.push_back(file);
    }
    return tree;
}

void MakeCaseFiles(const SizeCase& c, const std::string& base) {
    for (const CaseEntry& e : c.Entries) {
        for (std::size_t slash = e.Path.find('/'); slash != std::string::npos;
             slash = e.Path.find('/', slash + 1))
            ::mkdir((base + "/" + e.Path.substr(0, slash)).c_str(), 0755);
        if (e.Path.empty() || e.Path.back() == '/')
            continue;
        const std::string path = base + "/" + e.Path;
        int made = 0;
        if (e.Broken)
            made = ::symlink((base + "/nothing-here").c_str(), path.c_str());
        else if (e.Target >= 0 && e.Symbolic)
            made =
                ::symlink((base + "/" + c.Entries[static_cast<std::size_t>(e.Target)].Path).c_str(),
                          path.c_str());
        else if (e.Target >= 0)
            made = ::link((base + "/" + c.Entries[static_cast<std::size_t>(e.Target)].Path).c_str(),
                          path.c_str());
        else
            MakeSparseFile(path, e.Size);
        if (made != 0)
            throw std::runtime_error("cannot make " + path);
    }
}

} // namespace tolvane::test
