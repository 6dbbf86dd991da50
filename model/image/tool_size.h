#pragma once
// The burning tools, and one tool's figure of an image.

#include <array>
#include <string>
#include <string_view>

#include "model/figures.h"

namespace tolvane {

enum class ImageTool { Genisoimage, Xorriso };
inline constexpr std::array<ImageTool, 2> ImageTools = {ImageTool::Genisoimage, ImageTool::Xorriso};
// "genisoimage", "xorriso": the name in the tools' table (tools.h).
std::string_view ImageToolName(ImageTool tool);

struct ToolImageSize {
    bool Writable = true;         // false: the tool refuses this plan with the export's options
    std::string Reason;           // why, when not writable (plain English, one line)
    Figure Sectors = 0;           // the whole image in 2048-byte sectors, when writable
    Figure FileSystemSectors = 0; // Sectors less the sectors of the file data stored
    bool Exact = true;            // false: Sectors is an upper bound, never less than the real
    std::string Subject = {};     // the file that Reason names where it holds "%1", else ""
};

} // namespace tolvane
