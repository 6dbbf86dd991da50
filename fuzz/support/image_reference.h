#pragma once
// The image size of a simple tree, worked out from the record formats of ISO 9660 (ECMA-119),
// the System Use entries of Rock Ridge and the Joliet records, with the few choices of layout
// each burning tool makes. A simple tree: every name is already a short level-3 name (1 to 8 of
// A-Z, 0-9 and "_", a file's with an optional "." and 1 to 3 more), no two names of a directory
// alike, at most 4 levels below the root, every file readable (no broken link) and below 4 GiB,
// and something in the root. Then no name is changed, no record needs a continuation area, and
// the Joliet names are the names themselves.
//
// - A directory record: 33 bytes, the identifier (a file's is its name, with "." when it has
//   none, and ";1"), a pad byte when the identifier's length is even, the System Use entries,
//   and a pad byte to an even length. "." and ".." have a one-byte identifier.
// - Records go into 2048-byte sectors in the order of their identifiers (the names compared,
//   each padded with spaces, then the extensions so), never across a sector's end.
// - System Use: RR (5 bytes; genisoimage only), NM (5 and the name), PX (36), TF (26); the
//   root's "." also SP (7) and the CE (28) of the continuation area that holds ER (237).
// - A Joliet record: 33 bytes, the name in UCS-2, one pad byte; "." and ".." 34.
// - A path table entry: 8 bytes and the directory identifier, padded to an even length (the
//   root's identifier has one byte); each tool writes an L and an M table for each tree.
// - genisoimage: 16 sectors of system area, the primary and Joliet descriptors, the terminator
//   and one more sector; the four path tables, each in an even number of sectors; the ISO 9660
//   directories, the Joliet directories, a sector for ER; it never fills a directory sector to
//   its last byte.
// - xorriso: 16 sectors, three descriptors; the ISO 9660 directories, the root's continuation
//   area (one sector), the two ISO 9660 path tables, the Joliet directories, the two Joliet path
//   tables; that much, at least 32 sectors, and one more.
// - Both: then the file data, each file (device and inode) once, in whole sectors; then 150
//   sectors of padding.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/image/image_tree.h"

namespace fuzz {

inline bool SimpleNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

inline bool SimplePart(std::string_view s, std::size_t longest) {
    return !s.empty() && s.size() <= longest && std::all_of(s.begin(), s.end(), SimpleNameChar);
}

inline bool SimpleName(std::string_view name, bool dir) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos)
        return SimplePart(name, 8);
    return !dir && SimplePart(name.substr(0, dot), 8) && SimplePart(name.substr(dot + 1), 3);
}

inline bool SimpleDir(const tolvane::ImageDir& dir, int level) {
    if (level > 4)
        return false;
    std::vector<std::string> names;
    for (const tolvane::ImageFile& f : dir.Files) {
        if (!SimpleName(f.Name, false) || f.Size < 0 || f.Size >= 0xFFFFFFFF ||
            (f.Device == 0 && f.Inode == 0))
            return false;
        names.push_back(f.Name);
    }
    for (const tolvane::ImageDir& d : dir.Dirs) {
        if (!SimpleName(d.Name, true) || !SimpleDir(d, level + 1))
            return false;
        names.push_back(d.Name);
    }
    std::sort(names.begin(), names.end());
    return std::adjacent_find(names.begin(), names.end()) == names.end();
}

inline bool SimpleTree(const tolvane::ImageTree& tree) {
    return (!tree.Root.Files.empty() || !tree.Root.Dirs.empty()) && SimpleDir(tree.Root, 0);
}

// The file data: each identity once, in whole sectors.
inline std::int64_t DataSectorsOf(const tolvane::ImageTree& tree) {
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::int64_t> stored;
    std::vector<const tolvane::ImageDir*> todo{&tree.Root};
    while (!todo.empty()) {
        const tolvane::ImageDir* dir = todo.back();
        todo.pop_back();
        for (const tolvane::ImageFile& f : dir->Files)
            stored[{f.Device, f.Inode}] = f.Size;
        for (const tolvane::ImageDir& d : dir->Dirs)
            todo.push_back(&d);
    }
    std::int64_t sectors = 0;
    for (const auto& [identity, bytes] : stored)
        sectors += bytes > 0 ? (bytes + 2047) / 2048 : 0;
    return sectors;
}

