#pragma once
// What every tool's profile shares: the facts of a plan that both tools see alike, the record
// orders one tool hands the other, a directory's figures, and the tool's figure of the whole
// image. Each profile is one file: genisoimage.h, xorriso.h.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/figures.h"
#include "model/image/size_memo.h"
#include "model/image/tool_size.h"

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

// Both tools close an image with 150 sectors (300 KiB) of padding.
inline constexpr Figure PaddingSectors = 150;
// The sectors of the image: the file system (through the end of its last structure) and the
// file data, closed by the padding.
ToolImageSize Writable(Figure fileSystemSectors, const PlanFacts& facts, bool exact = true);
ToolImageSize Refused(std::string reason, std::string subject = {});

// Calls `lay(k)` once for every k below `count`, on up to four short-lived threads that take
// the next k as they come free: the directories of a plan are laid side by side, each into its
// own slot. All have ended before it returns; the first exception one of them threw is thrown
// again.
void LayEach(std::size_t count, const std::function<void(std::size_t)>& lay);

} // namespace tolvane::iso
