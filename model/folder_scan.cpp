#include "model/folder_scan.h"

#include <algorithm>
#include <limits>

namespace tolvane {

Figure ScanLimit(Figure maxFiles) {
    // The first entry, then the further requests MaxFiles + 1 allows (none when that leaves the
    // range or is not positive).
    if (maxFiles >= std::numeric_limits<Figure>::max() - 1)
        return std::numeric_limits<Figure>::max();
    return 1 + std::max<Figure>(0, maxFiles + 1);
}

bool TakeEntry(ScanResult& result, std::string name, Figure size) {
    if (name.empty() || name == "." || name == "..")
        return true;
    try {
        const Figure bytes = CheckedAdd(result.FolderBytes, size);
        const Figure sectors = SectorsForSize(size);
        const Figure folderSectors = CheckedAdd(result.FolderSectors, sectors);
        const Figure count = CheckedAdd(result.FileCount, 1);
        result.FolderBytes = bytes;
        result.FolderSectors = folderSectors;
        result.FileCount = count;
        result.Rows.push_back({std::move(name), size, sectors});
        return true;
    } catch (const IntegerOverflow&) {
        return false;
    }
}

ScanResult ScanFolderFiles(const std::string& folder, Figure maxFiles) {
    FolderSearch search(folder);
    return ScanEntries([&](FolderEntry& e) { return search.Next(e); }, maxFiles);
}

} // namespace tolvane
