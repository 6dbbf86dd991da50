#pragma once
// Small plans whose image sizes genisoimage and xorriso gave once: the fixed cases of the image
// size tests, each built in memory for the calculator and on disk for the tools themselves.

#include <string>
#include <vector>

#include "model/figures.h"
#include "model/image/image_tree.h"

namespace tolvane::test {

struct CaseEntry {
    std::string Path;      // below the image root, "/" between names; a final "/": a folder
    Figure Size = 0;       // a file's bytes
    int Target = -1;       // the index of an earlier file this one is a link to
    bool Symbolic = false; // with Target: a symbolic link (else a hard link)
    bool Broken = false;   // a symbolic link to nothing
};

// What a tool did with the case: refused it, or wrote an image of so many sectors.
struct ToolFigure {
    bool Writable = true;
    Figure Sectors = 0;
};
inline constexpr ToolFigure Refuses{false, 0};

struct SizeCase {
    std::string Name;
    std::vector<CaseEntry> Entries;
    ToolFigure Genisoimage, Xorriso; // measured with the tools
};

const std::vector<SizeCase>& SizeCases();

// The case as an image tree whose root stands for the folder `base`: every folder of the case
// a planned one, files in the order the case gives them, each file its own device and inode
// but for links.
ImageTree CaseTree(const SizeCase& c, const std::string& base);

// The case's folders and files under `base` (which must exist), sparse where they are large.
void MakeCaseFiles(const SizeCase& c, const std::string& base);

} // namespace tolvane::test
