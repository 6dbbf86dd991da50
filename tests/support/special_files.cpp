#include "tests/support/special_files.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tolvane::test {

namespace {

// Numbers that no device of a test machine has: nothing opens the node anyway.
constexpr unsigned UnusedMajor = 240; // reserved for local and experimental use
constexpr unsigned UnusedMinor = 77;

bool Failed(std::string& why, const char* what) {
    why = std::string(what) + ": " + std::strerror(errno);
    return false;
}

} // namespace

bool MakeSpecialFile(SpecialKind kind, const std::string& path, std::string& why) {
    switch (kind) {
    case SpecialKind::Folder:
        return ::mkdir(path.c_str(), 0755) == 0 || Failed(why, "mkdir");
    case SpecialKind::Fifo:
        return ::mkfifo(path.c_str(), 0644) == 0 || Failed(why, "mkfifo");
    case SpecialKind::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path) {
            why = "the path is too long for a socket";
            return false;
        }
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return Failed(why, "socket");
        const bool bound =
            ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (!bound)
            Failed(why, "bind");
        ::close(fd); // the socket's name stays in the folder
        return bound;
    }
    case SpecialKind::CharacterDevice:
    case SpecialKind::BlockDevice: {
        if (::geteuid() != 0) {
            why = "a device node needs root";
            return false;
        }
        const mode_t type = kind == SpecialKind::CharacterDevice ? S_IFCHR : S_IFBLK;
        return ::mknod(path.c_str(), type | 0666, makedev(UnusedMajor, UnusedMinor)) == 0 ||
               Failed(why, "mknod");
    }
    }
    return false;
}

bool IsSpecialFile(SpecialKind kind, const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    switch (kind) {
    case SpecialKind::Folder:
        return S_ISDIR(st.st_mode);
    case SpecialKind::Fifo:
        return S_ISFIFO(st.st_mode);
    case SpecialKind::Socket:
        return S_ISSOCK(st.st_mode);
    case SpecialKind::CharacterDevice:
        return S_ISCHR(st.st_mode) && st.st_rdev == makedev(UnusedMajor, UnusedMinor);
    case SpecialKind::BlockDevice:
        return S_ISBLK(st.st_mode) && st.st_rdev == makedev(UnusedMajor, UnusedMinor);
    }
    return false;
}

} // namespace tolvane::test
