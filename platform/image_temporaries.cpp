#include "platform/image_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/directories.h"
#include "platform/io_error.h"

namespace tolvane {

namespace {

constexpr std::string_view Tag = ".tolvane-";
constexpr std::size_t RandomPart = 6; // mkdtemp's "XXXXXX"
// "." + NAME + Tag + up to 20 digits + "." + the random part.
constexpr std::size_t MostName = 255 - 1 - Tag.size() - 20 - 1 - RandomPart;
constexpr mode_t PrivateMode = 0700;

std::string Stem(std::string_view finalName) {
    return "." + std::string(finalName.substr(0, std::min(finalName.size(), MostName))) +
           std::string(Tag);
}

bool RandomCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The process that `tail`, what follows a private folder's stem, names: "PID." and the random
// part.
std::optional<std::int64_t> OwnerIn(std::string_view tail) {
    std::int64_t pid = 0;
    const auto [end, ec] = std::from_chars(tail.data(), tail.data() + tail.size(), pid);
    const std::string_view rest(end, static_cast<std::size_t>(tail.data() + tail.size() - end));
    if (ec != std::errc() || end == tail.data() || pid <= 0 || tail.front() == '0')
        return std::nullopt;
    if (rest.size() != 1 + RandomPart || rest.front() != '.' ||
        !std::all_of(rest.begin() + 1, rest.end(), RandomCharacter))
        return std::nullopt;
    return pid;
}

// The process that made `entry`, whatever final name it is a private folder for.
std::optional<std::int64_t> AnyTemporaryOwner(std::string_view entry) {
    const std::size_t tag = entry.rfind(Tag);
    if (!entry.starts_with('.') || tag == std::string_view::npos || tag < 2)
        return std::nullopt;
    return OwnerIn(entry.substr(tag + Tag.size()));
}

// Removes the private folder `name` in the folder `parentFd` with its entries, one level. It is
// opened without following a link and taken only when it is this user's and nobody else can
// enter it; each entry is taken by name relative to it, so nothing outside it is reached,
// whatever is renamed meanwhile.
bool RemoveFolderAt(int parentFd, const char* name) {
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat own {};
    if (::fstat(fd, &own) != 0 || own.st_uid != ::geteuid() ||
        (own.st_mode & 07777) != PrivateMode) {
        ::close(fd);
        return false;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    std::vector<std::string> entries;
    while (const dirent* e = ::readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            entries.emplace_back(e->d_name);
    for (const std::string& entry : entries) {
        struct stat st {};
        if (::fstatat(fd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            ::unlinkat(fd, entry.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0);
    }
    ::closedir(dir);
    return ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0;
}

} // namespace

std::string MakeTemporaryFolder(const std::string& folder, std::string_view finalName,
                                std::int64_t pid) {
    std::string path = JoinPath(folder, Stem(finalName) + std::to_string(pid) + ".XXXXXX");
    // Made new, with mode 700 whatever the umask: mkdtemp never takes what is there.
    if (!::mkdtemp(path.data()))
        ThrowLastIoError();
    return path;
}

std::optional<std::int64_t> TemporaryOwner(std::string_view entry, std::string_view finalName) {
    const std::string stem = Stem(finalName);
    if (!entry.starts_with(stem))
        return std::nullopt;
    return OwnerIn(entry.substr(stem.size()));
}

bool RemoveTemporaryFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string parent = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return false;
    const bool removed = RemoveFolderAt(parentFd, name.c_str());
    ::close(parentFd);
    return removed;
}

bool ProcessRuns(std::int64_t pid) {
    if (pid <= 0 || pid != static_cast<pid_t>(pid))
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

int RemoveStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    const int dirFd = ::dirfd(dir);
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(dir)) {
        const auto owner = AnyTemporaryOwner(e->d_name);
        if (owner && !ProcessRuns(*owner))
            stale.emplace_back(e->d_name);
    }
    int removed = 0;
    for (const std::string& name : stale)
        if (RemoveFolderAt(dirFd, name.c_str()))
            ++removed;
    ::closedir(dir);
    return removed;
}

std::optional<std::int64_t> FileSizeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return static_cast<std::int64_t>(st.st_size);
}

void RenameFile(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0)
        ThrowLastIoError();
}

} // namespace tolvane
