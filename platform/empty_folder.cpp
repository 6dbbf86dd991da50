#include "platform/empty_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/io_error.h"

namespace tolvane {

namespace {

bool HoldsAnything(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        ThrowLastIoError();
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
    if (::mkdir(path.c_str(), 0777) == 0)
        return true;
    if (errno != EEXIST)
        ThrowLastIoError();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        ThrowLastIoError();
    if (!S_ISDIR(st.st_mode))
        throw EInOutError(ENOTDIR);
    if (HoldsAnything(path))
        throw EInOutError(ENOTEMPTY);
    return false;
}

bool RemoveEmptyFolder(const std::string& path) {
    return ::rmdir(path.c_str()) == 0;
}

} // namespace tolvane
