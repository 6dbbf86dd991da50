#pragma once
// A file opened for reading and closed with its owner, and a read that takes what it asks for.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tolvane {

class ReadOnlyFile {
public:
    // Opens `path` (O_RDONLY, close-on-exec); Get() is -1 where that failed, errno telling why.
    explicit ReadOnlyFile(const std::string& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// Reads up to `size` bytes at `offset` (or from the current place when offset < 0), again after
// an interruption: the bytes read, fewer only at the end of the file, or -1 on a failure.
std::int64_t ReadFully(int fd, char* into, std::size_t size, std::int64_t offset);

} // namespace tolvane
