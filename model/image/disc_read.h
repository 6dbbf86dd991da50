#pragma once
// The files of a written disc read from its bytes, as a reader that mounts it would see them:
// the primary volume descriptor, the directory tree with the Rock Ridge names (or, on a disc
// without them, the Joliet names, else the ISO 9660 identifiers without their version), and
// where each file's data lies. The reading is bounded everywhere: a directory that cannot be
// read, or whose records make no sense, is named and skipped, and nothing loops.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/figures.h"
#include "platform/disc_blocks.h"

namespace tolvane {

// One extent of a file's data: its first block (of 2048 bytes) and its bytes.
struct DiscExtent {
    std::uint64_t Block = 0;
    std::uint64_t Bytes = 0;
    bool operator==(const DiscExtent&) const = default;
};

struct DiscFile {
    std::string Path; // below the root, parted by "/": "music/a.flac"
    std::uint64_t Size = 0;
    std::vector<DiscExtent> Extents; // in the order of the file's bytes
};

enum class DiscNames { RockRidge, Joliet, Iso9660 };

struct DiscTree {
    std::string VolumeId; // the primary volume descriptor's, its trailing blanks dropped
    Figure Sectors = 0;   // its volume space size
    DiscNames Names = DiscNames::Iso9660;
    std::vector<DiscFile> Files;         // the regular files, sorted by path
    std::vector<std::string> Unreadable; // directories that could not be read or made no sense
};

// The disc's tree; nothing where it holds no ISO 9660 volume (no primary volume descriptor in
// the descriptors from block 16). Throws EInOutError where the descriptors cannot be read.
std::optional<DiscTree> ReadDiscTree(const DiscBytes& disc);

// The file behind a source as the check takes it: "stdio:FILE" is xorriso's pseudo-drive, the
// file itself; anything else (an image file, /dev/sr0) is read as it is.
std::string DiscSourcePath(std::string_view source);

// UTF-8 of UCS-2 (or UTF-16) big-endian bytes, as Joliet records names; a lone surrogate
// becomes U+FFFD.
std::string Utf8OfUtf16Be(std::string_view bytes);

} // namespace tolvane
