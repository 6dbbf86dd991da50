#pragma once
// The exact size of the ISO 9660 image (level 3 names, Rock Ridge, Joliet, links followed) that
// each burning tool writes from the exported path list of an image tree.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "model/figures.h"
#include "model/image_tree.h"

namespace tolvane {

enum class ImageTool { Genisoimage, Xorriso };
inline constexpr std::array<ImageTool, 2> ImageTools = {ImageTool::Genisoimage, ImageTool::Xorriso};
// "genisoimage", "xorriso".
std::string_view ImageToolName(ImageTool tool);

struct ToolImageSize {
    bool Writable = true;         // false: the tool refuses this plan with the export's options
    std::string Reason;           // why, when not writable (plain English, one line)
    Figure Sectors = 0;           // the whole image in 2048-byte sectors, when writable
    Figure FileSystemSectors = 0; // Sectors less the sectors of the file data stored
    bool Exact = true;            // false: Sectors is an upper bound, never less than the real
    std::string Subject = {};     // the file that Reason names where it holds "%1", else ""
};

struct ImageSize {
    Figure Directories = 0; // directories of the image, the root included
    Figure Files = 0;       // file entries of the image (a file reached twice counts twice)
    std::array<ToolImageSize, ImageTools.size()> Tools; // indexed by ImageTool
    const ToolImageSize& For(ImageTool tool) const { return Tools[static_cast<std::size_t>(tool)]; }
};

// What ComputeImageSize worked out of each planned folder's directory, kept for the next
// computation: a directory whose entries (names, sizes, identities, sub-directories) and place
// are the same again is not laid out anew, so a plan that changed in a few folders is sized in
// the time of those. A directory that was not in the last computation is forgotten. Not
// thread-safe: one thread uses it at a time.
class ImageSizeMemo {
public:
    ImageSizeMemo();
    ~ImageSizeMemo();
    ImageSizeMemo(ImageSizeMemo&&) noexcept;
    ImageSizeMemo& operator=(ImageSizeMemo&&) noexcept;
    // The directories remembered.
    std::size_t Size() const;

    struct State; // what it keeps, known to the computation alone

private:
    friend ImageSize ComputeImageSize(const ImageTree& tree, ImageSizeMemo* memo);
    std::unique_ptr<State> state_;
};

// May throw IntegerOverflow on absurd sizes; never throws otherwise. With a memo, the figures
// are the same as without, only sooner.
ImageSize ComputeImageSize(const ImageTree& tree, ImageSizeMemo* memo = nullptr);

} // namespace tolvane
