#pragma once
// genisoimage's profile: the image that
//   genisoimage -input-charset utf-8 -iso-level 3 -R -J -f -graft-points -path-list LIST
// writes, as genisoimage 1.1.11 writes it ("genisoimage 1.1.11 (Linux)" from
// `genisoimage --version`; Debian bookworm's package 9:1.1.11-3.4): its names, how it settles
// names that clash, the bytes of its records, and the layout of its image.
//
// To measure the tool again (another version, or a doubt): `genisoimage --version`, then
//   ctest --preset ci -R 'image_oracle|image_diff'
// image_oracle runs the installed tool with -print-size on the fixed plans of
// tests/image/size_cases.cpp (their figures were measured once with this version);
// image_diff on random trees (TOLVANE_DIFF_TREES, TOLVANE_DIFF_SEED: see
// tests/image/differential_test.cpp), and cuts each mismatch down to a small plan, which goes
// into tests/image/regression_cases.cpp. A figure of the image's parts is measured by writing
// the image (-o) and reading it with `isoinfo -d -i IMAGE` (descriptors, path tables) and
// `isoinfo -l -i IMAGE` (directory extents).

#include <cstddef>
#include <cstdint>
#include <string>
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

IsoId GenisoimageIsoId(std::string_view name, bool dir);
// genisoimage ends a Joliet name at a character beyond UCS-2.
JolietName GenisoimageJolietName(std::string_view name, Known known = Known::Nothing);
void GenisoimageJolietName(std::string_view name, Known known, JolietName& out);
// Whether genisoimage reads the name (as UTF-8, with "-input-charset utf-8") for its Joliet
// name: bytes that are no UTF-8 make it refuse the plan, unless they come after the 65th
// character, after a character beyond UCS-2, or are a sequence that the end of the name cuts
// short.
bool GenisoimageReadsName(std::string_view name);

// What genisoimage sorts Joliet names by: the characters of the name's first 64 bytes as they
// are written, each a code point, except that
// - a ";" ends the comparison, before the other name's character is converted, and comes
//   before any character;
// - a sequence that the end of the name cuts short comes after a ";" and before any character;
// - a character that the 64 bytes cut short counts whole, as the last one compared; and
// - a character beyond UCS-2 (cut short or not), or a byte that is no UTF-8, is NotUcs2 or
//   more, which it cannot compare.
// Names alike in their first 64 bytes clash, whatever their keys.
std::u32string GenisoimageJolietKey(std::string_view name);
inline constexpr char32_t NotUcs2 = 0x110000;
// True when a name sorts by its written Joliet name alone (the bytes of the characters that its
// first 64 bytes hold or begin): valid UTF-8 within UCS-2 with no ";", or ASCII with no ";" in
// its first 64 bytes.
bool SortsByJolietName(std::string_view name, Known known = Known::Nothing);

// --- clashes -------------------------------------------------------------------------------

// Renames clashing identifiers and sorts `entries` into record order: genisoimage walks a clash
// from the last met to the first, renaming the file of a file and a directory and else the
// earlier one of two, with three base-36 digits; a name renamed for a directory loses its
// version.
void GenisoimageSettleIsoNames(std::vector<IsoEntry>& entries);

enum class JolietProblem {
    None,
    SameName,   // two names alike in their first 64 characters
    Unencodable // a character beyond UCS-2 (or no UTF-8) where genisoimage compares two names
};
// Sorts `entries` into record order (names that compare alike in their ISO 9660 order); anything
// but None is a refusal.
JolietProblem GenisoimageSettleJolietNames(std::vector<JolietEntry>& entries);

// --- records -------------------------------------------------------------------------------

// genisoimage never fills a directory block to its last byte.
inline constexpr std::size_t GenisoimageBlockFill = BlockBytes - 1;

// The record of a file or sub-directory whose identifier has `idBytes` (";1" included) and whose
// Rock Ridge name has `nameBytes`: RR, NM, PX, TF while they fit in 156 bytes of System Use,
// NM split to fill them, the rest continued with a CE entry.
Record GenisoimageRecord(std::size_t idBytes, std::size_t nameBytes);

// --- layout --------------------------------------------------------------------------------

// genisoimage's figures of a directory depend on its entries' names and on whether it is the
// root; the order of its records goes along, for the other tool to start from.
struct GenisoimageDir {
    bool Root = false;
    DirFigures Figures;
    std::vector<std::uint32_t> Iso, Joliet; // as in RecordOrders
};

// The image of `tree`; `orders` (if given) gets the order of every directory's records.
ToolImageSize GenisoimageImageSize(const ImageTree& tree, const PlanFacts& facts,
                                   RecordOrders* orders = nullptr,
                                   const RememberedDirs* remembered = nullptr);

} // namespace tolvane::iso
