#pragma once
// One burning tool's image of a plan: the facts both tools share, and each tool's layout.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/figures.h"
#include "model/image_size.h"
#include "model/image_tree.h"

namespace tolvane::iso {

// What both tools see alike in a plan.
struct PlanFacts {
    Figure DataSectors = 0;     // the file data, each file (device and inode) once
    Figure LargestFile = 0;     // bytes
    std::string Refusal;        // why neither tool writes the plan; "" when both may
    std::string RefusalSubject; // the file that Refusal names ("%1" in it), or ""
};

// The order of the records one tool wrote in each directory it laid (in the order of its walk,
// parents before their sub-directories), each record as its entry's place in the plan: the
// directory's files, then its sub-directories. The other tool starts from them, as most names
// sort alike in both, and sorts again only what they leave out of order.
struct RecordOrders {
    std::vector<std::uint32_t> Iso, Joliet;
    std::vector<std::size_t> IsoEnd, JolietEnd; // by directory, where its records end
    std::size_t Directories() const { return IsoEnd.size(); }
};

// What one tool worked out of one directory's own entries: its records' blocks and its
// sub-directories' path table entries, or why the tool refuses them.
struct DirFigures {
    std::string Refusal;
    Figure IsoBlocks = 0, ContinuationBlocks = 0, JolietBlocks = 0;
    Figure IsoPathTable = 0, JolietPathTable = 0; // bytes of the sub-directories' entries
};

// genisoimage's figures of a directory depend on its entries' names and on whether it is the
// root; the order of its records goes along, for the other tool to start from.
struct GenisoimageDir {
    bool Root = false;
    DirFigures Figures;
    std::vector<std::uint32_t> Iso, Joliet; // as in RecordOrders
};

// xorriso's depend on the entries' names and sizes and on the directory's place: its path list
// lines' prefixes and its Joliet path.
struct XorrisoPlace {
    std::size_t ImagePrefix = 0, SourcePrefix = 0, JolietPath = 0;
    bool InJoliet = true, Root = false;
    bool operator==(const XorrisoPlace&) const = default;
};
struct XorrisoDir {
    XorrisoPlace Place;
    DirFigures Figures;
    std::vector<std::size_t> JolietPathOf; // by sub-directory: its Joliet path, 0 for none
};

// A directory's figures from an earlier computation, kept while its entries stay the same.
struct RememberedDir {
    std::optional<GenisoimageDir> Genisoimage;
    std::optional<XorrisoDir> Xorriso;
};
// The remembered figures of each directory of the tree that has some; nullptr for none.
using RememberedDirs = std::unordered_map<const ImageDir*, RememberedDir*>;

ToolImageSize GenisoimageImageSize(const ImageTree& tree, const PlanFacts& facts,
                                   RecordOrders* orders = nullptr,
                                   const RememberedDirs* remembered = nullptr);
ToolImageSize XorrisoImageSize(const ImageTree& tree, const PlanFacts& facts,
                               const RecordOrders* orders = nullptr,
                               const RememberedDirs* remembered = nullptr);

// The sectors of the image: the file system (through the end of its last structure) and the
// file data, closed by the 150 sectors (300 KiB) that both tools pad an image with.
inline constexpr Figure PaddingSectors = 150;
ToolImageSize Writable(Figure fileSystemSectors, const PlanFacts& facts, bool exact = true);
ToolImageSize Refused(std::string reason, std::string subject = {});

} // namespace tolvane::iso
