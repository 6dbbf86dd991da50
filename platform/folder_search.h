#pragma once
// The folder search: the entries of one folder that are not directories, one at a time, with
// their full 64-bit sizes. Links count as what they point to: a link to a folder is a folder, a
// link to a file has the target's size, a broken link has size 0.

#include <dirent.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

struct FolderEntry {
    std::string Name; // as the file system gives it, without the folder
    std::int64_t Size = 0;
    std::uint64_t Device = 0; // the identity of what it points to; both 0 for a broken link
    std::uint64_t Inode = 0;
    // What the burning tools record of what it points to, to tell it from another file of the
    // same name and size: its last modification (nanoseconds since the epoch), its owner, group
    // and mode (st_mode, type and permission bits); all 0 where it cannot be reached.
    std::int64_t ModifiedNs = 0;
    std::uint32_t Owner = 0, Group = 0, Mode = 0;
    bool Regular = false; // what it points to is a regular file (not a device, pipe or socket)
    bool Special = false; // what it points to is a FIFO, a socket or a device node
    bool Readable = true; // the running user may read what it points to (true for a broken link)
};

// The same facts with the name left where the search read it: valid until the search is asked
// again or goes. For a caller that copies the name once into a place of its own.
struct FolderEntryView {
    std::string_view Name;
    std::int64_t Size = 0;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t ModifiedNs = 0;
    std::uint32_t Owner = 0, Group = 0, Mode = 0;
    bool Regular = false;
    bool Special = false;
    bool Readable = true;
};

// A folder's own identity and times: a change of any of them means its entries changed.
struct FolderState {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t ModifiedNs = 0;
    std::int64_t ChangedNs = 0;
    bool operator==(const FolderState&) const = default;
};

class FolderSearch {
public:
    // Opens the folder. A folder that cannot be read gives no entries (Error() tells why). With
    // more than one thread, the entries are read in batches and the states of a batch's entries
    // are read by that many threads side by side; the entries, their order and their facts are
    // the same as with one (a large folder's scan then takes a fraction of the time).
    explicit FolderSearch(const std::string& folder, unsigned threads = 1);
    ~FolderSearch();
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;

    // The next entry that is not a directory; false once the folder is exhausted, and from then
    // on without touching the file system again.
    bool Next(FolderEntry& entry);
    bool Next(FolderEntryView& entry);

    // The errno of a failed open, or 0.
    int Error() const { return error_; }

    // Who reads: the effective user, as the search found it.
    struct Reader {
        uid_t Uid = 0;
    };

private:
    // One entry of a batch: its name in names_, its type as the folder gives it, then its facts.
    struct Pending {
        std::size_t NameAt = 0;
        std::size_t NameLength = 0;
        unsigned char Type = 0;
        bool File = false;
        FolderEntryView Facts;
    };
    bool NextInBatch(FolderEntryView& entry);
    bool ReadBatch();
    void Close();

    DIR* dir_ = nullptr;
    int fd_ = -1; // dir_'s descriptor
    int error_ = 0;
    Reader reader_;
    unsigned threads_ = 1;
    std::vector<Pending> batch_;
    std::string names_;
    std::size_t served_ = 0;
};

// The threads a search of a large folder is worth: up to four, no more than the processors.
unsigned FolderSearchThreads();

// The names of the folders directly inside `folder`, links to folders included, in the order
// the file system gives them; names starting with "." are left out when `withHidden` is false.
// Throws EInOutError when the folder cannot be opened.
std::vector<std::string> ListSubFolders(const std::string& folder, bool withHidden = false);

// The names of the regular files in `folder` (links to them included), in the order the file
// system gives them; none when the folder cannot be read.
std::vector<std::string> ListRegularFiles(const std::string& folder);

// The state of `folder` (links followed); false when it cannot be reached.
bool ReadFolderState(const std::string& folder, FolderState& state);

// The facts of the file at `path` as a search of its folder gives them (links followed; the name
// is left alone); false when it cannot be reached. The running user's reading is not asked.
bool ReadFileFacts(const std::string& path, FolderEntry& entry);

// Throws EInOutError unless `folder` is a folder that can be entered (searched); whether its
// entries can be listed is another matter.
void CheckFolderEnterable(const std::string& folder);

} // namespace tolvane
