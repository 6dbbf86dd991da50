#include "model/folder_scan.h"

#include <algorithm>
#include <limits>

#include "platform/folder_estimate.h"

namespace tolvane {

Figure ScanLimit(Figure maxFiles) {
    // The first entry, then the further requests MaxFiles + 1 allows (none when that leaves the
    // range or is not positive).
    if (maxFiles >= std::numeric_limits<Figure>::max() - 1)
        return std::numeric_limits<Figure>::max();
    return 1 + std::max<Figure>(0, maxFiles + 1);
}

void ReserveRow(std::vector<ScanRow>& rows, Figure limit, std::size_t expected) {
    if (rows.size() < rows.capacity())
        return;
    constexpr std::size_t first = 256;
    // A hint from a file system that tells nonsense must not reserve gigabytes.
    constexpr std::size_t mostExpected = std::size_t{1} << 22;
    const auto most = static_cast<std::size_t>(
        std::clamp<Figure>(limit, 1, static_cast<Figure>(rows.max_size())));
    const std::size_t wanted =
        rows.empty() ? std::max(first, std::min(expected, mostExpected)) : 2 * rows.size();
    rows.reserve(std::min(most, wanted));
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

bool AsksToRescan(Figure fileCount, Figure maxFiles) {
    return fileCount > CheckedSub(maxFiles, 10);
}

bool AsksAgainAfterRescan(Figure fileCount, Figure maxFiles) {
    return fileCount > CheckedSub(maxFiles, 50);
}

ScanResult ScanFolderFiles(const std::string& folder, Figure maxFiles) {
    FolderSearch search(folder);
    return ScanEntries([&](FolderEntry& e) { return search.Next(e); }, maxFiles,
                       EstimateFolderEntries(folder));
}

} // namespace tolvane
