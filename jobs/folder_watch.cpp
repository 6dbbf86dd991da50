#include "jobs/folder_watch.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace tolvane {

namespace {

// The folder itself renamed or removed.
constexpr std::uint32_t SelfEvents = IN_DELETE_SELF | IN_MOVE_SELF;
// Entries in it that come and go.
constexpr std::uint32_t EntryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// A planned folder: its files too.
constexpr std::uint32_t FilesEvents =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | EntryEvents | SelfEvents;
// The watch no longer follows the folder at its path: the folder went (or went elsewhere), or its
// file system did.
constexpr std::uint32_t EndingEvents = IN_IGNORED | IN_UNMOUNT | IN_DELETE_SELF | IN_MOVE_SELF;

std::string Join(const std::string& folder, const char* name) {
    return folder == "/" ? "/" + std::string(name) : folder + "/" + name;
}

// The folders on the way from the root to `folder`, root first, `folder` itself (as it is
// written) last.
std::vector<std::string> WayTo(const std::string& folder) {
    std::vector<std::string> way = {"/"};
    std::string path;
    for (std::size_t at = 0; at < folder.size();) {
        const std::size_t end = std::min(folder.find('/', at), folder.size());
        if (end > at) {
            path += "/" + folder.substr(at, end - at);
            if (end < folder.size() && folder.find_first_not_of('/', end) != std::string::npos)
                way.push_back(path);
        }
        at = end + 1;
    }
    if (folder != "/")
        way.push_back(folder);
    return way;
}

bool Below(const std::string& path, const std::string& folder) {
    return path == folder || path.starts_with(folder == "/" ? folder : folder + "/");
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
    // A mount or an unmount sends no file notification; the system's table of mounts says that
    // it changed by an exceptional condition on it.
    mountsFd_ = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (mountsFd_ >= 0) {
        mounts_ = new QSocketNotifier(mountsFd_, QSocketNotifier::Exception, this);
        connect(mounts_, &QSocketNotifier::activated, this, [this] {
            Rewatch(true);
            Gather();
        });
    }
    // Reported when the event loop comes round again: what the system queued meanwhile (a
    // file's write and its close, a folder's rename and what it did to the folder above) goes
    // into the same report.
    gather_.setSingleShot(true);
    gather_.setInterval(0);
    connect(&gather_, &QTimer::timeout, this, [this] { Report(); });
}

TFolderWatch::~TFolderWatch() {
    if (fd_ >= 0)
        close(fd_); // every watch goes with it
    if (mountsFd_ >= 0)
        close(mountsFd_);
}

void TFolderWatch::Watch(const std::vector<std::string>& folders) {
    folders_.clear();
    ways_.clear();
    for (const std::string& f : folders)
        if (!f.empty() && f.front() == '/') {
            folders_.insert(f);
            for (const std::string& path : WayTo(f))
                ways_.insert(path);
        }
    Rewatch();
    Gather();
}

std::vector<std::string> TFolderWatch::Unwatched() const {
    std::vector<std::string> unwatched;
    for (const std::string& f : folders_) {
        // Watched as far as it is there: a folder that is not there now is watched through the
        // nearest folder above it, which tells when it comes.
        const std::string* last = nullptr;
        bool watched = true;
        for (const std::string& path : WayTo(f)) {
            if (watches_.count(path)) {
                last = &watches_.find(path)->first;
                continue;
            }
            struct stat s {};
            const bool there = stat(path.c_str(), &s) == 0 ? S_ISDIR(s.st_mode)
                                                           : errno != ENOENT && errno != ENOTDIR;
            watched = last && !there;
            break;
        }
        if (!watched || !NotifiesChanges(*last))
            unwatched.push_back(f);
    }
    return unwatched;
}

void TFolderWatch::Rewatch(bool reportNew) {
    // A path that leads to another folder now (one mounted on it or above it, or unmounted) is
    // watched anew, and the planned folders at and below it are read again.
    std::vector<std::string> elsewhere;
    for (const auto& [path, watched] : watches_)
        if (!StillWatched(path, watched))
            elsewhere.push_back(path);
    for (const std::string& path : elsewhere)
        if (watches_.count(path))
            DropBelow(path);

    std::set<std::string> wanted;
    for (const std::string& f : folders_)
        WatchTheWayTo(f, wanted, reportNew);
    std::vector<std::string> unwanted;
    for (const auto& [path, watched] : watches_)
        if (!wanted.count(path))
            unwanted.push_back(path);
    for (const std::string& path : unwanted)
        DropPath(path);
}

void TFolderWatch::WatchTheWayTo(const std::string& folder, std::set<std::string>& wanted,
                                 bool reportNew) {
    // From the root down, each folder on the way for its going, and the one a planned folder is
    // in for the folders that come in it too; where the way ends early, the last folder there
    // tells when the next one comes. Each watch begins before the next folder is looked for, so
    // one made meanwhile is seen.
    const std::vector<std::string> way = WayTo(folder);
    for (std::size_t i = 0; i < way.size(); ++i) {
        const std::string& path = way[i];
        const bool planned = folders_.count(path) > 0;
        const std::uint32_t events = planned               ? FilesEvents
                                     : i + 2 == way.size() ? EntryEvents | SelfEvents
                                                           : SelfEvents;
        const auto it = watches_.find(path);
        const bool had = it != watches_.end() && (it->second.Events & events) == events;
        const auto tellsWhenItComes = [&] {
            const std::string& above = way[i - 1];
            return (watches_.at(above).Events & EntryEvents) == EntryEvents ||
                   AddWatch(above, EntryEvents);
        };
        if (!had && !AddWatch(path, events) &&
            (i == 0 || !tellsWhenItComes() || !AddWatch(path, events)))
            return; // not there, or no watch left
        wanted.insert(path);
        // A planned folder watched anew may have been filled before its watch began.
        if (reportNew && planned && !had)
            changed_.insert(path);
    }
}

bool TFolderWatch::AddWatch(const std::string& path, std::uint32_t events) {
    const auto old = watches_.find(path);
    if (fd_ < 0 || (old == watches_.end() && static_cast<int>(watches_.size()) >= maxWatches_))
        return false;
    struct stat s {};
    if (stat(path.c_str(), &s) != 0 || !S_ISDIR(s.st_mode))
        return false;
    // Two paths of one folder (a link) share its watch, which reports what either asked for.
    const int wd = inotify_add_watch(fd_, path.c_str(), events | IN_ONLYDIR | IN_MASK_ADD);
    if (wd < 0)
        return false; // gone meanwhile, or no watch left
    std::uint32_t asked = events;
    if (old != watches_.end()) {
        if (old->second.Wd == wd)
            asked |= old->second.Events;
        else
            DropPath(path); // it leads to another folder now
    }
    paths_[wd].insert(path);
    watches_[path] = {wd, s.st_dev, s.st_ino, asked};
    return true;
}

bool TFolderWatch::StillWatched(const std::string& path, const Watched& watched) const {
    struct stat s {};
    return stat(path.c_str(), &s) == 0 && s.st_dev == watched.Device && s.st_ino == watched.Inode;
}

void TFolderWatch::DropPath(const std::string& path) {
    const auto watch = watches_.find(path);
    if (watch == watches_.end())
        return;
    const int wd = watch->second.Wd;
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
    std::vector<int> going; // a watch also goes for the other paths it stands for
    for (const auto& [watched, w] : watches_)
        if (Below(watched, path))
            going.push_back(w.Wd);
    for (const int wd : going)
        DropWatch(wd);
    for (const std::string& f : folders_)
        if (Below(f, path))
            changed_.insert(f);
}

void TFolderWatch::DropAll() {
    while (!paths_.empty())
        DropWatch(paths_.begin()->first);
}

bool TFolderWatch::Note(const inotify_event& event, const char* name, const std::string& path) {
    bool moved = false;
    if (event.mask & EndingEvents) {
        // Its watch, and those of the folders below it, follow the folder to its new name or
        // are gone: every path at or below it is watched anew, and the planned folders there
        // are read again.
        DropBelow(path);
        moved = true;
        if (event.mask & (IN_IGNORED | IN_UNMOUNT))
            return moved;
    }
    if (folders_.count(path))
        changed_.insert(path);
    if (event.len > 0 && name[0] != '\0') {
        const std::string child = Join(path, name);
        if (folders_.count(child))
            changed_.insert(child);
        // A folder on the way came or went: the way is watched anew as far as it is there.
        if (ways_.count(child))
            moved = true;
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
    Gather();
}

void TFolderWatch::Gather() {
    if (!held_ && !changed_.empty() && !gather_.isActive())
        gather_.start();
}

void TFolderWatch::Hold() {
    held_ = true;
    gather_.stop();
}

void TFolderWatch::Release() {
    held_ = false;
    gather_.stop();
    if (!changed_.empty())
        Report();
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
