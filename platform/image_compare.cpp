#include "platform/image_compare.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace tolvane {

namespace {

constexpr std::int64_t BlockSize = 2048;
constexpr std::size_t Chunk = 1 << 20;

class Descriptor {
public:
    explicit Descriptor(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// Reads `size` bytes at `offset` (or from the current place when offset < 0); the bytes read,
// fewer only at the end of the file, or -1 on a failure.
std::int64_t ReadFully(int fd, char* into, std::size_t size, std::int64_t offset) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n =
            offset < 0 ? ::read(fd, into + got, size - got)
                       : ::pread(fd, into + got, size - got,
                                 static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(got);
}

} // namespace

ImageComparison
CompareStoredFiles(const std::string& image, const std::vector<StoredFile>& files,
                   const std::function<bool(std::int64_t done, std::int64_t total)>& progress) {
    std::int64_t total = 0;
    for (const StoredFile& f : files)
        total += f.Size;
    std::int64_t done = 0;
    if (progress && !progress(done, total))
        return {ImageComparison::Cancelled, {}, 0};

    Descriptor disc(image);
    if (disc.Get() < 0)
        return {ImageComparison::ImageUnreadable, {}, errno};
    const auto ours = std::make_unique<char[]>(Chunk);
    const auto theirs = std::make_unique<char[]>(Chunk);

    for (const StoredFile& f : files) {
        Descriptor source(f.Source);
        if (source.Get() < 0)
            return {ImageComparison::SourceUnreadable, f.Path, errno};
        struct stat st;
        if (::fstat(source.Get(), &st) != 0)
            return {ImageComparison::SourceUnreadable, f.Path, errno};
        if ((f.Device != 0 || f.Inode != 0) && (static_cast<std::uint64_t>(st.st_dev) != f.Device ||
                                                static_cast<std::uint64_t>(st.st_ino) != f.Inode))
            return {ImageComparison::SourceReplaced, f.Path, 0};
        std::int64_t left = f.Size;
        for (const DataExtent& e : f.Extents) {
            std::int64_t at = e.Start * BlockSize;
            std::int64_t inExtent = std::min(left, e.Blocks * BlockSize);
            while (inExtent > 0) {
                const auto want = static_cast<std::size_t>(
                    std::min<std::int64_t>(inExtent, static_cast<std::int64_t>(Chunk)));
                const std::int64_t fromImage = ReadFully(disc.Get(), ours.get(), want, at);
                if (fromImage < 0)
                    return {ImageComparison::ImageUnreadable, f.Path, errno};
                const std::int64_t fromSource = ReadFully(source.Get(), theirs.get(), want, -1);
                if (fromSource < 0)
                    return {ImageComparison::SourceUnreadable, f.Path, errno};
                if (fromImage != static_cast<std::int64_t>(want) ||
                    fromSource != static_cast<std::int64_t>(want) ||
                    std::memcmp(ours.get(), theirs.get(), want) != 0)
                    return {ImageComparison::Different, f.Path, 0};
                at += fromImage;
                inExtent -= fromImage;
                left -= fromImage;
                done += fromImage;
                if (progress && !progress(done, total))
                    return {ImageComparison::Cancelled, {}, 0};
            }
        }
        // The image holds less than the file's size, or the source has grown since.
        char extra = 0;
        if (left != 0 || ReadFully(source.Get(), &extra, 1, -1) != 0)
            return {ImageComparison::Different, f.Path, 0};
    }
    return {ImageComparison::Same, {}, 0};
}

} // namespace tolvane
