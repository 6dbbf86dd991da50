#include "platform/image_temporaries.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <vector>

#include "platform/directories.h"
#include "platform/empty_folder.h"
#include "platform/io_error.h"

namespace tolvane {

namespace {

constexpr std::string_view Tag = ".tolvane-";
constexpr std::string_view ImageEnd = ".part";
constexpr std::string_view ListEnd = ".lst";
constexpr std::string_view EmptyEnd = ".lst.empty";
// "." + NAME + Tag + up to 20 digits + the longest ending.
constexpr std::size_t MostName = 255 - 1 - Tag.size() - 20 - EmptyEnd.size();

std::string Stem(std::string_view finalName) {
    return "." + std::string(finalName.substr(0, std::min(finalName.size(), MostName))) +
           std::string(Tag);
}

} // namespace

std::string TemporaryImageName(std::string_view finalName, std::int64_t pid) {
    return Stem(finalName) + std::to_string(pid) + std::string(ImageEnd);
}

std::string TemporaryPathListName(std::string_view finalName, std::int64_t pid) {
    return Stem(finalName) + std::to_string(pid) + std::string(ListEnd);
}

namespace {

// The process that `tail`, what follows a temporary's stem, names: "PID" and one of the endings.
std::optional<std::int64_t> OwnerIn(std::string_view tail) {
    std::int64_t pid = 0;
    const auto [end, ec] = std::from_chars(tail.data(), tail.data() + tail.size(), pid);
    const std::string_view rest(end, static_cast<std::size_t>(tail.data() + tail.size() - end));
    if (ec != std::errc() || end == tail.data() || pid <= 0 || tail.front() == '0')
        return std::nullopt;
    if (rest != ImageEnd && rest != ListEnd && rest != EmptyEnd)
        return std::nullopt;
    return pid;
}

// The process that made `entry`, whatever final name it is a temporary for.
std::optional<std::int64_t> AnyTemporaryOwner(std::string_view entry) {
    const std::size_t tag = entry.rfind(Tag);
    if (!entry.starts_with('.') || tag == std::string_view::npos || tag < 2)
        return std::nullopt;
    return OwnerIn(entry.substr(tag + Tag.size()));
}

} // namespace

std::optional<std::int64_t> TemporaryOwner(std::string_view entry, std::string_view finalName) {
    const std::string stem = Stem(finalName);
    if (!entry.starts_with(stem))
        return std::nullopt;
    return OwnerIn(entry.substr(stem.size()));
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
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(dir)) {
        const auto owner = AnyTemporaryOwner(e->d_name);
        if (owner && !ProcessRuns(*owner))
            stale.emplace_back(e->d_name);
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& name : stale) {
        const std::string path = JoinPath(folder, name);
        if (name.ends_with(EmptyEnd) ? RemoveEmptyFolder(path) : ::unlink(path.c_str()) == 0)
            ++removed;
    }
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

void RemoveFileIfThere(const std::string& path) {
    ::unlink(path.c_str());
}

} // namespace tolvane
