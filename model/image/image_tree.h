#pragma once
// The disc image of a plan as a tree: the directories the image holds and the files in each, by
// their names on disk, with each file's identity so that a file reached twice is stored once.

#include <cstdint>
#include <string>
#include <vector>

#include "model/figures.h"

namespace tolvane {

struct ImageFile {
    std::string Name;         // as the file system gives it
    Figure Size = 0;          // the size of what it points to; a broken link is empty
    std::uint64_t Device = 0; // the identity of what it points to (st_dev, st_ino);
    std::uint64_t Inode = 0;  // both 0 for a broken link, which is never shared
    bool Readable = true;     // the running user may read it
    bool Special = false;     // a FIFO, socket or device node: no file's contents to store
    // What the tools record of it in the image besides its size, by which a check tells it from
    // another file: its owner, group, st_mode and last modification (nanoseconds since the
    // epoch).
    std::uint32_t Owner = 0, Group = 0, Mode = 0;
    std::int64_t ModifiedNs = 0;
    bool operator==(const ImageFile&) const = default;
};

struct ImageDir {
    std::string Name;             // its own name; "" for the image root
    std::string Source;           // the planned folder it stands for; "" for one that only leads
                                  // to planned folders deeper down
    std::vector<ImageFile> Files; // in the order the folder gave them
    std::vector<ImageDir> Dirs;   // sub-directories, in the order they were first met
    bool operator==(const ImageDir&) const = default;
};

struct ImageTree {
    std::string Base; // the deepest folder that holds every planned folder; the root stands for it
    ImageDir Root;
    std::vector<std::string> Unreadable; // planned folders that could not be read (count as empty)
    // The root's file named ChecksumListName (model/checksum_list.h) is the list of the other
    // files' checksums, sized as its lines will be and made when the image is written.
    bool ChecksumList = false;
    bool operator==(const ImageTree&) const = default;
};

} // namespace tolvane
