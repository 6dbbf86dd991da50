#include "jobs/folder_watch.h"

#include <QSocketNotifier>

#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace tolvane {

namespace {

constexpr std::uint32_t WatchedEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE |
                                        IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                        IN_MOVE_SELF | IN_ONLYDIR;

std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || path == "/")
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string Join(const std::string& folder, const char* name) {
    return folder == "/" ? "/" + std::string(name) : folder + "/" + name;
}

} // namespace

bool NotifiesChanges(const std::string& folder) {
    struct statfs s {};
    if (statfs(folder.c_str(), &s) != 0)
        return true; // not there: its own folder tells when it comes
    switch (static_cast<unsigned long>(s.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE
    case 0x01021997UL: // 9P
    case 0x00C36400UL: // Ceph
    case 0x5346414FUL: // AFS
        return false;
    default:
        return true;
    }
}

TFolderWatch::TFolderWatch(QObject* parent, int maxWatches)
    : QObject(parent), maxWatches_(maxWatches) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) {
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { ReadEvents(); });
    }
    gather_.setSingleShot(true);
    gather_.setInterval(GatherMilliseconds);
    connect(&gather_, &QTimer::timeout, this, [this] { Report(); });
}

TFolderWatch::~TFolderWatch() {
    if (fd_ >= 0)
        close(fd_); // every watch goes with it
}

void TFolderWatch::Watch(const std::vector<std::string>& folders) {
    folders_.clear();
    for (const std::string& f : folders)
        if (!f.empty() && f.front() == '/')
            folders_.insert(f);
    Rewatch();
}

std::vector<std::string> TFolderWatch::Unwatched() const {
    std::vector<std::string> unwatched;
    for (const std::string& f : folders_) {
        // A folder that is not there now is watched through its own folder.
        const bool watched = watches_.count(f)
                                 ? NotifiesChanges(f)
                                 : access(f.c_str(), F_OK) != 0 && watches_.count(ParentOf(f));
        if (!watched)
            unwatched.push_back(f);
    }
    return unwatched;
}

void TFolderWatch::Rewatch(bool reportNew) {
    std::set<std::string> wanted;
    for (const std::string& f : folders_) {
        wanted.insert(f);
        const std::string parent = ParentOf(f);
        if (!parent.empty())
            wanted.insert(parent);
    }
    std::vector<std::string> unwanted;
    for (const auto& [path, wd] : watches_)
        if (!wanted.count(path))
            unwanted.push_back(path);
    for (const std::string& path : unwanted)
        DropPath(path);
    for (const std::string& path : wanted) {
        // A planned folder watched anew may have been filled before its watch began.
        if (!watches_.count(path) && AddWatch(path) && reportNew && folders_.count(path))
            changed_.insert(path);
    }
}

bool TFolderWatch::AddWatch(const std::string& path) {
    if (fd_ < 0 || static_cast<int>(watches_.size()) >= maxWatches_)
        return false;
    const int wd = inotify_add_watch(fd_, path.c_str(), WatchedEvents);
    if (wd < 0)
        return false; // not there, not a folder, or no watch left
    // Two paths of one folder (a link) share its watch: each of them is reported.
    paths_[wd].insert(path);
    watches_[path] = wd;
    return true;
}

void TFolderWatch::DropPath(const std::string& path) {
    const auto watch = watches_.find(path);
    if (watch == watches_.end())
        return;
    const int wd = watch->second;
    watches_.erase(watch);
    const auto it = paths_.find(wd);
    if (it == paths_.end())
        return;
    it->second.erase(path);
    if (it->second.empty()) {
        inotify_rm_watch(fd_, wd);
        paths_.erase(it);
    }
}

void TFolderWatch::DropWatch(int wd) {
    const auto it = paths_.find(wd);
    if (it == paths_.end())
        return;
    inotify_rm_watch(fd_, wd);
    for (const std::string& path : it->second)
        watches_.erase(path);
    paths_.erase(it);
}

void TFolderWatch::DropBelow(const std::string& path) {
    const std::string below = path == "/" ? path : path + "/";
    std::vector<int> going; // a watch also goes for the other paths it stands for
    for (const auto& [watched, wd] : watches_)
        if (watched == path || watched.starts_with(below))
            going.push_back(wd);
    for (const int wd : going)
        DropWatch(wd);
    for (const std::string& f : folders_)
        if (f == path || f.starts_with(below))
            changed_.insert(f);
}

void TFolderWatch::DropAll() {
    while (!paths_.empty())
        DropWatch(paths_.begin()->first);
}

bool TFolderWatch::Note(const inotify_event& event, const char* name, const std::string& path) {
    bool moved = false;
    if (event.mask & (IN_IGNORED | IN_MOVE_SELF | IN_DELETE_SELF)) {
        // Its watch, and those of the folders below it, follow the folder to its new name or
        // are gone: every path at or below it is watched anew, and the planned folders there
        // are read again.
        DropBelow(path);
        moved = true;
        if (event.mask & IN_IGNORED)
            return moved;
    }
    if (folders_.count(path))
        changed_.insert(path);
    if (event.len > 0 && name[0] != '\0') {
        const std::string child = Join(path, name);
        if (folders_.count(child)) {
            changed_.insert(child);
            moved = true;
        }
    }
    return moved;
}

void TFolderWatch::ReadEvents() {
    alignas(inotify_event) std::array<char, 16384> buffer;
    bool moved = false;
    for (;;) {
        const ssize_t n = read(fd_, buffer.data(), buffer.size());
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + at, sizeof event);
            const char* name = buffer.data() + at + sizeof event;
            at += static_cast<ssize_t>(sizeof event + event.len);
            if (event.mask & IN_Q_OVERFLOW) {
                // Events were lost, a folder's moving among them: every folder is read again
                // and watched anew.
                changed_.insert(folders_.begin(), folders_.end());
                DropAll();
                moved = true;
                continue;
            }
            const auto it = paths_.find(event.wd);
            if (it == paths_.end())
                continue;
            const std::set<std::string> paths = it->second; // DropBelow may take them
            for (const std::string& path : paths)
                moved = Note(event, name, path) || moved;
        }
    }
    if (moved)
        Rewatch(true);
    if (!changed_.empty() && !gather_.isActive())
        gather_.start();
}

void TFolderWatch::Report() {
    Rewatch(true); // a folder made again is watched again
    if (changed_.empty())
        return;
    const std::vector<std::string> changed(changed_.begin(), changed_.end());
    changed_.clear();
    Q_EMIT Changed(changed);
}

} // namespace tolvane
