#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/io_error.h"

namespace tolvane {

namespace {

// ".tvtmp-" + 16 hexadecimal digits of the target name's hash + "-" + 6 random characters: 30
// bytes whatever the target's name.
constexpr std::string_view TempLead = ".tvtmp-";
constexpr std::size_t HashDigits = 16;
constexpr std::size_t RandomPart = 6;
constexpr std::size_t TempNameSize = TempLead.size() + HashDigits + 1 + RandomPart;
constexpr int MaxLinks = 40;

// FNV-1a, 64 bits.
std::uint64_t NameHash(std::string_view name) {
    std::uint64_t h = 0xcbf29ce484222325u;
    for (const char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3u;
    }
    return h;
}

// "name" without its folder, and the folder ("." when there is none, "/" for the root).
std::string_view BaseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return ".";
    if (slash == 0)
        return "/";
    return std::string(path.substr(0, slash));
}

// The part of the temporary names that one target's saves share: TempLead, the hash and "-".
std::string TempPrefix(std::string_view targetName) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string prefix(TempLead);
    const std::uint64_t h = NameHash(targetName);
    for (int shift = 60; shift >= 0; shift -= 4)
        prefix += Hex[(h >> shift) & 0xf];
    prefix += '-';
    return prefix;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary files of the same target that no save holds: their saves were killed
// before the rename. Whatever fails here is left for the next save to try again.
void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix,
                            std::string_view own) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name.size() != TempNameSize || name.substr(0, prefix.size()) != prefix || name == own)
            continue;
        const int fd = ::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ThrowLastIoError();
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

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

AtomicFileWriter::AtomicFileWriter(const std::string& path)
    : target_(FinalLinkTarget(path)), buffer_(std::make_unique_for_overwrite<char[]>(BufferSize)) {
    // A file we may not write is not replaced behind its back: the rename would succeed where
    // writing the file itself is refused.
    if (::faccessat(AT_FDCWD, target_.c_str(), F_OK, AT_EACCESS) == 0 &&
        ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)
        ThrowLastIoError();
    mode_ = ModeFor(target_);

    const std::string folder = FolderOf(target_);
    const std::string prefix = TempPrefix(BaseName(target_));
    // The file is locked as soon as it exists, for as long as this save holds it. A cleanup by
    // another save may have taken it in the moment between: then it is gone, and another one is
    // made.
    for (int attempt = 0;; ++attempt) {
        std::string temp = folder;
        if (folder != "/")
            temp += '/';
        temp.append(prefix).append("XXXXXX");
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0)
            ThrowLastIoError();
        // A file system without locks still saves; only its cleanup is then not guarded.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat held, named;
        if (::fstat(fd, &held) == 0 &&
            ::fstatat(AT_FDCWD, temp.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(held, named)) {
            fd_ = fd;
            tempPath_ = std::move(temp);
            break;
        }
        ::close(fd);
        if (attempt == 10)
            throw EInOutError(EIO);
    }
    RemoveStaleTemporaries(folder, prefix, BaseName(tempPath_));
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!committed_ && !tempPath_.empty())
        ::unlink(tempPath_.c_str());
    if (fd_ >= 0)
        ::close(fd_);
}

void AtomicFileWriter::WriteThrough(std::string_view bytes) {
    Flush();
    if (bytes.size() < BufferSize) {
        std::memcpy(buffer_.get(), bytes.data(), bytes.size());
        used_ = bytes.size();
        return;
    }
    WriteAll(fd_, bytes);
}

void AtomicFileWriter::Flush() {
    WriteAll(fd_, std::string_view(buffer_.get(), used_));
    used_ = 0;
}

void AtomicFileWriter::Commit() {
    Flush();
    if (::fchmod(fd_, mode_) != 0 || ::fsync(fd_) != 0)
        ThrowLastIoError();
    // The lock is held through the rename, so that no other save takes the file for stale.
    if (::rename(tempPath_.c_str(), target_.c_str()) != 0)
        ThrowLastIoError();
    committed_ = true;
    ::close(fd_);
    fd_ = -1;
}

void ReplaceFileAtomically(const std::string& path, std::string_view contents) {
    AtomicFileWriter writer(path);
    writer.Write(contents);
    writer.Commit();
}

std::string FinalLinkTarget(const std::string& path) {
    std::string current = path;
    for (int links = 0; links <= MaxLinks; ++links) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::string target(static_cast<std::size_t>(st.st_size) + 1, '\0');
        ssize_t n;
        while ((n = ::readlink(current.c_str(), target.data(), target.size())) >= 0 &&
               static_cast<std::size_t>(n) == target.size())
            target.resize(target.size() * 2);
        if (n <= 0) // the link went away, or points nowhere: the name is what gets written
            return current;
        target.resize(static_cast<std::size_t>(n));
        if (target.front() == '/') {
            current = std::move(target);
        } else {
            const std::size_t slash = current.rfind('/');
            if (slash == std::string::npos)
                current = std::move(target);
            else
                current.erase(slash + 1).append(target);
        }
    }
    throw EInOutError(ELOOP);
}

bool IsTemporaryFileName(std::string_view name) {
    if (name.size() != TempNameSize || name.substr(0, TempLead.size()) != TempLead ||
        name[TempLead.size() + HashDigits] != '-')
        return false;
    for (const char c : name.substr(TempLead.size(), HashDigits))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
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

bool CanOpenForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    const bool file = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    ::close(fd);
    return file;
}

} // namespace tolvane
