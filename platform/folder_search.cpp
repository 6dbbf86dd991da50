#include "platform/folder_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/io_error.h"

namespace tolvane {

namespace {

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

enum class Kind { Folder, File, Gone };

// Whether the reader may read what `st` (of `name` in the folder) describes: by its mode bits,
// and where they say no, by the system itself, which knows of root's capabilities and of access
// control lists. Asking the system only then costs nothing for the files one may read.
bool MayRead(int dirFd, const char* name, const struct stat& st,
             const FolderSearch::Reader& reader) {
    const bool inGroup =
        st.st_gid == reader.Gid ||
        std::find(reader.Groups.begin(), reader.Groups.end(), st.st_gid) != reader.Groups.end();
    const mode_t bit = st.st_uid == reader.Uid ? S_IRUSR : inGroup ? S_IRGRP : S_IROTH;
    return (st.st_mode & bit) != 0 || ::faccessat(dirFd, name, R_OK, AT_EACCESS) == 0;
}

// What a directory entry is, following links, and its size and identity when it is a file;
// whether `reader` may read it, where one is given.
Kind Classify(int dirFd, const dirent* e, const FolderSearch::Reader* reader,
              FolderEntryView& entry) {
    entry.Size = 0;
    entry.Device = entry.Inode = 0;
    entry.Regular = false;
    entry.Readable = true;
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
        entry.Readable = reader == nullptr || MayRead(dirFd, e->d_name, st, *reader);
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
    reader_.Uid = ::geteuid();
    reader_.Gid = ::getegid();
    const int groups = ::getgroups(0, nullptr);
    if (groups > 0) {
        reader_.Groups.resize(static_cast<std::size_t>(groups));
        reader_.Groups.resize(
            static_cast<std::size_t>(std::max(0, ::getgroups(groups, reader_.Groups.data()))));
    }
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
        if (Classify(fd_, e, &reader_, entry) != Kind::File)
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
    entry.Readable = view.Readable;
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
        if (Classify(fd, e, nullptr, unused) == Kind::Folder)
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
