#include "platform/empty_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/io_error.h"

namespace tolvane {

namespace {

// Whether the folder open at `fd` holds anything; it takes and closes `fd`.
bool HoldsAnything(int fd) {
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        throw EInOutError(error);
    }
    bool any = false;
    errno = 0;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            any = true;
            break;
        }
    }
    const int error = errno;
    ::closedir(dir);
    if (!any && error != 0)
        throw EInOutError(error);
    return any;
}

} // namespace

bool MakeEmptyFolder(const std::string& path) {
    // Nobody but its owner may put anything into it, whatever the umask.
    if (::mkdir(path.c_str(), 0755) == 0)
        return true;
    if (errno != EEXIST)
        ThrowLastIoError();
    // One that is there is taken only when it is a folder of this user's, not a link: whoever
    // controls a folder could fill it once the path list that grafts it is written.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        ThrowLastIoError();
    if (S_ISLNK(st.st_mode))
        throw EInOutError(ELOOP);
    if (!S_ISDIR(st.st_mode))
        throw EInOutError(ENOTDIR);
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        ThrowLastIoError();
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || opened.st_uid != ::geteuid()) {
        ::close(fd);
        throw EInOutError(EACCES);
    }
    if (HoldsAnything(fd))
        throw EInOutError(ENOTEMPTY);
    return false;
}

bool RemoveEmptyFolder(const std::string& path) {
    return ::rmdir(path.c_str()) == 0;
}

} // namespace tolvane
