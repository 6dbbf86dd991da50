#pragma once
// The folder box: "/", the chain of folders down to the folder on show, the folder on show
// (highlighted) and its sub-folders, sorted by name. Sub-folders whose name starts with "." are
// not listed but can still be entered by a command. A double-click or Enter on a row enters it.
// For a screen reader each row names its place: parent folder, folder on show or sub-folder.

#include <QListWidget>

#include <functional>
#include <string>
#include <vector>

namespace tolvane {

class TDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    // Starts on the process's current directory.
    explicit TDirectoryListBox(QWidget* parent);

    // The folder on show: an absolute path, "/" for the root, no "/" at the end otherwise.
    const std::string& Directory() const { return directory_; }

    // Enters the absolute folder `path`. An empty path or the folder on show moves nothing and
    // raises no change event. A relative path, or a folder that cannot be entered, throws
    // EInOutError (with the system's error code) and the box stays where it was. On success the
    // rows are rebuilt and OnChange runs once.
    void SetDirectory(const std::string& path);

    // Reads the sub-folders of the folder on show again; moves nothing, raises no event.
    void Reload();

    // The folder each row stands for, top to bottom.
    std::vector<std::string> RowPaths() const;
    // The row of the folder on show.
    int CurrentRow() const { return currentRow_; }

    // Raised after every completed move, by the user or by SetDirectory.
    std::function<void()> OnChange;

    static constexpr int ItemHeight = 16;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Rebuild(const std::vector<std::string>& subFolders);
    void EnterRow(int row);

    std::string directory_;
    int currentRow_ = 0;
};

} // namespace tolvane
