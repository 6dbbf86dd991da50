#include "platform/bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/io_error.h"

namespace tolvane {

namespace {

constexpr std::size_t Piece = 65536;

class FileCloser {
public:
    explicit FileCloser(int fd) : fd_(fd) {}
    ~FileCloser() { ::close(fd_); }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    int fd_;
};

// Reads up to `size` bytes into `to`; fewer only at the end of the file.
std::size_t ReadFully(int fd, char* to, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, to + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ThrowLastIoError();
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

} // namespace

FileHead ReadFileHead(const std::string& path, std::size_t limit) {
    // O_NONBLOCK: opening a FIFO for reading would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        ThrowLastIoError();
    const FileCloser closer(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0)
        ThrowLastIoError();
    if (S_ISDIR(st.st_mode))
        throw EInOutError(EISDIR);
    // Reads wait for a FIFO's writer or a device's data from here on; a FIFO without a writer
    // reads as ended.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        ThrowLastIoError();

    FileHead head;
    std::size_t got = 0;
    for (;;) {
        // One byte beyond the limit tells whether the file goes on.
        const std::size_t room = std::min(Piece, limit + 1 - got);
        head.Bytes.resize(got + room);
        const std::size_t n = ReadFully(fd, head.Bytes.data() + got, room);
        got += n;
        if (n < room || got > limit)
            break;
    }
    head.Whole = got <= limit;
    head.Bytes.resize(std::min(got, limit));
    return head;
}

} // namespace tolvane
