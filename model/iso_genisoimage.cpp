// genisoimage -iso-level 3 -R -J -f -graft-points: the layout of its image.
//
//   16 system area, primary and Joliet volume descriptors, terminator, one more empty sector;
//   the ISO 9660 and the Joliet path tables, L and M each, in steps of two sectors;
//   every directory's ISO 9660 extent, each followed by its Rock Ridge continuation area;
//   every directory's Joliet extent; one sector holding the ER entry; the file data; 150 sectors.

#include <vector>

#include "model/iso_clashes.h"
#include "model/iso_profile.h"
#include "model/iso_records.h"
#include "platform/translatable.h"

namespace tolvane::iso {

namespace {

constexpr std::size_t DeepestLevel = 7; // below the root, a graft point's directories at most

struct Layout {
    Figure IsoBlocks = 0, ContinuationBlocks = 0, JolietBlocks = 0;
    Figure IsoPathTable = PathTableEntry(1), JolietPathTable = PathTableEntry(1);
    std::string Refusal;
    RecordOrders* Orders = nullptr;
};

bool EndsInBackslash(const std::string& name) {
    return !name.empty() && name.back() == '\\';
}

// Why genisoimage refuses a name of the directory, or "". `known` gets what is known of each
// name's bytes, by its place in the plan (the files, then the sub-directories).
// genisoimage reads a path list line whose image path ends in "\" as having no "=".
std::string NameRefusal(const ImageDir& dir, std::vector<Known>& known) {
    known.clear();
    known.reserve(dir.Files.size() + dir.Dirs.size());
    const auto utf8 = [&](const std::string& name) {
        const bool ascii = IsAscii(name);
        known.push_back(ascii ? Known::Ascii : Known::Utf8);
        return ascii || IsValidUtf8(name);
    };
    for (const ImageFile& f : dir.Files) {
        if (EndsInBackslash(f.Name))
            return QT_TRANSLATE_NOOP(
                "ImageRefusals",
                "genisoimage cannot read a path list line for a file whose name ends in \"\\\".");
        if (!utf8(f.Name))
            return QT_TRANSLATE_NOOP("ImageRefusals",
                                     "genisoimage refuses a file name that is not UTF-8.");
    }
    for (const ImageDir& sub : dir.Dirs) {
        if (sub.Files.empty() && sub.Dirs.empty() && EndsInBackslash(sub.Name))
            return QT_TRANSLATE_NOOP(
                "ImageRefusals",
                "genisoimage cannot read a path list line for a folder whose name ends in "
                "\"\\\".");
        if (!utf8(sub.Name))
            return QT_TRANSLATE_NOOP("ImageRefusals",
                                     "genisoimage refuses a folder name that is not UTF-8.");
    }
    return {};
}

void LayDir(const ImageDir& dir, std::size_t level, Layout& layout) {
    if (level > DeepestLevel) {
        layout.Refusal = QT_TRANSLATE_NOOP(
            "ImageRefusals",
            "genisoimage takes folders at most 7 levels below the root of the image.");
        return;
    }
    std::vector<Known> known;
    if (std::string refusal = NameRefusal(dir, known); !refusal.empty()) {
        layout.Refusal = std::move(refusal);
        return;
    }
    std::vector<IsoEntry> entries;
    entries.reserve(dir.Files.size() + dir.Dirs.size());
    for (const ImageFile& f : dir.Files)
        entries.push_back({f.Name, false, entries.size(), GenisoimageIsoId(f.Name, false), true});
    for (const ImageDir& d : dir.Dirs)
        entries.push_back({d.Name, true, entries.size(), GenisoimageIsoId(d.Name, true), false});
    GenisoimageSettleIsoNames(entries);

    BlockFill extent(GenisoimageBlockFill), continued(GenisoimageBlockFill, true);
    extent.Add(level == 0 ? GenisoimageRootDotRecord : GenisoimageDotRecord);
    extent.Add(GenisoimageDotRecord);
    std::vector<JolietEntry> joliet;
    joliet.reserve(entries.size());
    for (const IsoEntry& e : entries) {
        const Record record = GenisoimageRecord(RecordedIdLength(e), e.Original.size());
        extent.Add(record.Length);
        if (record.Continued > 0)
            continued.Add(record.Continued);
        if (e.Dir)
            layout.IsoPathTable += static_cast<Figure>(PathTableEntry(e.Id.Text.size()));
        JolietEntry& j = joliet.emplace_back();
        j.Original = e.Original;
        j.Dir = e.Dir;
        j.Order = joliet.size() - 1;
        j.Bytes = known[e.Order];
        GenisoimageJolietName(e.Original, j.Bytes, j.Name);
    }
    switch (GenisoimageSettleJolietNames(joliet)) {
    case JolietProblem::SameName:
        layout.Refusal = QT_TRANSLATE_NOOP(
            "ImageRefusals", "genisoimage refuses two names of one folder alike in their first 64 "
                             "characters (the Joliet limit).");
        return;
    case JolietProblem::Unencodable:
        layout.Refusal = QT_TRANSLATE_NOOP(
            "ImageRefusals", "genisoimage refuses a name with a character beyond UCS-2 (such as an "
                             "emoji) that it has to compare with a similar name.");
        return;
    case JolietProblem::None:
        break;
    }
    if (RecordOrders* orders = layout.Orders) {
        for (const IsoEntry& e : entries)
            orders->Iso.push_back(static_cast<std::uint32_t>(e.Order));
        for (const JolietEntry& j : joliet)
            orders->Joliet.push_back(static_cast<std::uint32_t>(entries[j.Order].Order));
        orders->IsoEnd.push_back(orders->Iso.size());
        orders->JolietEnd.push_back(orders->Joliet.size());
    }
    BlockFill jolietExtent(GenisoimageBlockFill);
    jolietExtent.Add(JolietDotRecord);
    jolietExtent.Add(JolietDotRecord);
    for (const JolietEntry& j : joliet) {
        jolietExtent.Add(JolietRecord(j.Name.Units));
        if (j.Dir)
            layout.JolietPathTable +=
                static_cast<Figure>(PathTableEntry(2 * std::size_t{j.Name.Units}));
    }
    layout.IsoBlocks += extent.Blocks();
    layout.ContinuationBlocks += continued.Blocks();
    layout.JolietBlocks += jolietExtent.Blocks();
    for (const ImageDir& sub : dir.Dirs) {
        LayDir(sub, level + 1, layout);
        if (!layout.Refusal.empty())
            return;
    }
}

// A path table takes whole pairs of sectors.
Figure PathTableSectors(Figure bytes) {
    return (bytes + Figure{2} * 2048 - 1) / (Figure{2} * 2048) * 2;
}

} // namespace

ToolImageSize GenisoimageImageSize(const ImageTree& tree, const PlanFacts& facts,
                                   RecordOrders* orders) {
    if (!facts.Refusal.empty())
        return Refused(facts.Refusal);
    if (facts.LargestFile >= 0xFFFFFFFF)
        return Refused(QT_TRANSLATE_NOOP("ImageRefusals",
                                         "genisoimage cannot store a file of 4 GiB or more."));
    Layout layout;
    layout.Orders = orders;
    LayDir(tree.Root, 0, layout);
    if (!layout.Refusal.empty())
        return Refused(layout.Refusal);
    const Figure descriptors = 16 + 3 + 1;
    const Figure fileSystem = descriptors + 2 * PathTableSectors(layout.IsoPathTable) +
                              2 * PathTableSectors(layout.JolietPathTable) + layout.IsoBlocks +
                              layout.ContinuationBlocks + layout.JolietBlocks + 1;
    return Writable(fileSystem, facts);
}

} // namespace tolvane::iso
