#include "platform/folder_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/io_error.h"

namespace tolvane {

namespace {

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

enum class Kind { Folder, File, Gone };

// A time as nanoseconds since the epoch, held at the ends of the range (years 1678 to 2262).
std::int64_t Nanoseconds(const struct timespec& t) {
    constexpr std::int64_t ns = 1'000'000'000;
    constexpr std::int64_t most = INT64_MAX / ns - 1;
    const auto seconds = static_cast<std::int64_t>(t.tv_sec);
    if (seconds > most)
        return INT64_MAX;
    if (seconds < -most)
        return INT64_MIN;
    return seconds * ns + static_cast<std::int64_t>(t.tv_nsec);
}

// The facts of a file from its state.
void TakeFacts(const struct stat& st, FolderEntryView& entry) {
    entry.Size = static_cast<std::int64_t>(st.st_size);
    entry.Device = static_cast<std::uint64_t>(st.st_dev);
    entry.Inode = static_cast<std::uint64_t>(st.st_ino);
    entry.ModifiedNs = Nanoseconds(st.st_mtim);
    entry.Owner = static_cast<std::uint32_t>(st.st_uid);
    entry.Group = static_cast<std::uint32_t>(st.st_gid);
    entry.Mode = static_cast<std::uint32_t>(st.st_mode);
    entry.Regular = S_ISREG(st.st_mode);
    entry.Special = !entry.Regular && !S_ISDIR(st.st_mode); // a FIFO, socket or device node
}

// Whether the reader may read what `st` (of `name` in the folder) describes. The owner's read bit
// is the answer for the owner (an access control list never takes it away); for anyone else an
// access control list may say no where the group and other bits say yes, so the system is asked,
// and it knows of root's capabilities too. The reader's own files, the common case, cost nothing.
bool MayRead(int dirFd, const char* name, const struct stat& st,
             const FolderSearch::Reader& reader) {
    if (st.st_uid == reader.Uid && (st.st_mode & S_IRUSR) != 0)
        return true;
    return ::faccessat(dirFd, name, R_OK, AT_EACCESS) == 0;
}

// What a directory entry (`name`, of the folder's `type`) is, following links, and its size and
// identity when it is a file; whether `reader` may read it, where one is given.
Kind Classify(int dirFd, const char* name, unsigned char type, const FolderSearch::Reader* reader,
              FolderEntryView& entry) {
    entry.Size = 0;
    entry.Device = entry.Inode = 0;
    entry.ModifiedNs = 0;
    entry.Owner = entry.Group = entry.Mode = 0;
    entry.Regular = entry.Special = false;
    entry.Readable = true;
    if (type == DT_DIR)
        return Kind::Folder;
    // Read only after a call that filled it: no need to clear it once per entry.
    struct stat st;
    if (::fstatat(dirFd, name, &st, 0) == 0) {
        if (S_ISDIR(st.st_mode))
            return Kind::Folder;
        TakeFacts(st, entry);
        entry.Readable = reader == nullptr || MayRead(dirFd, name, st, *reader);
        return Kind::File;
    }
    // A folder that may be listed but not searched: its files are there, and none can be read.
    if (errno == EACCES && type != DT_LNK && type != DT_UNKNOWN) {
        entry.Readable = false;
        return Kind::File;
    }
    // The target cannot be reached: a broken link still counts, with size 0; an entry that
    // vanished since the folder was read does not.
    if (type == DT_LNK)
        return Kind::File;
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0)
        return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::File;
    return Kind::Gone;
}

// A batch starts small, so that a scan that takes only a few entries reads few states, and
// doubles up to a size whose threads are worth starting; below ParallelFrom one thread does it.
constexpr std::size_t FirstBatch = 256;
constexpr std::size_t LargestBatch = 16384;
constexpr std::size_t ParallelFrom = 2048;

} // namespace

FolderSearch::FolderSearch(const std::string& folder, unsigned threads)
    : threads_(std::max(1u, threads)) {
    dir_ = ::opendir(folder.c_str());
    if (dir_)
        fd_ = ::dirfd(dir_);
    else
        error_ = errno;
    reader_.Uid = ::geteuid();
}

