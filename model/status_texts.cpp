#include "model/status_texts.h"

namespace tolvane {

std::string NumberText(Figure n) {
    return std::to_string(n);
}

std::string FillFormat(std::string_view format, std::string_view figure) {
    std::string text(format);
    if (const std::size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, figure);
    return text;
}

std::string TotalSelectionText(Figure listSectors, std::string_view format) {
    return FillFormat(format, NumberText(listSectors));
}

std::string FolderSectorsText(Figure folderSectors, std::string_view format) {
    return FillFormat(format, NumberText(folderSectors));
}

std::string SectorsLeftText(Figure minutes, Figure listSectors, std::string_view format) {
    return FillFormat(format, NumberText(SectorsLeft(minutes, listSectors)));
}

std::string FileCountText(Figure fileCount, std::string_view format) {
    return FillFormat(format, NumberText(fileCount));
}

std::string SizeOnCdText(Figure listSectors, std::string_view format) {
    return FillFormat(format, NumberText(SectorBytes(listSectors)));
}

std::string ListSectorsText(Figure listSectors, std::string_view format) {
    return FillFormat(format, NumberText(listSectors));
}

std::string ListSectorsLeftText(Figure minutes, Figure listSectors, std::string_view format) {
    return FillFormat(format, NumberText(SectorsLeft(minutes, listSectors)));
}

std::string DirectoryCountText(Figure count, std::string_view format) {
    return FillFormat(format, NumberText(count));
}

std::string AcceptMoreText(Figure remaining, std::string_view format) {
    return FillFormat(format, NumberText(remaining));
}

} // namespace tolvane
