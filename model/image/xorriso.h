#pragma once
// xorriso's profile: the image that
//   xorriso -as mkisofs -input-charset utf-8 -iso-level 3 -R -J -f -graft-points -path-list LIST
// writes, as xorriso 1.5.4 writes it ("xorriso 1.5.4" from `xorriso -version`, with libisofs
// 1.5.4 and libburn 1.5.4; Debian bookworm's package 1.5.4-4): its names, how it settles names
// that clash, the bytes of its records, and the layout of its image.
//
// To measure the tool again (another version, or a doubt): `xorriso -version`, then
//   ctest --preset ci -R 'image_oracle|image_diff'
// image_oracle runs the installed tool with -print-size on the fixed plans of
// tests/image/size_cases.cpp (their figures were measured once with this version);
// image_diff on random trees (TOLVANE_DIFF_TREES, TOLVANE_DIFF_SEED: see
// tests/image/differential_test.cpp), and cuts each mismatch down to a small plan, which goes
// into tests/image/regression_cases.cpp. A figure of the image's parts is measured by writing
// the image (-o) and reading it with `isoinfo -d -i IMAGE` (descriptors, path tables) and
// `isoinfo -l -i IMAGE` (directory extents), or `xorriso -indev IMAGE -toc -lsl /`.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/image/block_fill.h"
#include "model/image/entries.h"
#include "model/image/format.h"
#include "model/image/image_tree.h"
#include "model/image/names.h"
#include "model/image/profile.h"

namespace tolvane::iso {

// --- names ---------------------------------------------------------------------------------

IsoId XorrisoIsoId(std::string_view name, bool dir, Known known = Known::Nothing);
// xorriso writes "_" for a character beyond UCS-2 and keeps a file's extension when it shortens
// its name.
JolietName XorrisoJolietName(std::string_view name, bool dir, Known known = Known::Nothing);
void XorrisoJolietName(std::string_view name, bool dir, Known known, JolietName& out);

// --- clashes -------------------------------------------------------------------------------

// Renames clashing identifiers and sorts `entries` into record order: xorriso numbers every
// entry of a clash in the order of their names on disk, with as many decimal digits as the clash
// needs.
void XorrisoSettleIsoNames(std::vector<IsoEntry>& entries);
// The same in the Joliet tree.
void XorrisoSettleJolietNames(std::vector<JolietEntry>& entries);

// --- records -------------------------------------------------------------------------------

// xorriso fills a directory block to its last byte.
inline constexpr std::size_t XorrisoDirectoryFill = BlockBytes;

// The blocks xorriso sets aside for a directory's continuation area. It writes each piece where
// it fits with a CE entry's room left in the block (else at the start of the next), yet when
// it sizes the area it counts the rest of a block twice where a piece moves on, so the area it
// sets aside can be larger than the blocks its pieces fill. Where it is, -print-size gives a
// figure, yet writing the image fails ("Calculated/written tree end address mismatch", and 2048
// bytes of input missing for each block set aside and not filled, over all directories): so it
// did for every such directory measured, at any depth, with Joliet or without, and for no other.
class XorrisoContinuationArea {
public:
    void Add(std::size_t bytes) {
        const std::size_t at = counted_ % BlockBytes;
        if (at + bytes > BlockBytes - CeEntryBytes)
            counted_ += 2 * (BlockBytes - at);
        counted_ += bytes;
        written_.Add(bytes);
    }
    // The blocks set aside.
    std::int64_t Blocks() const {
        return static_cast<std::int64_t>((counted_ + BlockBytes - 1) / BlockBytes);
    }
    // False where the blocks set aside are more than the pieces fill: xorriso cannot write the
    // image.
    bool Writable() const { return written_.Blocks() == Blocks(); }

private:
    std::size_t counted_ = 0;
    BlockFill written_{BlockBytes - CeEntryBytes};
};

// The record of a file or sub-directory whose identifier has `idBytes` (";1" included) and whose
// Rock Ridge name has `nameBytes`: PX, TF, NM in at most 254 bytes, NM split to make room for a
// CE entry.
Record XorrisoRecord(std::size_t idBytes, std::size_t nameBytes);

// --- layout --------------------------------------------------------------------------------

// xorriso's figures of a directory depend on the entries' names and sizes and on the
// directory's place: its path list lines' prefixes and its Joliet path.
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

// The image of `tree`; `orders` (if given) are another tool's record orders, to start from.
ToolImageSize XorrisoImageSize(const ImageTree& tree, const PlanFacts& facts,
                               const RecordOrders* orders = nullptr,
                               const RememberedDirs* remembered = nullptr);

} // namespace tolvane::iso
