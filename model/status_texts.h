#pragma once
// Every figure text the windows show, in one place. Numbers are plain decimal with a leading "-"
// when negative: no separators, no leading zeros, no fill.

#include <string>
#include <string_view>

#include "model/figures.h"

namespace tolvane {

std::string NumberText(Figure n);

// Main window status bar, panels 0 to 3, before their first update and as written.
inline constexpr std::string_view MainPanelDesignTexts[4] = {
    "Total selection :", "No of 2048 b sectors :", "No of sectors left :", "No of files :"};
std::string TotalSelectionText(Figure listSectors);  // panel 0
std::string FolderSectorsText(Figure folderSectors); // panel 1
std::string SectorsLeftText(Figure minutes,
                            Figure listSectors); // panel 2; may throw IntegerOverflow
std::string FileCountText(Figure fileCount);     // panel 3

// Chosen-directories window status bar, panels 0 to 3.
inline constexpr std::string_view ListPanelDesignTexts[4] = {
    "Size on CD :", "No of sectors :", "Sectors left :", "No of directories :"};
std::string SizeOnCdText(Figure listSectors);                        // panel 0; may throw
std::string ListSectorsText(Figure listSectors);                     // panel 1
std::string ListSectorsLeftText(Figure minutes, Figure listSectors); // panel 2; may throw
std::string DirectoryCountText(Figure count);                        // panel 3

// "Tolvane will accept N more directories".
std::string AcceptMoreText(Figure remaining);

} // namespace tolvane
