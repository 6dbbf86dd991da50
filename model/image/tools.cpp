#include "model/image/tools.h"

#include <algorithm>
#include <array>

#include "model/image/genisoimage_commands.h"
#include "model/image/xorriso_commands.h"

namespace tolvane {

namespace {

constexpr BurnerCommands XorrisoBurner = {
    .Burn = XorrisoBurnArguments,
    .Devices = XorrisoDevicesArguments,
    .ReadMedium = XorrisoReadMediumArguments,
    .MediaSpace = XorrisoMediaSpaceArguments,
    .Toc = XorrisoTocArguments,
    .Listing = XorrisoListingArguments,
    .ReportLba = XorrisoReportLbaArguments,
    .Eject = XorrisoEjectArguments,
    .ImageAddress = ImageAddress,
    .DataPath = DataPathOf,
    .ParseDrives = ParseDevices,
    .ParseMedium = ParseMediumReport,
    .ParseListing = ParseLsdlListing,
    .ParseExtents = ParseReportLba,
};

// In the order of ImageTools.
constexpr std::array<ImageToolInfo, ImageTools.size()> Table = {{
    {.Tool = ImageTool::Genisoimage,
     .Name = "genisoimage",
     .WritePreference = 1,
     .PathListArguments = GenisoimagePathListArguments,
     .PrintSize = GenisoimagePrintSizeArguments,
     .Write = GenisoimageWriteArguments,
     .Burner = nullptr},
    {.Tool = ImageTool::Xorriso,
     .Name = "xorriso",
     .WritePreference = 0,
     .PathListArguments = XorrisoPathListArguments,
     .PrintSize = XorrisoPrintSizeArguments,
     .Write = XorrisoWriteArguments,
     .Burner = &XorrisoBurner},
}};

static_assert(std::ranges::all_of(ImageTools, [](ImageTool t) {
    return Table[static_cast<std::size_t>(t)].Tool == t;
}));
static_assert(std::ranges::count_if(Table, [](const ImageToolInfo& t) { return t.Burns(); }) == 1);

} // namespace

std::string_view ImageToolName(ImageTool tool) {
    return ToolInfo(tool).Name;
}

const ImageToolInfo& ToolInfo(ImageTool tool) {
    return Table[static_cast<std::size_t>(tool)];
}

std::optional<ImageTool> ImageToolNamed(std::string_view name) {
    for (const ImageToolInfo& t : Table)
        if (t.Name == name)
            return t.Tool;
    return std::nullopt;
}

const ImageToolInfo& BurningTool() {
    return *std::ranges::find_if(Table, [](const ImageToolInfo& t) { return t.Burns(); });
}

std::optional<ImageTool> PreferredWriter(const std::vector<ImageTool>& able) {
    const auto best =
        std::ranges::min_element(able, {}, [](ImageTool t) { return ToolInfo(t).WritePreference; });
    return best == able.end() ? std::nullopt : std::optional<ImageTool>(*best);
}

std::vector<std::string> BurnArguments(ImageTool tool, const std::string& pathList,
                                       const std::string& discName) {
    return ToolInfo(tool).PathListArguments(pathList, discName);
}

} // namespace tolvane
