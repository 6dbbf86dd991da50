#pragma once
// How each burning tool tells apart the names that clash within one directory, and the order in
// which it records a directory's entries.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/image/iso_names.h"

namespace tolvane::iso {

// One entry of a directory in the ISO 9660 tree.
struct IsoEntry {
    std::string_view Original; // its name on disk (the Rock Ridge name)
    bool Dir = false;
    std::size_t Order = 0; // when the tool met it: the path list's order
    IsoId Id;
    bool Versioned =
        false; // the identifier ends in ";1" (files; genisoimage drops it now and then)
};

// The bytes of the identifier in the entry's directory record.
inline std::size_t RecordedIdLength(const IsoEntry& entry) {
    return entry.Id.Text.size() + (entry.Versioned ? 2 : 0);
}

// Renames clashing identifiers and sorts `entries` into record order.
// genisoimage walks a clash from the last met to the first, renaming the file of a file and a
// directory and else the earlier one of two, with three base-36 digits; a name renamed for a
// directory loses its version.
void GenisoimageSettleIsoNames(std::vector<IsoEntry>& entries);
// xorriso numbers every entry of a clash in the order of their names on disk, with as many
// decimal digits as the clash needs.
void XorrisoSettleIsoNames(std::vector<IsoEntry>& entries);

// One entry of a directory in the Joliet tree.
struct JolietEntry {
    std::string_view Original;
    bool Dir = false;
    std::size_t Order = 0;        // its place among the directory's ISO 9660 records
    Known Bytes = Known::Nothing; // of Original
    JolietName Name;              // last: only its first bytes are in use
};

enum class JolietProblem {
    None,
    SameName,   // two names alike in their first 64 characters
    Unencodable // a character beyond UCS-2 (or no UTF-8) where genisoimage compares two names
};
// Sorts `entries` into record order (names that compare alike in their ISO 9660 order); anything
// but None is a refusal.
JolietProblem GenisoimageSettleJolietNames(std::vector<JolietEntry>& entries);
// Renames clashing names and sorts `entries` into record order.
void XorrisoSettleJolietNames(std::vector<JolietEntry>& entries);

} // namespace tolvane::iso
