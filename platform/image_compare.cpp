#include "platform/image_compare.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/read_only_file.h"

namespace tolvane {

namespace {

constexpr std::int64_t BlockSize = 2048;
constexpr std::size_t Chunk = 1 << 20;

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

    ReadOnlyFile disc(image);
    if (disc.Get() < 0)
        return {ImageComparison::ImageUnreadable, {}, errno};
    const auto ours = std::make_unique<char[]>(Chunk);
    const auto theirs = std::make_unique<char[]>(Chunk);

    for (const StoredFile& f : files) {
        ReadOnlyFile source(f.Source);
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
