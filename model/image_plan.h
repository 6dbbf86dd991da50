#pragma once
// From the directory list to the tree of its disc image: the planned folders, each folder's
// files read once and kept until the folder changes, and the tree they make.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/dir_list.h"
#include "model/image/image_size.h"
#include "model/image/image_tree.h"
#include "platform/folder_search.h"

namespace tolvane {

// The distinct names of the list's leading run, in slot order (a folder listed twice once).
std::vector<std::string> PlanFolders(const TDirList& list);

// The deepest folder that holds every one of `folders` (absolute paths, each in the normal form
// by which the image reads it: "." parts and doubled "/" dropped, ".." followed as the system
// follows it): the folder itself for one folder, "/" at the least, "" for none. Names that are
// no absolute folder path (relative, or holding a NUL byte), and those whose ".." leads
// nowhere, are left out.
std::string CommonBase(const std::vector<std::string>& folders);

// Every file of one folder as the file display finds them (hidden files too, links followed,
// broken links as empty files), with their identities; a large folder's states are read on a few
// threads side by side (FolderSearchThreads).
struct FolderFiles {
    std::vector<ImageFile> Files;
    bool Readable = true; // false: the folder could not be read, and counts as empty
    FolderState State;    // the folder's own state when it was read
};
FolderFiles ReadFolderFiles(const std::string& folder);

// Keeps each folder's files between two computations of the image. Not thread-safe: one thread
// uses it at a time.
class PlanScanCache {
public:
    // The files of `folder`: read again when it was never read, was marked stale, or its own
    // state changed since it was read.
    const FolderFiles& Files(const std::string& folder);
    // The same files moved out of the cache, which forgets the folder: for a cache used once.
    FolderFiles TakeFiles(const std::string& folder);
    // Reads those of `folders` that Files would read, several at a time, and keeps them: Files
    // then finds them read. Gives up at the next folder once `interrupted` says so, keeping what
    // it read, and returns false; `interrupted` is called from the reading threads.
    bool ReadFolders(const std::vector<std::string>& folders,
                     const std::function<bool()>& interrupted = {});
    // The next Files(folder) reads it again (its files may have changed in place).
    void MarkStale(const std::string& folder);
    void MarkAllStale();
    // Forgets every folder not in `keep`.
    void Keep(const std::vector<std::string>& keep);
    // What the image size worked out of the directories of these folders, for ComputeImageSize.
    ImageSizeMemo& SizeMemo() { return sizeMemo_; }

private:
    struct Entry {
        FolderFiles Files;
        bool Stale = false;
    };
    bool NeedsReading(const std::string& folder) const;
    std::unordered_map<std::string, Entry> entries_;
    ImageSizeMemo sizeMemo_;
};

// The image of the planned `folders` (absolute paths): each a directory placed at its path
// relative to CommonBase(folders), holding its files (those the cache must read, it reads
// several at a time); folders on the way to a planned folder
// that are not planned themselves are directories without files. No folders: an empty root.
// A folder that cannot be read, or whose name is no absolute folder path, holds no files and is
// named in Unreadable. With `takeFiles` the files move from the cache into the tree (TakeFiles)
// instead of being copied, for a cache that is used once.
ImageTree BuildImageTree(const std::vector<std::string>& folders, PlanScanCache& cache,
                         bool takeFiles = false);

// The paths of the image's files relative to its root, as the disc names them ("a/b/FILE"), in
// the order the tree holds them; the checksum list's own is left out.
std::vector<std::string> ImageFilePaths(const ImageTree& tree);

// Puts the checksum list at the root of `tree`: a file named ChecksumListName with a line for
// each of ImageFilePaths, its size known before a byte is hashed. False, and nothing added,
// where the root already holds a file or folder of that name.
bool AddChecksumList(ImageTree& tree);

// ComputeImageSize of `tree`, with the checksum list added first where `checksums` asks for it;
// where the root holds that name already, no tool can write the plan, and the reason says so.
ImageSize ComputePlanImageSize(ImageTree& tree, bool checksums, ImageSizeMemo* memo = nullptr);

} // namespace tolvane
