#pragma once
// Watches folders with the system's file notification (inotify): a file in one added, removed,
// renamed, written, grown or shrunk, or the folder itself renamed, removed or made again. The
// folders on the way to each one are watched too, and the system's mounts are followed: a folder
// that goes, by itself, with a folder above it or with the file system unmounted from it, is
// watched for its return through the nearest folder above it that is there, and watched anew when
// it is back or another file system is mounted on it. A change is reported as soon as the events
// that the system has queued are read, all of them together; while the watch is held (by the
// image worker, while it counts), the changes are gathered and reported together on its release.
// A folder that cannot be watched (no watch left, a file system whose changes made elsewhere send
// no notification) is named in Unwatched().

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class QSocketNotifier;
struct inotify_event;

namespace tolvane {

class TFolderWatch final : public QObject {
    Q_OBJECT
public:
    // Takes at most `maxWatches` of the system's watches.
    explicit TFolderWatch(QObject* parent = nullptr, int maxWatches = DefaultMaxWatches);
    ~TFolderWatch() override;
    TFolderWatch(const TFolderWatch&) = delete;
    TFolderWatch& operator=(const TFolderWatch&) = delete;

    // Watches exactly `folders` (absolute paths) from now on.
    void Watch(const std::vector<std::string>& folders);
    // Those of them that are not watched.
    std::vector<std::string> Unwatched() const;

    // From now on the changes are gathered, not reported.
    void Hold();
    // Reports at once what was gathered while the watch was held (nothing when nothing changed),
    // and every change as it comes from now on.
    void Release();

    static constexpr int DefaultMaxWatches = 8192;

Q_SIGNALS:
    // Folders of the watched ones whose files, or which themselves, changed.
    void Changed(const std::vector<std::string>& folders);

private:
    struct Watched {
        int Wd = -1;
        // The folder the path led to when its watch began.
        std::uint64_t Device = 0;
        std::uint64_t Inode = 0;
        std::uint32_t Events = 0; // what the path asked its watch for
    };

    void ReadEvents();
    void Report();
    // Watches the way to each folder Watch asked for, as far as it is there. A watch whose path
    // leads to another folder now ends first. With `reportNew`, a planned folder watched anew is
    // changed.
    void Rewatch(bool reportNew = false);
    void WatchTheWayTo(const std::string& folder, std::set<std::string>& wanted, bool reportNew);
    // Watches `path` for `events` too; false when it is not a folder now or no watch is left.
    bool AddWatch(const std::string& path, std::uint32_t events);
    // Whether `path` still leads to the folder its watch began on.
    bool StillWatched(const std::string& path, const Watched& watched) const;
    // What one event on the watch of `path` says; true when a folder went or came.
    bool Note(const inotify_event& event, const char* name, const std::string& path);
    void DropPath(const std::string& path); // its watch goes with the last path it has
    void DropWatch(int wd);
    void DropBelow(const std::string& path); // the watches at or below `path`
    void DropAll();
    void Gather();

    int fd_ = -1;
    int mountsFd_ = -1;
    int maxWatches_;
    QSocketNotifier* notifier_ = nullptr;
    QSocketNotifier* mounts_ = nullptr;
    QTimer gather_; // the report, once the events queued now are read
    bool held_ = false;
    std::set<std::string> folders_;              // watched for
    std::set<std::string> ways_;                 // on the way to them, they themselves included
    std::map<int, std::set<std::string>> paths_; // watch -> the paths it stands for
    std::map<std::string, Watched> watches_;     // path -> watch
    std::set<std::string> changed_;
};

// Whether changes made to `folder` from elsewhere send a notification here: false on network
// and user-space file systems, whose servers change files without telling this system.
bool NotifiesChanges(const std::string& folder);

} // namespace tolvane
