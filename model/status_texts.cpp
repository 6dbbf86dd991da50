#include "model/status_texts.h"

namespace tolvane {

std::string NumberText(Figure n) {
    return std::to_string(n);
}

std::string TotalSelectionText(Figure listSectors) {
    return "Total selection : " + NumberText(listSectors) + " sect";
}

std::string FolderSectorsText(Figure folderSectors) {
    return "No of 2048 b sectors  needed : " + NumberText(folderSectors);
}

std::string SectorsLeftText(Figure minutes, Figure listSectors) {
    return "No of sectors left : " + NumberText(SectorsLeft(minutes, listSectors));
}

std::string FileCountText(Figure fileCount) {
    return "No of files : " + NumberText(fileCount);
}

std::string SizeOnCdText(Figure listSectors) {
    return "Size on CD : " + NumberText(SectorBytes(listSectors)) + " b";
}

std::string ListSectorsText(Figure listSectors) {
    return "No of sectors : " + NumberText(listSectors);
}

std::string ListSectorsLeftText(Figure minutes, Figure listSectors) {
    return "Sectors left : " + NumberText(SectorsLeft(minutes, listSectors));
}

std::string DirectoryCountText(Figure count) {
    return "No of directories : " + NumberText(count);
}

std::string AcceptMoreText(Figure remaining) {
    return "Tolvane will accept " + NumberText(remaining) + " more directories";
}

} // namespace tolvane
