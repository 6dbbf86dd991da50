#pragma once
// The folder search: the entries of one folder that are not directories, one at a time, with
// their full 64-bit sizes. Links count as what they point to: a link to a folder is a folder, a
// link to a file has the target's size, a broken link has size 0.

#include <dirent.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tolvane {

struct FolderEntry {
    std::string Name; // as the file system gives it, without the folder
    std::int64_t Size = 0;
};

class FolderSearch {
public:
    // Opens the folder. A folder that cannot be read gives no entries (Error() tells why).
    explicit FolderSearch(const std::string& folder);
    ~FolderSearch();
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;

    // The next entry that is not a directory; false once the folder is exhausted, and from then
    // on without touching the file system again.
    bool Next(FolderEntry& entry);

    // The errno of a failed open, or 0.
    int Error() const { return error_; }

private:
    DIR* dir_ = nullptr;
    int error_ = 0;
};

// The names of the folders directly inside `folder`, links to folders included, in the order
// the file system gives them; names starting with "." are left out when `withHidden` is false.
// Throws EInOutError when the folder cannot be opened.
std::vector<std::string> ListSubFolders(const std::string& folder, bool withHidden = false);

// Throws EInOutError unless `folder` can be opened as a folder.
void CheckFolderReadable(const std::string& folder);

} // namespace tolvane
