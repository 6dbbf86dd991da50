#include "platform/disc_blocks.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/io_error.h"

namespace tolvane {

namespace {

class FileDiscBytes final : public DiscBytes {
public:
    FileDiscBytes(int fd, std::uint64_t size, bool device)
        : fd_(fd), size_(size), device_(device) {}
    ~FileDiscBytes() override { ::close(fd_); }
    FileDiscBytes(const FileDiscBytes&) = delete;
    FileDiscBytes& operator=(const FileDiscBytes&) = delete;

    std::uint64_t Size() const override { return size_; }
    bool SeeksCost() const override { return device_; }

    BlockRead Read(std::uint64_t offset, std::size_t bytes, unsigned char* into) const override {
        BlockRead read;
        while (read.Bytes < bytes) {
            const ssize_t n = ::pread(fd_, into + read.Bytes, bytes - read.Bytes,
                                      static_cast<off_t>(offset + read.Bytes));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                read.Error = errno;
                break;
            }
            if (n == 0)
                break;
            read.Bytes += static_cast<std::size_t>(n);
        }
        return read;
    }

private:
    int fd_;
    std::uint64_t size_;
    bool device_;
};

} // namespace

std::unique_ptr<DiscBytes> OpenDiscBytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        ThrowLastIoError();
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int code = S_ISDIR(st.st_mode) ? EACCES : errno;
        ::close(fd);
        throw EInOutError(code);
    }
    std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    const bool device = S_ISBLK(st.st_mode);
    if (device && ::ioctl(fd, BLKGETSIZE64, &size) != 0) {
        const int code = errno;
        ::close(fd);
        throw EInOutError(code);
    }
    // Reads wait for the data; only the opening must not (a FIFO).
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::make_unique<FileDiscBytes>(fd, size, device);
}

} // namespace tolvane
