// xorriso -as mkisofs -iso-level 3 -R -J -f -graft-points: the layout of its image.
//
//   16 system area, primary and Joliet volume descriptors, terminator;
//   every directory's ISO 9660 extent, each followed by its Rock Ridge continuation area (the
//   root's begins with the ER entry); the ISO 9660 path tables L and M;
//   every directory's Joliet extent; the Joliet path tables L and M;
//   empty sectors up to sector 32 at least, then one more; the file data; 150 sectors.
// A file beyond 4 GiB - 1 byte takes one directory record per extent, in both trees.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "model/iso_clashes.h"
#include "model/iso_profile.h"
#include "model/iso_records.h"
#include "platform/translatable.h"

namespace tolvane::iso {

namespace {

// The longest path list line xorriso reads (longer ones it breaks into pieces).
constexpr std::size_t LongestLine = 4094;
constexpr Figure LargestExtent = 0xFFFFFFFF; // the last extent of a file
constexpr Figure FullExtent = 0xFFFFF800;    // every extent before it
// The Joliet tree leaves out what lies deeper than 240 bytes of path, counted as one byte for
// the root and for each separator, two for each code unit of a name.
constexpr std::size_t LongestJolietPath = 240;

struct Layout {
    Figure IsoBlocks = 0, ContinuationBlocks = 0, JolietBlocks = 0;
    Figure IsoPathTable = PathTableEntry(1), JolietPathTable = PathTableEntry(1);
    std::string Refusal;
    bool Exact = true;
    const RecordOrders* Orders = nullptr; // another tool's, to start from
    const RememberedDirs* Remembered = nullptr;
    std::size_t Laid = 0; // directories laid so far
};

// Where another tool put the records of directory `index` (of `count` entries), ISO 9660 or
// Joliet, each as its entry's place in the plan; empty when it laid no such directory.
std::span<const std::uint32_t> OrderOf(const RecordOrders* orders, bool joliet, std::size_t index,
                                       std::size_t count) {
    if (orders == nullptr || index >= orders->Directories())
        return {};
    const std::vector<std::uint32_t>& places = joliet ? orders->Joliet : orders->Iso;
    const std::vector<std::size_t>& ends = joliet ? orders->JolietEnd : orders->IsoEnd;
    const std::size_t begin = index == 0 ? 0 : ends[index - 1];
    if (ends[index] - begin != count)
        return {};
    return std::span<const std::uint32_t>(places).subspan(begin, count);
}

std::size_t Extents(Figure size) {
    if (size <= LargestExtent)
        return 1;
    return static_cast<std::size_t>(1 + (size - LargestExtent + FullExtent - 1) / FullExtent);
}

// The bytes of `s` in a path list line, where "\\" and "=" take two; `ascii` (if given) tells
// whether every byte is below 0x80.
std::size_t EscapedLength(std::string_view s, bool* ascii = nullptr) {
    std::size_t n = s.size();
    // Most names hold neither "\\" nor "=".
    if (s.find('\\') != std::string_view::npos || s.find('=') != std::string_view::npos) {
        for (const char c : s)
            n += static_cast<std::size_t>(c == '\\') + static_cast<std::size_t>(c == '=');
    }
    if (ascii != nullptr)
        *ascii = IsAscii(s);
    return n;
}

// Where a directory's path list lines begin: the escaped image path before a name, and the
// folder its files come from.
struct LinePlace {
    std::size_t ImagePrefix = 0; // escaped bytes, the "/" after the directory included
    std::string Source;
    bool InJoliet = true;
    std::size_t JolietPath = 1; // bytes
};

// The figures of the directory's own entries at `out.Place`; `isoOrder` and `jolietOrder` are
// the other tool's orders of its records, or empty.
void LayEntries(const ImageDir& dir, std::span<const std::uint32_t> isoOrder,
                std::span<const std::uint32_t> jolietOrder, XorrisoDir& out) {
    const XorrisoPlace& place = out.Place;
    const bool root = place.Root;
    const std::size_t sourcePrefix = place.SourcePrefix;
    DirFigures& figures = out.Figures;
    const std::size_t count = dir.Files.size() + dir.Dirs.size();
    std::vector<Known> known; // by place in the plan
    known.reserve(count);
    for (const ImageFile& f : dir.Files) {
        bool ascii = false;
        const std::size_t name = EscapedLength(f.Name, &ascii);
        if (place.ImagePrefix + name + 1 + sourcePrefix + name > LongestLine) {
            figures.Refusal = QT_TRANSLATE_NOOP(
                "ImageRefusals", "xorriso cannot read a path list line longer than 4094 bytes.");
            return;
        }
        known.push_back(ascii ? Known::Ascii : Known::Nothing);
    }
    for (const ImageDir& d : dir.Dirs)
        known.push_back(IsAscii(d.Name) ? Known::Ascii : Known::Nothing);
    // Entries in the order the other tool recorded them, most often this tool's order too.
    std::vector<IsoEntry> entries;
    entries.reserve(count);
    const auto add = [&](std::size_t k) {
        if (k < dir.Files.size()) {
            const std::string& name = dir.Files[k].Name;
            entries.push_back({name, false, k, XorrisoIsoId(name, false, known[k]), true});
        } else {
            const std::string& name = dir.Dirs[k - dir.Files.size()].Name;
            entries.push_back({name, true, k, XorrisoIsoId(name, true, known[k]), false});
        }
    };
    if (isoOrder.empty()) {
        for (std::size_t k = 0; k < count; ++k)
            add(k);
    } else {
        for (const std::uint32_t k : isoOrder)
            add(k);
    }
    XorrisoSettleIsoNames(entries);

    BlockFill extent(XorrisoDirectoryFill);
    XorrisoContinuationArea continued;
    extent.Add(root ? XorrisoRootDotRecord : XorrisoDotRecord);
    extent.Add(XorrisoDotRecord);
    if (root)
        continued.Add(ExtensionReferenceBytes);
    std::vector<JolietEntry> joliet;
    joliet.reserve(entries.size());
    std::vector<std::size_t> recordsOf; // by place among the ISO 9660 records
    recordsOf.reserve(entries.size());
    std::vector<std::size_t>& jolietPathOf = out.JolietPathOf;
    jolietPathOf.assign(dir.Dirs.size(), 0); // 0: not in the Joliet tree
    for (const IsoEntry& e : entries) {
        const std::size_t records = e.Dir ? 1 : Extents(dir.Files[e.Order].Size);
        recordsOf.push_back(records);
        const Record record = XorrisoRecord(RecordedIdLength(e), e.Original.size());
        for (std::size_t k = 0; k < records; ++k) {
            extent.Add(record.Length);
            if (record.Continued > 0)
                continued.Add(record.Continued);
        }
        if (e.Dir)
            figures.IsoPathTable += static_cast<Figure>(PathTableEntry(e.Id.Text.size()));
    }
    const auto addJoliet = [&](std::size_t at) { // the entry of ISO 9660 record `at`
        const IsoEntry& e = entries[at];
        JolietEntry j; // filled here: a new element of the vector would clear its name's room
        XorrisoJolietName(e.Original, e.Dir, known[e.Order], j.Name);
        const std::size_t path = place.JolietPath + 1 + 2 * std::size_t{j.Name.Units};
        if (path > LongestJolietPath)
            return;
        if (e.Dir)
            jolietPathOf[e.Order - dir.Files.size()] = path;
        j.Original = e.Original;
        j.Dir = e.Dir;
        j.Order = at;
        joliet.push_back(j);
    };
    if (place.InJoliet && jolietOrder.empty()) {
        for (std::size_t at = 0; at < entries.size(); ++at)
            addJoliet(at);
    } else if (place.InJoliet) {
        std::vector<std::uint32_t> recordOf(count); // by place in the plan
        for (std::size_t at = 0; at < entries.size(); ++at)
            recordOf[entries[at].Order] = static_cast<std::uint32_t>(at);
        for (const std::uint32_t k : jolietOrder)
            addJoliet(recordOf[k]);
    }
    XorrisoSettleJolietNames(joliet);
    BlockFill jolietExtent(XorrisoDirectoryFill);
    jolietExtent.Add(JolietDotRecord);
    jolietExtent.Add(JolietDotRecord);
    for (const JolietEntry& j : joliet) {
        for (std::size_t k = 0; k < recordsOf[j.Order]; ++k)
            jolietExtent.Add(JolietRecord(j.Name.Units));
        if (j.Dir)
            figures.JolietPathTable +=
                static_cast<Figure>(PathTableEntry(2 * std::size_t{j.Name.Units}));
    }
    figures.IsoBlocks = extent.Blocks();
    figures.ContinuationBlocks = continued.Blocks();
    if (place.InJoliet)
        figures.JolietBlocks = jolietExtent.Blocks();
}

void LayDir(const ImageDir& dir, const LinePlace& place, bool root, Layout& layout) {
    XorrisoPlace at;
    at.ImagePrefix = place.ImagePrefix;
    at.SourcePrefix =
        EscapedLength(place.Source) + (!place.Source.empty() && place.Source.back() == '/' ? 0 : 1);
    at.JolietPath = place.JolietPath;
    at.InJoliet = place.InJoliet;
    at.Root = root;
    const std::size_t index = layout.Laid++;
    // A directory laid before with the same entries, in the same place, has the same figures.
    RememberedDir* remembered = nullptr;
    if (layout.Remembered != nullptr) {
        const auto it = layout.Remembered->find(&dir);
        if (it != layout.Remembered->end())
            remembered = it->second;
    }
    XorrisoDir fresh;
    const XorrisoDir* laid = nullptr;
    if (remembered != nullptr && remembered->Xorriso && remembered->Xorriso->Place == at) {
        laid = &*remembered->Xorriso;
    } else {
        const std::size_t count = dir.Files.size() + dir.Dirs.size();
        fresh.Place = at;
        LayEntries(dir, OrderOf(layout.Orders, false, index, count),
                   OrderOf(layout.Orders, true, index, count), fresh);
        if (remembered != nullptr)
            laid = &remembered->Xorriso.emplace(std::move(fresh));
        else
            laid = &fresh;
    }
    const DirFigures& figures = laid->Figures;
    if (!figures.Refusal.empty()) {
        layout.Refusal = figures.Refusal;
        return;
    }
    layout.IsoPathTable += figures.IsoPathTable;
    layout.JolietPathTable += figures.JolietPathTable;
    const std::vector<std::size_t>& jolietPathOf = laid->JolietPathOf;
    layout.IsoBlocks += figures.IsoBlocks;
    layout.ContinuationBlocks += figures.ContinuationBlocks;
    layout.JolietBlocks += figures.JolietBlocks;
    for (std::size_t k = 0; k < dir.Dirs.size(); ++k) {
        const ImageDir& sub = dir.Dirs[k];
        LinePlace inner;
        inner.InJoliet = jolietPathOf[k] > 0;
        inner.JolietPath = jolietPathOf[k];
        inner.ImagePrefix = place.ImagePrefix + EscapedLength(sub.Name) + 1;
        inner.Source = sub.Source.empty()
                           ? place.Source +
                                 (!place.Source.empty() && place.Source.back() == '/' ? "" : "/") +
                                 sub.Name
                           : sub.Source;
        if (sub.Files.empty() && sub.Dirs.empty()) {
            // Grafted from an empty folder beside the path list, whose name this plan does not
            // know: only the image path can be measured.
            if (inner.ImagePrefix > LongestLine) {
                layout.Refusal = QT_TRANSLATE_NOOP(
                    "ImageRefusals",
                    "xorriso cannot read a path list line longer than 4094 bytes.");
                return;
            }
            if (inner.ImagePrefix + 1024 > LongestLine)
                layout.Exact = false;
        }
        LayDir(sub, inner, false, layout);
        if (!layout.Refusal.empty())
            return;
    }
}

Figure Sectors(Figure bytes) {
    return (bytes + 2047) / 2048;
}

} // namespace

ToolImageSize XorrisoImageSize(const ImageTree& tree, const PlanFacts& facts,
                               const RecordOrders* orders, const RememberedDirs* remembered) {
    if (!facts.Refusal.empty())
        return Refused(facts.Refusal, facts.RefusalSubject);
    Layout layout;
    layout.Orders = orders;
    layout.Remembered = remembered;
    LinePlace root;
    root.Source = tree.Root.Source.empty() ? tree.Base : tree.Root.Source;
    LayDir(tree.Root, root, true, layout);
    if (!layout.Refusal.empty())
        return Refused(layout.Refusal);
    const Figure metadata = 16 + 3 + layout.IsoBlocks + layout.ContinuationBlocks +
                            2 * Sectors(layout.IsoPathTable) + layout.JolietBlocks +
                            2 * Sectors(layout.JolietPathTable);
    return Writable(std::max<Figure>(metadata, 32) + 1, facts, layout.Exact);
}

} // namespace tolvane::iso
