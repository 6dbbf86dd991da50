#pragma once
// The burning tools run for real on an exported path list: the size each prints, the image each
// writes, and what an image holds as the listing tools show it.

#include <string>
#include <vector>

#include "model/figures.h"
#include "model/image/image_size.h"
#include "model/image/image_tree.h"

namespace tolvane::test {

struct ProgramRun {
    bool Started = false; // false: the program could not be started (Err tells why)
    int ExitCode = -1;    // -1 when it ended by a signal or was not started
    std::string Out, Err;
};

// Runs argv[0] (looked up in PATH) with `argv`, standard input from /dev/null, in `locale`
// (LC_ALL), and collects both outputs. A program still running after `timeoutSeconds` is killed.
inline constexpr const char* Utf8Locale = "C.UTF-8";
ProgramRun RunProgram(const std::vector<std::string>& argv, int timeoutSeconds = 600,
                      const std::string& locale = Utf8Locale);

// True when `name` is an executable file in one of PATH's folders.
bool ProgramInPath(const std::string& name);

// What a tool's -print-size says about a path list; for genisoimage also whether it writes the
// names (it turns them into Joliet names only while writing).
struct PrintedSize {
    bool Writable = false; // false: the tool refused the list (Why tells how)
    Figure Sectors = 0;
    std::string Why;
};
// In `locale`: the command lines read names as UTF-8 whatever the locale says.
PrintedSize PrintSize(ImageTool tool, const std::string& pathList,
                      const std::string& locale = Utf8Locale);

// Writes the image with the export's options and "-o image"; "" or why it failed.
std::string WriteImage(ImageTool tool, const std::string& pathList, const std::string& image,
                       const std::string& locale = Utf8Locale);

// One entry of an image's Rock Ridge tree: its path below the root ("a/b"), and for a file its
// size.
struct ImageEntry {
    std::string Path;
    bool Dir = false;
    Figure Size = 0;
    auto operator<=>(const ImageEntry&) const = default;
};

// The image's entries, sorted, as `isoinfo -R -l -i image` lists them; throws std::runtime_error
// when the listing fails or cannot be parsed.
std::vector<ImageEntry> ListWithIsoinfo(const std::string& image);
// The same as `xorriso -indev image -find / -exec lsdl` lists them.
std::vector<ImageEntry> ListWithXorriso(const std::string& image);

// The entries an image written from the tree's path list must hold, sorted: every directory but
// the root and every file with its size.
std::vector<ImageEntry> ExpectedEntries(const ImageTree& tree);

} // namespace tolvane::test
