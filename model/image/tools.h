#pragma once
// The burning tools in one table: each tool's name, the order in which the tools are chosen to
// write an image, and the argument lists of its room (genisoimage_commands.h,
// xorriso_commands.h). A tool that burns also gives the argument lists that read drives, media
// and images back, and the readers of what it prints then (xorriso_output.h). A new tool is a
// profile and its commands beside the others, and a line in this table.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/image/tool_size.h"
#include "model/image/xorriso_output.h"

namespace tolvane {

// What a tool that burns does: burn an image to the medium in a drive, and read drives, media
// and written images back. A drive or image "address" is as the tool takes it (ImageAddress).
struct BurnerCommands {
    using Arguments = std::vector<std::string>;
    Arguments (*Burn)(const std::string& pathList, const std::string& drive,
                      const std::string& discName);
    Arguments (*Devices)();                             // the drives it finds
    Arguments (*ReadMedium)(const std::string& drive);  // the medium, its contents and free space
    Arguments (*MediaSpace)(const std::string& drive);  // the medium's free space
    Arguments (*Toc)(const std::string& drive);         // the sessions the medium holds
    Arguments (*Listing)(const std::string& address);   // the image's Rock Ridge tree
    Arguments (*ReportLba)(const std::string& address); // where each file's data lies
    Arguments (*Eject)(const std::string& drive);
    std::string (*ImageAddress)(const std::string& path); // an image file to read back
    std::string (*DataPath)(const std::string& address);  // the file that holds an address's data
    // The readers of what those print (standard output and error together where both count).
    std::vector<DriveEntry> (*ParseDrives)(std::string_view text);
    MediumReport (*ParseMedium)(std::string_view text);
    std::optional<std::vector<ListedEntry>> (*ParseListing)(std::string_view text);
    std::optional<std::vector<ImageFileData>> (*ParseExtents)(std::string_view text);
};

struct ImageToolInfo {
    using Arguments = std::vector<std::string>;
    ImageTool Tool;
    std::string_view Name; // the program run, and the tool's name for the user and for --tool
    int WritePreference;   // of the tools that can write a plan, the lowest is chosen
    // The program and the export's options: everything but "-o IMAGE" or "-print-size".
    Arguments (*PathListArguments)(const std::string& pathList, const std::string& discName);
    Arguments (*PrintSize)(const std::string& pathList, const std::string& discName);
    Arguments (*Write)(const std::string& pathList, const std::string& image,
                       const std::string& discName);
    const BurnerCommands* Burner; // null for a tool that does not burn
    constexpr bool Burns() const { return Burner != nullptr; }
};

// Each tool, in the order of ImageTools.
const ImageToolInfo& ToolInfo(ImageTool tool);
// The tool of that name ("xorriso"); nothing for a name of no tool.
std::optional<ImageTool> ImageToolNamed(std::string_view name);
// The tool that burns, and reads back what a tool wrote to check it.
const ImageToolInfo& BurningTool();
// The tool of `able` (those that can write a plan) to write it with: the one of the lowest
// WritePreference; nothing when `able` is empty.
std::optional<ImageTool> PreferredWriter(const std::vector<ImageTool>& able);

// ToolInfo(tool).PathListArguments, the disc's name optional.
std::vector<std::string> BurnArguments(ImageTool tool, const std::string& pathList,
                                       const std::string& discName = {});

} // namespace tolvane
