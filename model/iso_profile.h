#pragma once
// One burning tool's image of a plan: the facts both tools share, and each tool's layout.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/figures.h"
#include "model/image_size.h"
#include "model/image_tree.h"

namespace tolvane::iso {

// What both tools see alike in a plan.
struct PlanFacts {
    Figure DataSectors = 0; // the file data, each file (device and inode) once
    Figure LargestFile = 0; // bytes
    std::string Refusal;    // why neither tool writes the plan; "" when both may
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

ToolImageSize GenisoimageImageSize(const ImageTree& tree, const PlanFacts& facts,
                                   RecordOrders* orders = nullptr);
ToolImageSize XorrisoImageSize(const ImageTree& tree, const PlanFacts& facts,
                               const RecordOrders* orders = nullptr);

// The sectors of the image: the file system (through the end of its last structure) and the
// file data, closed by the 150 sectors (300 KiB) that both tools pad an image with.
inline constexpr Figure PaddingSectors = 150;
ToolImageSize Writable(Figure fileSystemSectors, const PlanFacts& facts, bool exact = true);
ToolImageSize Refused(std::string reason);

} // namespace tolvane::iso
