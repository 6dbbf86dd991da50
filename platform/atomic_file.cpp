#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/io_error.h"

namespace tolvane {

namespace {

// Closes the descriptor and removes the temporary file unless it was renamed into place.
class TempFile {
public:
    explicit TempFile(const std::string& target) : path_(target + ".XXXXXX") {
        fd_ = ::mkstemp(path_.data());
        if (fd_ < 0)
            ThrowLastIoError();
    }
    ~TempFile() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!renamed_)
            ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void Write(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                ThrowLastIoError();
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    void CommitAs(const std::string& target, mode_t mode) {
        if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0)
            ThrowLastIoError();
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            ThrowLastIoError();
        if (::rename(path_.c_str(), target.c_str()) != 0)
            ThrowLastIoError();
        renamed_ = true;
    }

private:
    std::string path_;
    int fd_ = -1;
    bool renamed_ = false;
};

// An existing file keeps its permissions; a new one gets 0666 less the umask.
mode_t ModeFor(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

void ReplaceFileAtomically(const std::string& path, std::string_view contents) {
    // A file we may not write is not replaced behind its back: the rename would succeed where
    // writing the file itself is refused.
    if (::faccessat(AT_FDCWD, path.c_str(), F_OK, AT_EACCESS) == 0 &&
        ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        ThrowLastIoError();
    const mode_t mode = ModeFor(path);
    TempFile temp(path);
    temp.Write(contents);
    temp.CommitAs(path, mode);
}

std::string ReadWholeFile(const std::string& path) {
    std::string bytes;
    ReadFileInPieces(path, [&](std::string_view piece) {
        bytes.append(piece);
        return true;
    });
    return bytes;
}

void ReadFileInPieces(const std::string& path, const std::function<bool(std::string_view)>& take) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        ThrowLastIoError();
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ThrowLastIoError();
        if (n == 0 || !take(std::string_view(buffer, static_cast<std::size_t>(n))))
            return;
    }
}

} // namespace tolvane
