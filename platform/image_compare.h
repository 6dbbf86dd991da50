#pragma once
// Compares the files stored in an image, byte for byte, with the files they were written from.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolvane {

// A run of 2048-byte blocks of the image.
struct DataExtent {
    std::int64_t Start = 0, Blocks = 0;
};

// One file of the image: where its data lies there, and the file it must equal: the one the
// plan read at `Source`, known by its device and inode (both 0: by its path alone).
struct StoredFile {
    std::string Path;   // its path in the image, to name it
    std::string Source; // the file it was written from
    std::int64_t Size = 0;
    std::vector<DataExtent> Extents;
    std::uint64_t Device = 0, Inode = 0;
};

// SourceReplaced: what `Source` names now is another file than the one planned (a folder on the
// way was swapped, the file replaced), so the image is not compared with it.
struct ImageComparison {
    enum Outcome {
        Same,
        Different,
        SourceUnreadable,
        SourceReplaced,
        ImageUnreadable,
        Cancelled
    } What = Same;
    std::string Path; // the first file that differs or could not be read
    int Error = 0;    // the errno of a failed read
};

// Reads every file's data from `image` (a file or a device) and its source, and compares them.
// `progress(done, total)` is called now and then with the bytes compared so far; when it returns
// false the comparison stops (Cancelled).
ImageComparison
CompareStoredFiles(const std::string& image, const std::vector<StoredFile>& files,
                   const std::function<bool(std::int64_t done, std::int64_t total)>& progress);

} // namespace tolvane
