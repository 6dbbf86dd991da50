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
    const RememberedDirs* Remembered = nullptr;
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
        known.push_back(ascii ? Known::Ascii : IsValidUtf8(name) ? Known::Utf8 : Known::Nothing);
        return known.back() != Known::Nothing || GenisoimageReadsName(name);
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

// The figures of the directory's own entries, and the order of their records.
void LayEntries(const ImageDir& dir, GenisoimageDir& out) {
    DirFigures& figures = out.Figures;
    std::vector<Known> known;
    if (std::string refusal = NameRefusal(dir, known); !refusal.empty()) {
        figures.Refusal = std::move(refusal);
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
    extent.Add(out.Root ? GenisoimageRootDotRecord : GenisoimageDotRecord);
    extent.Add(GenisoimageDotRecord);
    std::vector<JolietEntry> joliet;
    joliet.reserve(entries.size());
    for (const IsoEntry& e : entries) {
        const Record record = GenisoimageRecord(RecordedIdLength(e), e.Original.size());
        extent.Add(record.Length);
        if (record.Continued > 0)
            continued.Add(record.Continued);
        if (e.Dir)
            figures.IsoPathTable += static_cast<Figure>(PathTableEntry(e.Id.Text.size()));
        JolietEntry j; // filled here: a new element of the vector would clear its name's room
        j.Original = e.Original;
        j.Dir = e.Dir;
        j.Order = joliet.size();
        j.Bytes = known[e.Order];
        GenisoimageJolietName(e.Original, j.Bytes, j.Name);
        joliet.push_back(j);
    }
    switch (GenisoimageSettleJolietNames(joliet)) {
    case JolietProblem::SameName:
        figures.Refusal = QT_TRANSLATE_NOOP(
            "ImageRefusals", "genisoimage refuses two names of one folder alike in their first 64 "
                             "characters (the Joliet limit).");
        return;
    case JolietProblem::Unencodable:
        figures.Refusal = QT_TRANSLATE_NOOP(
            "ImageRefusals", "genisoimage refuses a name with a character beyond UCS-2 (such as an "
                             "emoji) that it has to compare with a similar name.");
        return;
    case JolietProblem::None:
        break;
    }
    out.Iso.reserve(entries.size());
    for (const IsoEntry& e : entries)
        out.Iso.push_back(static_cast<std::uint32_t>(e.Order));
    out.Joliet.reserve(joliet.size());
    for (const JolietEntry& j : joliet)
        out.Joliet.push_back(static_cast<std::uint32_t>(entries[j.Order].Order));
    BlockFill jolietExtent(GenisoimageBlockFill);
    jolietExtent.Add(JolietDotRecord);
    jolietExtent.Add(JolietDotRecord);
    for (const JolietEntry& j : joliet) {
        jolietExtent.Add(JolietRecord(j.Name.Units));
        if (j.Dir)
            figures.JolietPathTable +=
                static_cast<Figure>(PathTableEntry(2 * std::size_t{j.Name.Units}));
    }
    figures.IsoBlocks = extent.Blocks();
    figures.ContinuationBlocks = continued.Blocks();
    figures.JolietBlocks = jolietExtent.Blocks();
}

void LayDir(const ImageDir& dir, std::size_t level, Layout& layout) {
    if (level > DeepestLevel) {
        layout.Refusal = QT_TRANSLATE_NOOP(
            "ImageRefusals",
            "genisoimage takes folders at most 7 levels below the root of the image.");
        return;
    }
    // A directory laid before with the same entries, in the same place, has the same figures.
    RememberedDir* remembered = nullptr;
    if (layout.Remembered != nullptr) {
        const auto it = layout.Remembered->find(&dir);
        if (it != layout.Remembered->end())
            remembered = it->second;
    }
    GenisoimageDir fresh;
    const GenisoimageDir* laid = nullptr;
    if (remembered != nullptr && remembered->Genisoimage &&
        remembered->Genisoimage->Root == (level == 0)) {
        laid = &*remembered->Genisoimage;
    } else {
        fresh.Root = level == 0;
        LayEntries(dir, fresh);
        if (remembered != nullptr)
            laid = &remembered->Genisoimage.emplace(std::move(fresh));
        else
            laid = &fresh;
    }
    const DirFigures& figures = laid->Figures;
    if (!figures.Refusal.empty()) {
        layout.Refusal = figures.Refusal;
        return;
    }
    if (RecordOrders* orders = layout.Orders) {
        orders->Iso.insert(orders->Iso.end(), laid->Iso.begin(), laid->Iso.end());
        orders->Joliet.insert(orders->Joliet.end(), laid->Joliet.begin(), laid->Joliet.end());
        orders->IsoEnd.push_back(orders->Iso.size());
        orders->JolietEnd.push_back(orders->Joliet.size());
    }
    layout.IsoPathTable += figures.IsoPathTable;
    layout.JolietPathTable += figures.JolietPathTable;
    layout.IsoBlocks += figures.IsoBlocks;
    layout.ContinuationBlocks += figures.ContinuationBlocks;
    layout.JolietBlocks += figures.JolietBlocks;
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
                                   RecordOrders* orders, const RememberedDirs* remembered) {
    if (!facts.Refusal.empty())
        return Refused(facts.Refusal, facts.RefusalSubject);
    if (facts.LargestFile >= 0xFFFFFFFF)
        return Refused(QT_TRANSLATE_NOOP(
            "ImageRefusals",
            "genisoimage cannot store a file of 4,294,967,295 bytes (4 GiB less 1 byte) or more."));
    Layout layout;
    layout.Orders = orders;
    layout.Remembered = remembered;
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
