#include "model/folder_scan.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

#include "platform/folder_estimate.h"
#include "platform/huge_pages.h"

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
    const std::size_t room = std::min(most, wanted);
    if (room <= rows.capacity())
        return;
    // The new room is advised before any row is written into it, so a large one fills with a
    // few dozen page faults instead of one per 4 KiB (a million rows: some 30 ms less).
    std::vector<ScanRow> larger;
    larger.reserve(room);
    AdviseHugePages(larger.data(), room * sizeof(ScanRow));
    larger.insert(larger.end(), std::make_move_iterator(rows.begin()),
                  std::make_move_iterator(rows.end()));
    rows.swap(larger);
}

bool TakeEntry(ScanResult& result, std::string_view name, Figure size) {
    if (name.empty() || name == "." || name == "..")
        return true;
    // The sums are checked as CheckedAdd checks them, without an exception for the one entry
    // that ends a scan.
    const Figure sectors = SectorsForSize(size);
    Figure bytes = 0;
    Figure folderSectors = 0;
    Figure count = 0;
    if (__builtin_add_overflow(result.FolderBytes, size, &bytes) ||
        __builtin_add_overflow(result.FolderSectors, sectors, &folderSectors) ||
        __builtin_add_overflow(result.FileCount, Figure{1}, &count))
        return false;
    std::string copy(name);
    ScanRow& row = result.Rows.emplace_back();
    row.Name = std::move(copy);
    row.Size = size;
    row.Sectors = sectors;
    result.FolderBytes = bytes;
    result.FolderSectors = folderSectors;
    result.FileCount = count;
    return true;
}

bool AsksToRescan(Figure fileCount, Figure maxFiles) {
    return fileCount > CheckedSub(maxFiles, 10);
}

bool AsksAgainAfterRescan(Figure fileCount, Figure maxFiles) {
    return fileCount > CheckedSub(maxFiles, 50);
}

ScanResult ScanFolderFiles(const std::string& folder, Figure maxFiles) {
    FolderSearch search(folder, FolderSearchThreads());
    return ScanEntries<FolderEntryView>([&](FolderEntryView& e) { return search.Next(e); },
                                        maxFiles, EstimateFolderEntries(folder));
}

} // namespace tolvane
