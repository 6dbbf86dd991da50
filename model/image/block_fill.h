#pragma once
// How directory records and continuation areas fill the blocks of an extent.

#include <cstddef>
#include <cstdint>

namespace tolvane::iso {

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

// One directory record: its length, and what of its System Use entries went to the
// directory's continuation area (0 for none).
struct Record {
    std::size_t Length = 0;
    std::size_t Continued = 0;
};

} // namespace tolvane::iso
