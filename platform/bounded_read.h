#pragma once
// Reading the head of a file that may be of any size or kind: a file made by hand, a device, a
// FIFO. The reader takes at most a bound that the caller sets, so no input grows it without end.

#include <cstddef>
#include <string>

namespace tolvane {

struct FileHead {
    std::string Bytes;  // the file's first bytes, at most the limit asked for
    bool Whole = false; // the file ends within them
};

// The first `limit` bytes of the file `path` (all of it when it is shorter), and whether that is
// the whole file. The opening never waits: a FIFO that no program writes to reads as ended at
// once, as it would once its writer had gone. A FIFO, a pipe or a device is read as it comes,
// never beyond the limit and one byte more, which tells whether anything follows. Throws
// EInOutError when the file cannot be opened or read ("File access denied" for a folder).
FileHead ReadFileHead(const std::string& path, std::size_t limit);

} // namespace tolvane
