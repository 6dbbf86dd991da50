#pragma once
// Watches folders with the system's file notification (inotify): a file in one added, removed,
// renamed, written, grown or shrunk, or the folder itself renamed, removed or made again. Each
// folder's own folder is watched too, so a folder that goes and comes back is seen. Changes are
// gathered for a moment and reported together. A folder that cannot be watched (no watch left,
// a file system whose changes made elsewhere send no notification) is named in Unwatched().

#include <QObject>
#include <QTimer>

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

    // How long changes are gathered before they are reported.
    static constexpr int GatherMilliseconds = 100;
    static constexpr int DefaultMaxWatches = 8192;

Q_SIGNALS:
    // Folders of the watched ones whose files, or which themselves, changed.
    void Changed(const std::vector<std::string>& folders);

private:
    void ReadEvents();
    void Report();
    // Watches what Watch asked for; with `reportNew`, a planned folder watched anew is changed.
    void Rewatch(bool reportNew = false);
    bool AddWatch(const std::string& path);
    // What one event on the watch of `path` says; true when a folder went or came.
    bool Note(const inotify_event& event, const char* name, const std::string& path);
    void DropPath(const std::string& path); // its watch goes with the last path it has
    void DropWatch(int wd);
    void DropBelow(const std::string& path); // the watches at or below `path`
    void DropAll();

    int fd_ = -1;
    int maxWatches_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer gather_;
    std::set<std::string> folders_;              // watched for
    std::map<int, std::set<std::string>> paths_; // watch -> the paths it stands for
    std::map<std::string, int> watches_;         // path -> watch
    std::set<std::string> changed_;
};

// Whether changes made to `folder` from elsewhere send a notification here: false on network
// and user-space file systems, whose servers change files without telling this system.
bool NotifiesChanges(const std::string& folder);

} // namespace tolvane
