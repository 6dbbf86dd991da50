#pragma once
// The file list box: the plain files of one folder that match a mask, by name without folder,
// single selection. The mask may hold the folder ("/base/DATA/*.TVL"); the box reads the folder
// anew whenever the mask changes. Masks match without regard to ASCII case; "*.*" matches every
// plain file.

#include <QListWidget>

#include <functional>
#include <string>

namespace tolvane {

class TFileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* parent);

    // Sets the mask; a path part before the last "/" names the folder listed. A mask equal to
    // the one in force reads nothing.
    void SetMask(const std::string& mask);
    const std::string& Mask() const { return mask_; }
    const std::string& Directory() const { return directory_; }

    // Reads the folder anew with the mask in force.
    void Update();

    // The file name of row `row`, as the file system gives it.
    std::string FileName(int row) const;

    // Raised when the selection changed and after the list was read anew.
    std::function<void()> OnChange;

private:
    std::string mask_;
    std::string directory_ = ".";
    std::string pattern_ = "*.*";
};

} // namespace tolvane
