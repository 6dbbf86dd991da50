#pragma once
// Every figure text the windows show, in one place. Numbers are plain decimal with a leading "-"
// when negative: no separators, no leading zeros, no fill.
//
// Each text is made from a format whose "%1" is the figure. The formats and the panels' first
// texts are English and marked for translation under the context "StatusTexts"; a window passes
// the format in the user's language (the default is the English one).

#include <string>
#include <string_view>

#include "model/figures.h"
#include "platform/translatable.h"

namespace tolvane {

std::string NumberText(Figure n);

// `format` with its first "%1" replaced by `figure` (unchanged when it has none).
std::string FillFormat(std::string_view format, std::string_view figure);

// Main window status bar, panels 0 to 3, before their first update and as written.
inline constexpr std::string_view MainPanelDesignTexts[4] = {
    QT_TRANSLATE_NOOP("StatusTexts", "Total selection :"),
    QT_TRANSLATE_NOOP("StatusTexts", "No of 2048 b sectors :"),
    QT_TRANSLATE_NOOP("StatusTexts", "No of sectors left :"),
    QT_TRANSLATE_NOOP("StatusTexts", "No of files :")};
inline constexpr const char* TotalSelectionFormat =
    QT_TRANSLATE_NOOP("StatusTexts", "Total selection : %1 sect");
inline constexpr const char* FolderSectorsFormat =
    QT_TRANSLATE_NOOP("StatusTexts", "No of 2048 b sectors  needed : %1");
inline constexpr const char* SectorsLeftFormat =
    QT_TRANSLATE_NOOP("StatusTexts", "No of sectors left : %1");
inline constexpr const char* FileCountFormat = QT_TRANSLATE_NOOP("StatusTexts", "No of files : %1");
std::string TotalSelectionText(Figure listSectors,
                               std::string_view format = TotalSelectionFormat); // panel 0
std::string FolderSectorsText(Figure folderSectors,
                              std::string_view format = FolderSectorsFormat); // panel 1
// Panel 2; may throw IntegerOverflow.
std::string SectorsLeftText(Figure minutes, Figure listSectors,
                            std::string_view format = SectorsLeftFormat);
std::string FileCountText(Figure fileCount, std::string_view format = FileCountFormat); // panel 3

// Chosen-directories window status bar, panels 0 to 3.
inline constexpr std::string_view ListPanelDesignTexts[4] = {
    QT_TRANSLATE_NOOP("StatusTexts", "Size on CD :"),
    QT_TRANSLATE_NOOP("StatusTexts", "No of sectors :"),
    QT_TRANSLATE_NOOP("StatusTexts", "Sectors left :"),
    QT_TRANSLATE_NOOP("StatusTexts", "No of directories :")};
inline constexpr const char* SizeOnCdFormat = QT_TRANSLATE_NOOP("StatusTexts", "Size on CD : %1 b");
inline constexpr const char* ListSectorsFormat =
    QT_TRANSLATE_NOOP("StatusTexts", "No of sectors : %1");
inline constexpr const char* ListSectorsLeftFormat =
    QT_TRANSLATE_NOOP("StatusTexts", "Sectors left : %1");
inline constexpr const char* DirectoryCountFormat =
    QT_TRANSLATE_NOOP("StatusTexts", "No of directories : %1");
// Panel 0; may throw IntegerOverflow.
std::string SizeOnCdText(Figure listSectors, std::string_view format = SizeOnCdFormat);
std::string ListSectorsText(Figure listSectors,
                            std::string_view format = ListSectorsFormat); // panel 1
// Panel 2; may throw IntegerOverflow.
std::string ListSectorsLeftText(Figure minutes, Figure listSectors,
                                std::string_view format = ListSectorsLeftFormat);
std::string DirectoryCountText(Figure count,
                               std::string_view format = DirectoryCountFormat); // panel 3

// "Tolvane will accept N more directories".
inline constexpr const char* AcceptMoreFormat =
    QT_TRANSLATE_NOOP("StatusTexts", "Tolvane will accept %1 more directories");
std::string AcceptMoreText(Figure remaining, std::string_view format = AcceptMoreFormat);

} // namespace tolvane
