#pragma once
// One disc's record in the catalog (DATA/catalog/): who it is, and every file it holds. A UTF-8
// text: a header of "key<TAB>value" lines, a blank line, then "path<TAB>size<TAB>sha256" a file
// (sha256 empty where no checksums were made). Every value and path is written with the
// escapes of the checksum list ("\\", "\n", "\r"), so that a line is one line; a path may
// hold a tab, as its line is read from the right.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/figures.h"

namespace tolvane {

struct CatalogFile {
    std::string Path; // relative to the disc's root, as the disc names it
    std::uint64_t Size = 0;
    std::string Sha256; // lower-case hex, or empty
};

struct CatalogRecord {
    std::string Disc;   // the disc's name (its volume identifier)
    std::string Date;   // ISO 8601, local time with its offset: "2027-01-04T17:53:42+01:00"
    std::string Medium; // the medium's key ("dvd+r"), or the drive's address
    std::string Tool;   // the tool that wrote it ("xorriso", "genisoimage")
    Figure Sectors = 0; // the image's sectors
    std::string List;   // the list file it came from; empty for a list never saved
    std::vector<CatalogFile> Files;
};

std::string FormatCatalogRecord(const CatalogRecord& record);

// The record a text holds; nothing where the text is none (no blank line after the header, a
// header line without a tab, a sectors or size that is no number, a sha256 that is neither empty
// nor 64 hex digits, a bad escape). Unknown header keys are skipped, for records of later
// versions; a missing one leaves its member empty.
std::optional<CatalogRecord> ParseCatalogRecord(std::string_view text);

} // namespace tolvane
