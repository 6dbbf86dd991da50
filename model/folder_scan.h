#pragma once
// The core of the file display: takes the files one folder search delivers, at most
// MaxFiles + 2 of them, and sums their sizes and sectors. No GUI.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/figures.h"
#include "platform/folder_search.h"

namespace tolvane {

struct ScanRow {
    std::string Name;
    Figure Size = 0;
    Figure Sectors = 0;
};

struct ScanResult {
    std::vector<ScanRow> Rows; // in delivery order
    Figure FolderBytes = 0;
    Figure FolderSectors = 0;
    Figure FileCount = 0;
};

// The most entries a scan takes: the first one and then at most MaxFiles + 1 more, so
// MaxFiles + 2; at least 1 (the first entry is always taken).
Figure ScanLimit(Figure maxFiles);

// Adds one entry to `result`, its name copied into a row of its own. An entry named "", "." or
// ".." is skipped (true). Returns false when a sum would leave the range: the entry is then not
// counted and the scan must stop.
bool TakeEntry(ScanResult& result, std::string_view name, Figure size);

// Makes room for one more row when `rows` is full, never for more than `limit` rows: the first
// room is for `expected` rows (a hint, at most a few million) or a small start, and then it
// doubles. So a large MaxFiles costs nothing until the files are there.
void ReserveRow(std::vector<ScanRow>& rows, Figure limit, std::size_t expected = 0);

// Takes entries from `next(Entry&)` (false: no more; Entry is FolderEntry or FolderEntryView) up
// to ScanLimit(maxFiles), and never asks again once it said there are no more. `expected` is how
// many entries are likely to come.
template <class Entry = FolderEntry, class Next>
ScanResult ScanEntries(Next&& next, Figure maxFiles, std::size_t expected = 0) {
    ScanResult result;
    const Figure limit = ScanLimit(maxFiles);
    Entry entry;
    for (Figure taken = 0; taken < limit && next(entry); ++taken) {
        if (result.Rows.size() == result.Rows.capacity())
            ReserveRow(result.Rows, limit, expected);
        if (!TakeEntry(result, entry.Name, entry.Size))
            break;
    }
    return result;
}

// The file display's two checks of MaxFiles after a scan: more than MaxFiles - 10 files asks for
// a larger setting and scans again; then more than MaxFiles - 50 asks once more. Both may throw
// IntegerOverflow for a MaxFiles at the bottom of the range.
bool AsksToRescan(Figure fileCount, Figure maxFiles);
bool AsksAgainAfterRescan(Figure fileCount, Figure maxFiles);

// Scans the files directly inside `folder` (sub-folders are not entered). A folder that cannot
// be read gives an empty result.
ScanResult ScanFolderFiles(const std::string& folder, Figure maxFiles);

} // namespace tolvane
