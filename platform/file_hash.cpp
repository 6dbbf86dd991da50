#include "platform/file_hash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/read_only_file.h"
#include "platform/sha256.h"

namespace tolvane {

namespace {

constexpr std::int64_t BlockSize = 2048;
constexpr std::size_t Chunk = 1 << 20;

bool IsExpected(const struct stat& st, const ExpectedFile& expected) {
    const bool identity = (expected.Device == 0 && expected.Inode == 0) ||
                          (static_cast<std::uint64_t>(st.st_dev) == expected.Device &&
                           static_cast<std::uint64_t>(st.st_ino) == expected.Inode);
    const std::int64_t modified =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return identity && st.st_size == expected.Size && modified == expected.ModifiedNs;
}

FileDigest Failed(FileDigest::Outcome what, int error = 0) {
    return {what, error, {}};
}

} // namespace

FileDigest HashSourceFile(const std::string& path, const ExpectedFile& expected,
                          const HashedBytes& hashed) {
    ReadOnlyFile file(path);
    if (file.Get() < 0)
        return Failed(FileDigest::Unreadable, errno);
    struct stat st;
    if (::fstat(file.Get(), &st) != 0)
        return Failed(FileDigest::Unreadable, errno);
    if (!IsExpected(st, expected))
        return Failed(FileDigest::Changed);
    ::posix_fadvise(file.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    const auto buffer = std::make_unique<char[]>(Chunk);
    Sha256 hash;
    std::int64_t total = 0;
    for (;;) {
        const std::int64_t n = ReadFully(file.Get(), buffer.get(), Chunk, -1);
        if (n < 0)
            return Failed(FileDigest::Unreadable, errno);
        if (n == 0)
            break;
        hash.Update(buffer.get(), static_cast<std::size_t>(n));
        total += n;
        if (hashed && !hashed(n))
            return Failed(FileDigest::Cancelled);
    }
    if (::fstat(file.Get(), &st) != 0)
        return Failed(FileDigest::Unreadable, errno);
    if (total != expected.Size || !IsExpected(st, expected))
        return Failed(FileDigest::Changed);
    return {FileDigest::Done, 0, hash.HexDigest()};
}

FileDigest HashStoredBytes(int imageFd, const std::vector<DataExtent>& extents, std::int64_t size,
                           const HashedBytes& hashed) {
    const auto buffer = std::make_unique<char[]>(Chunk);
    Sha256 hash;
    std::int64_t left = size;
    for (const DataExtent& e : extents) {
        std::int64_t at = e.Start * BlockSize;
        std::int64_t inExtent = std::min(left, e.Blocks * BlockSize);
        while (inExtent > 0) {
            const auto want = static_cast<std::size_t>(
                std::min<std::int64_t>(inExtent, static_cast<std::int64_t>(Chunk)));
            const std::int64_t n = ReadFully(imageFd, buffer.get(), want, at);
            if (n < 0)
                return Failed(FileDigest::Unreadable, errno);
            if (n != static_cast<std::int64_t>(want))
                return Failed(FileDigest::Unreadable, 0); // the image ends inside the file
            hash.Update(buffer.get(), want);
            at += n;
            inExtent -= n;
            left -= n;
            if (hashed && !hashed(n))
                return Failed(FileDigest::Cancelled);
        }
    }
    if (left > 0)
        return Failed(FileDigest::Unreadable, 0);
    return {FileDigest::Done, 0, hash.HexDigest()};
}

} // namespace tolvane