FolderSearch::~FolderSearch() {
    Close();
}

void FolderSearch::Close() {
    if (dir_)
        ::closedir(dir_);
    dir_ = nullptr;
    fd_ = -1;
}

bool FolderSearch::Next(FolderEntryView& entry) {
    if (threads_ > 1)
        return NextInBatch(entry);
    if (!dir_)
        return false;
    while (const dirent* e = ::readdir(dir_)) {
        if (IsDotOrDotDot(e->d_name))
            continue;
        if (Classify(fd_, e->d_name, e->d_type, &reader_, entry) != Kind::File)
            continue;
        entry.Name = e->d_name;
        return true;
    }
    // End of the folder (or a read error, which ends it too): close now so that further calls
    // cost nothing.
    Close();
    return false;
}

bool FolderSearch::NextInBatch(FolderEntryView& entry) {
    for (;;) {
        while (served_ < batch_.size()) {
            const Pending& p = batch_[served_++];
            if (!p.File)
                continue;
            entry = p.Facts;
            entry.Name = std::string_view(names_.data() + p.NameAt, p.NameLength);
            return true;
        }
        if (!ReadBatch())
            return false;
    }
}

bool FolderSearch::ReadBatch() {
    if (!dir_)
        return false;
    const std::size_t size =
        batch_.empty() ? FirstBatch : std::min(LargestBatch, 2 * batch_.capacity());
    batch_.clear();
    batch_.reserve(size);
    names_.clear();
    served_ = 0;
    bool ended = false;
    while (batch_.size() < size) {
        const dirent* e = ::readdir(dir_);
        if (!e) {
            ended = true; // the end of the folder, or a read error, which ends it too
            break;
        }
        if (IsDotOrDotDot(e->d_name))
            continue;
        Pending& p = batch_.emplace_back();
        p.NameAt = names_.size();
        p.NameLength = std::strlen(e->d_name);
        p.Type = e->d_type;
        names_.append(e->d_name, p.NameLength + 1); // with its NUL, for fstatat
    }
    const auto classify = [this](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            Pending& p = batch_[i];
            p.File =
                Classify(fd_, names_.data() + p.NameAt, p.Type, &reader_, p.Facts) == Kind::File;
        }
    };
    const std::size_t n = batch_.size();
    const std::size_t parts = n < ParallelFrom ? 1 : threads_;
    {
        // Each further part on a thread of its own; one that cannot be started is done here.
        std::vector<std::jthread> workers;
        for (std::size_t part = 1; part < parts; ++part) {
            const std::size_t from = n * part / parts;
            const std::size_t to = n * (part + 1) / parts;
            try {
                workers.emplace_back(classify, from, to);
            } catch (const std::system_error&) {
                classify(from, to);
            }
        }
        classify(0, n / parts);
    }
    if (ended)
        Close();
    return n > 0 || dir_;
}

bool FolderSearch::Next(FolderEntry& entry) {
    FolderEntryView view;
    if (!Next(view))
        return false;
    entry.Name.assign(view.Name);
    entry.Size = view.Size;
    entry.Device = view.Device;
    entry.Inode = view.Inode;
    entry.ModifiedNs = view.ModifiedNs;
    entry.Owner = view.Owner;
    entry.Group = view.Group;
    entry.Mode = view.Mode;
    entry.Regular = view.Regular;
    entry.Special = view.Special;
    entry.Readable = view.Readable;
    return true;
}

unsigned FolderSearchThreads() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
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
        if (Classify(fd, e->d_name, e->d_type, nullptr, unused) == Kind::Folder)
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

bool ReadFileFacts(const std::string& path, FolderEntry& entry) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    FolderEntryView facts;
    TakeFacts(st, facts);
    entry.Size = facts.Size;
    entry.Device = facts.Device;
    entry.Inode = facts.Inode;
    entry.ModifiedNs = facts.ModifiedNs;
    entry.Owner = facts.Owner;
    entry.Group = facts.Group;
    entry.Mode = facts.Mode;
    entry.Regular = facts.Regular;
    entry.Special = facts.Special;
    entry.Readable = true;
    return true;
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
