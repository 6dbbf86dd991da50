#include "platform/folder_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/io_error.h"

namespace tolvane {

namespace {

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

enum class Kind { Folder, File, Gone };

// What a directory entry is, following links, and its size and identity when it is a file.
Kind Classify(int dirFd, const dirent* e, FolderEntryView& entry) {
    entry.Size = 0;
    entry.Device = entry.Inode = 0;
    entry.Regular = false;
    if (e->d_type == DT_DIR)
        return Kind::Folder;
    // Read only after a call that filled it: no need to clear it once per entry.
    struct stat st;
    if (::fstatat(dirFd, e->d_name, &st, 0) == 0) {
        if (S_ISDIR(st.st_mode))
            return Kind::Folder;
        entry.Size = static_cast<std::int64_t>(st.st_size);
        entry.Device = static_cast<std::uint64_t>(st.st_dev);
        entry.Inode = static_cast<std::uint64_t>(st.st_ino);
        entry.Regular = S_ISREG(st.st_mode);
        return Kind::File;
    }
    // The target cannot be reached: a broken link still counts, with size 0; an entry that
    // vanished since the folder was read does not.
    if (e->d_type == DT_LNK)
        return Kind::File;
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
        return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::File;
    return Kind::Gone;
}

} // namespace

FolderSearch::FolderSearch(const std::string& folder) {
    dir_ = ::opendir(folder.c_str());
    if (dir_)
        fd_ = ::dirfd(dir_);
    else
        error_ = errno;
}

FolderSearch::~FolderSearch() {
    if (dir_)
        ::closedir(dir_);
}

bool FolderSearch::Next(FolderEntryView& entry) {
    if (!dir_)
        return false;
    while (const dirent* e = ::readdir(dir_)) {
        if (IsDotOrDotDot(e->d_name))
            continue;
        if (Classify(fd_, e, entry) != Kind::File)
            continue;
        entry.Name = e->d_name;
        return true;
    }
    // End of the folder (or a read error, which ends it too): close now so that further calls
    // cost nothing.
    ::closedir(dir_);
    dir_ = nullptr;
    fd_ = -1;
    return false;
}

bool FolderSearch::Next(FolderEntry& entry) {
    FolderEntryView view;
    if (!Next(view))
        return false;
    entry.Name.assign(view.Name);
    entry.Size = view.Size;
    entry.Device = view.Device;
    entry.Inode = view.Inode;
    entry.Regular = view.Regular;
    return true;
}

std::vector<std::string> ListSubFolders(const std::string& folder, bool withHidden) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        ThrowLastIoError();
    std::vector<std::string> names;
    const int fd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        if (IsDotOrDotDot(e->d_name) || (!withHidden && e->d_name[0] == '.'))
            continue;
        // Only a link, or an entry of no known type, needs a look at what it is.
        if (e->d_type != DT_DIR && e->d_type != DT_LNK && e->d_type != DT_UNKNOWN)
            continue;
        FolderEntryView unused;
        if (Classify(fd, e, unused) == Kind::Folder)
            names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    return names;
}

std::vector<std::string> ListRegularFiles(const std::string& folder) {
    std::vector<std::string> names;
    FolderSearch search(folder);
    for (FolderEntry entry; search.Next(entry);)
        if (entry.Regular)
            names.push_back(std::move(entry.Name));
    return names;
}

bool ReadFolderState(const std::string& folder, FolderState& state) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return false;
    constexpr std::int64_t ns = 1'000'000'000;
    state.Device = static_cast<std::uint64_t>(st.st_dev);
    state.Inode = static_cast<std::uint64_t>(st.st_ino);
    state.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * ns + st.st_mtim.tv_nsec;
    state.ChangedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * ns + st.st_ctim.tv_nsec;
    return true;
}

void CheckFolderEnterable(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        ThrowLastIoError();
    if (!S_ISDIR(st.st_mode))
        throw EInOutError(ENOTDIR);
    if (::access(folder.c_str(), X_OK) != 0)
        ThrowLastIoError();
}

} // namespace tolvane