struct ReferenceSizes {
    std::int64_t Genisoimage = 0, Xorriso = 0; // whole images, in sectors
};

namespace reference {

constexpr std::size_t Rr = 5, Px = 36, Tf = 26, Sp = 7, Ce = 28;

inline std::size_t Even(std::size_t n) {
    return n + n % 2;
}

inline std::size_t IsoRecord(std::size_t idBytes, std::size_t systemUse) {
    return Even(33 + idBytes + (idBytes % 2 == 0 ? 1 : 0) + systemUse);
}

inline std::size_t PathTableEntry(std::size_t idBytes) {
    return 8 + idBytes + idBytes % 2;
}

// Next fit into sectors of `room` bytes.
inline std::int64_t Sectors(const std::vector<std::size_t>& records, std::size_t room) {
    std::int64_t full = 0;
    std::size_t used = 0;
    for (const std::size_t r : records) {
        if (used + r > room) {
            ++full;
            used = 0;
        }
        used += r;
    }
    return full + (used > 0 ? 1 : 0);
}

struct Entry {
    std::string Name, Base, Ext;
    bool Dir;
};

struct Totals {
    std::int64_t IsoDirs[2] = {0, 0}, JolietDirs[2] = {0, 0}; // by tool: 0 genisoimage, 1 xorriso
    std::size_t IsoTable = PathTableEntry(1), JolietTable = PathTableEntry(1);
};

inline void Lay(const tolvane::ImageDir& dir, bool root, Totals& t) {
    std::vector<Entry> entries;
    for (const tolvane::ImageFile& f : dir.Files) {
        const std::size_t dot = f.Name.find('.');
        entries.push_back({f.Name, f.Name.substr(0, dot),
                           dot == std::string::npos ? "" : f.Name.substr(dot + 1), false});
    }
    for (const tolvane::ImageDir& d : dir.Dirs)
        entries.push_back({d.Name, d.Name, "", true});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.Base != b.Base ? a.Base < b.Base : a.Ext < b.Ext;
    });
    for (int tool = 0; tool < 2; ++tool) {
        const bool genisoimage = tool == 0;
        const std::size_t dotUse = (genisoimage ? Rr : 0) + Px + Tf;
        std::vector<std::size_t> iso{IsoRecord(1, dotUse + (root ? Sp + Ce : 0)),
                                     IsoRecord(1, dotUse)};
        std::vector<std::size_t> joliet{34, 34};
        for (const Entry& e : entries) {
            const std::size_t id = e.Dir ? e.Name.size() : e.Base.size() + 1 + e.Ext.size() + 2;
            iso.push_back(IsoRecord(id, dotUse + 5 + e.Name.size()));
            joliet.push_back(33 + 2 * e.Name.size() + 1);
        }
        const std::size_t room = genisoimage ? 2047 : 2048;
        t.IsoDirs[tool] += Sectors(iso, room);
        t.JolietDirs[tool] += Sectors(joliet, room);
    }
    for (const Entry& e : entries)
        if (e.Dir) {
            t.IsoTable += PathTableEntry(e.Name.size());
            t.JolietTable += PathTableEntry(2 * e.Name.size());
        }
    for (const tolvane::ImageDir& d : dir.Dirs)
        Lay(d, false, t);
}

inline std::int64_t TableSectors(std::size_t bytes) {
    return static_cast<std::int64_t>((bytes + 2047) / 2048);
}

} // namespace reference

// Only for a SimpleTree.
inline ReferenceSizes ReferenceImageSizes(const tolvane::ImageTree& tree) {
    reference::Totals t;
    reference::Lay(tree.Root, true, t);
    const std::int64_t data = DataSectorsOf(tree);
    const auto even = [](std::int64_t n) { return n + n % 2; };
    ReferenceSizes r;
    r.Genisoimage = 16 + 4 + 2 * even(reference::TableSectors(t.IsoTable)) +
                    2 * even(reference::TableSectors(t.JolietTable)) + t.IsoDirs[0] +
                    t.JolietDirs[0] + 1 + data + 150;
    const std::int64_t xorriso = 16 + 3 + t.IsoDirs[1] + 1 +
                                 2 * reference::TableSectors(t.IsoTable) + t.JolietDirs[1] +
                                 2 * reference::TableSectors(t.JolietTable);
    r.Xorriso = std::max<std::int64_t>(xorriso, 32) + 1 + data + 150;
    return r;
}

} // namespace fuzz
