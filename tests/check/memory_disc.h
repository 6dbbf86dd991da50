#pragma once
// A disc held in memory, for faults no real drive here can make on request: blocks that fail to
// read with EIO, bytes changed, the end cut off.

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "model/image/format.h"
#include "platform/disc_blocks.h"

namespace tolvane::test {

class MemoryDisc final : public DiscBytes {
public:
    explicit MemoryDisc(std::string bytes) : Bytes(std::move(bytes)) {}

    std::string Bytes;
    std::set<std::uint64_t> FailingBlocks;

    std::uint64_t Size() const override { return Bytes.size(); }
    BlockRead Read(std::uint64_t offset, std::size_t bytes, unsigned char* into) const override {
        BlockRead read;
        for (; read.Bytes < bytes && offset + read.Bytes < Bytes.size(); ++read.Bytes) {
            if (FailingBlocks.contains((offset + read.Bytes) / iso::BlockBytes)) {
                read.Error = EIO;
                return read;
            }
            into[read.Bytes] = static_cast<unsigned char>(Bytes[offset + read.Bytes]);
        }
        return read;
    }
};

} // namespace tolvane::test
