#pragma once
// Reading a disc without mounting it: the bytes of an image file or of a drive (a block device),
// at any offset, from several threads at once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tolvane {

// What one read gave: the bytes read (fewer than asked where the source ends), or the errno of
// a failure (Bytes then counts those read before it).
struct BlockRead {
    std::size_t Bytes = 0;
    int Error = 0;
};

// The bytes of a disc. Its Read is safe to call from several threads at once.
class DiscBytes {
public:
    virtual ~DiscBytes() = default;
    // How many bytes the source holds: an image cut short holds fewer than its volume says.
    virtual std::uint64_t Size() const = 0;
    // Reads up to `bytes` from `offset` into `into`.
    virtual BlockRead Read(std::uint64_t offset, std::size_t bytes, unsigned char* into) const = 0;
    // Whether reads of several places at once cost seeks (a drive), so that one reader is best.
    virtual bool SeeksCost() const { return false; }
};

// An image file or a block device opened for reading. Throws EInOutError when it cannot be
// opened; a folder is refused as "File access denied".
std::unique_ptr<DiscBytes> OpenDiscBytes(const std::string& path);

} // namespace tolvane
