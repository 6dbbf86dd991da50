#pragma once
// The checksums of a plan's files, made on a few threads side by side: from the files on the disk
// before the tool runs, or from where the image keeps each file, to check it against them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/image/xorriso_output.h"
#include "platform/image_compare.h"

namespace tolvane {

struct FileHashes {
    enum Outcome { Done, Unreadable, Changed, Cancelled } What = Done;
    std::string Path; // the first file that could not be hashed (its path on the disc)
    int Error = 0;    // the errno of a failed read
    std::vector<std::string> Sha256; // one a file, in the order given, when Done
};

// Called now and then with the bytes hashed so far and of all; false stops the work (Cancelled).
// Never called from two threads at once.
using HashProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// The threads a hash of many files is worth: up to four, no more than the processors.
std::size_t HashThreads();

// The SHA-256 of each of `files`, read from its source on the disk on up to `threads` threads.
// Changed where a source is not the file that was planned (device, inode, size, modification
// time), before or after it is read.
FileHashes HashPlannedFiles(const std::vector<PlannedFile>& files, std::size_t threads,
                            const HashProgress& progress);

// The SHA-256 of each of `files` as the image at `image` (a file or a device) keeps it.
FileHashes HashStoredFiles(const std::string& image, const std::vector<StoredFile>& files,
                           std::size_t threads, const HashProgress& progress);

} // namespace tolvane
