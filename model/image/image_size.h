#pragma once
// The exact size of the ISO 9660 image (level 3 names, Rock Ridge, Joliet, links followed) that
// each burning tool writes from the exported path list of an image tree.

#include <array>
#include <cstddef>

#include "model/figures.h"
#include "model/image/image_tree.h"
#include "model/image/size_memo.h"
#include "model/image/tool_size.h"

namespace tolvane {

struct ImageSize {
    Figure Directories = 0; // directories of the image, the root included
    Figure Files = 0;       // file entries of the image (a file reached twice counts twice)
    Figure DataSectors = 0; // the files' data, each file (device and inode) once
    std::array<ToolImageSize, ImageTools.size()> Tools; // indexed by ImageTool
    const ToolImageSize& For(ImageTool tool) const { return Tools[static_cast<std::size_t>(tool)]; }
};

// May throw IntegerOverflow on absurd sizes; never throws otherwise. With a memo, the figures
// are the same as without, only sooner.
ImageSize ComputeImageSize(const ImageTree& tree, ImageSizeMemo* memo = nullptr);

} // namespace tolvane
