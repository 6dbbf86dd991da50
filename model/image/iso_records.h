#pragma once
// The bytes each burning tool writes for one directory record (ISO 9660 with its Rock Ridge
// entries, or Joliet), for path table entries, and how records fill 2048-byte blocks.

#include <cstddef>
#include <cstdint>

namespace tolvane::iso {

inline constexpr std::size_t BlockBytes = 2048;

// Fills blocks with pieces that never span two blocks (directory records, continuation areas),
// up to `capacity` bytes of each block: genisoimage never fills one to its last byte, xorriso
// keeps a CE entry's room free at the end of a continuation block.
class BlockFill {
public:
    // `evenStarts`: each piece begins at an even byte of its block.
    explicit BlockFill(std::size_t capacity, bool evenStarts = false)
        : capacity_(capacity), evenStarts_(evenStarts) {}
    void Add(std::size_t bytes) {
        if (evenStarts_)
            used_ += used_ % 2;
        if (used_ + bytes > capacity_) {
            ++full_;
            used_ = 0;
        }
        used_ += bytes;
    }
    // Blocks begun: 0 when nothing was added.
    std::int64_t Blocks() const { return full_ + (used_ > 0 ? 1 : 0); }

private:
    std::size_t capacity_;
    bool evenStarts_;
    std::int64_t full_ = 0;
    std::size_t used_ = 0;
};
inline constexpr std::size_t GenisoimageBlockFill = BlockBytes - 1;
inline constexpr std::size_t XorrisoDirectoryFill = BlockBytes;

// The blocks xorriso sets aside for a directory's continuation area. It writes each piece where
// it fits with a CE entry's room left in the block (else at the start of the next), yet when
// it sizes the area it counts the rest of a block twice where a piece moves on, so the area it
// sets aside can hold unused blocks at its end.
class XorrisoContinuationArea {
public:
    void Add(std::size_t bytes) {
        const std::size_t at = counted_ % BlockBytes;
        if (at + bytes > BlockBytes - 28)
            counted_ += 2 * (BlockBytes - at);
        counted_ += bytes;
    }
    std::int64_t Blocks() const {
        return static_cast<std::int64_t>((counted_ + BlockBytes - 1) / BlockBytes);
    }

private:
    std::size_t counted_ = 0;
};

// One directory record: its length, and what of its System Use entries went to the
// directory's continuation area (0 for none).
struct Record {
    std::size_t Length = 0;
    std::size_t Continued = 0;
};

// The record of a file or sub-directory whose identifier has `idBytes` (";1" included) and whose
// Rock Ridge name has `nameBytes`.
// genisoimage writes RR, NM, PX, TF while they fit in 156 bytes of System Use, splitting NM to
// fill them, and continues the rest with a CE entry.
Record GenisoimageRecord(std::size_t idBytes, std::size_t nameBytes);
// xorriso writes PX, TF, NM in at most 254 bytes, splitting NM to make room for a CE entry.
Record XorrisoRecord(std::size_t idBytes, std::size_t nameBytes);

// The "." and ".." records. The root's "." adds SP and a CE entry for the ER entry (237 bytes).
inline constexpr std::size_t GenisoimageDotRecord = 102;     // RR, PX, TF
inline constexpr std::size_t GenisoimageRootDotRecord = 136; // SP, RR, PX, TF, CE
inline constexpr std::size_t XorrisoDotRecord = 96;          // PX, TF
inline constexpr std::size_t XorrisoRootDotRecord = 132;     // SP, PX, TF, CE
inline constexpr std::size_t ExtensionReferenceBytes = 237;

// A Joliet record of a name of `units` UCS-2 code units; "." and ".." have 34 bytes.
inline constexpr std::size_t JolietRecord(std::size_t units) {
    return 34 + 2 * units;
}
inline constexpr std::size_t JolietDotRecord = 34;

// A path table entry of a directory identifier of `idBytes` (1 for the root).
inline constexpr std::size_t PathTableEntry(std::size_t idBytes) {
    return 8 + idBytes + idBytes % 2;
}

} // namespace tolvane::iso
