#include "tests/support/mounts.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tolvane::test {

namespace {

bool MountTmpfs(const std::string& path, long sizeBytes) {
    const std::string opts = "size=" + std::to_string(sizeBytes) + ",mode=0777";
    return ::mount("tolvane-test", path.c_str(), "tmpfs", 0, opts.c_str()) == 0;
}

} // namespace

Mount Mount::Tmpfs(long sizeBytes) {
    Mount m;
    m.sizeBytes_ = sizeBytes;
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-mnt-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        m.why_ = std::strerror(errno);
        return m;
    }
    m.path_ = pattern;
    if (geteuid() != 0) {
        m.why_ = "not running as root";
        return m;
    }
    if (!MountTmpfs(m.path_, sizeBytes)) {
        m.why_ = std::strerror(errno);
        return m;
    }
    m.ok_ = true;
    return m;
}

Mount::Mount(Mount&& o) noexcept
    : ok_(o.ok_), why_(std::move(o.why_)), path_(std::move(o.path_)), sizeBytes_(o.sizeBytes_) {
    o.ok_ = false;
    o.path_.clear();
}

bool Mount::MakeReadOnly() {
    return ok_ &&
           ::mount("tolvane-test", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool Mount::Unmount() {
    if (!ok_ || ::umount(path_.c_str()) != 0)
        return false;
    ok_ = false;
    return true;
}

bool Mount::MountAgain() {
    if (ok_ || path_.empty() || !MountTmpfs(path_, sizeBytes_))
        return false;
    ok_ = true;
    return true;
}

Mount::~Mount() {
    if (ok_)
        ::umount2(path_.c_str(), MNT_DETACH);
    if (!path_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
}

} // namespace tolvane::test
