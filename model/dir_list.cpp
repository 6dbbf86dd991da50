#include "model/dir_list.h"

#include <stdexcept>

namespace tolvane {

void ResetDirList(TDirList& list) {
    for (int i = 1; i <= MaxDirs; ++i)
        list[i] = TDirEntry{};
    list.ListSectors = 0;
}

AppendResult AppendDir(TDirList& list, std::string_view name, Figure sectors, bool acceptSame) {
    AppendResult r;
    list.ListSectors = 0;
    int i = 1;
    for (; i <= MaxDirs && !TDirList::IsFree(list[i]); ++i) {
        Figure sum;
        if (__builtin_add_overflow(list.ListSectors, list[i].Sectors, &sum)) {
            r.Outcome = AppendOutcome::ListFull; // an overflowing total counts as a full list
            return r;
        }
        list.ListSectors = sum;
        if (list[i].Name == name)
            r.DuplicateSeen = true;
    }
    if (i > MaxDirs) {
        r.Outcome = AppendOutcome::ListFull;
        return r;
    }
    r.NearFull = i >= NearFullSlot;
    r.Remaining = MaxDirs - i;
    if (r.DuplicateSeen && !acceptSame) {
        r.Outcome = AppendOutcome::Duplicate;
        return r;
    }
    list[i] = TDirEntry{std::string(name), sectors};
    r.Outcome = AppendOutcome::Added;
    r.Slot = i;
    list.ListSectors = CheckedAdd(list.ListSectors, sectors);
    return r;
}

int RemoveDir(TDirList& list, int slot) {
    if (slot < 1 || slot > MaxDirs) // slot 251 would otherwise free slot 250
        throw std::out_of_range("RemoveDir: no slot " + std::to_string(slot));
    for (int i = slot; i < MaxDirs; ++i)
        list[i] = std::move(list[i + 1]);
    list[MaxDirs] = TDirEntry{};
    Figure total = 0;
    int used = 0;
    for (int i = 1; i <= MaxDirs; ++i) {
        if (TDirList::IsFree(list[i]))
            continue;
        total = CheckedAdd(total, list[i].Sectors);
        ++used;
    }
    list.ListSectors = total;
    return used;
}

void RefreshDir(TDirList& list, std::string_view name, Figure sectors) {
    for (int i = 1; i <= MaxDirs && !TDirList::IsFree(list[i]); ++i) {
        if (list[i].Name != name)
            continue;
        list.ListSectors = CheckedSub(list.ListSectors, list[i].Sectors);
        list[i].Sectors = sectors;
        list.ListSectors = CheckedAdd(list.ListSectors, sectors);
    }
}

WalkResult WalkLeadingRun(const TDirList& list, const DirVisitor& visit) {
    WalkResult r;
    for (int i = 1; i <= MaxDirs && !TDirList::IsFree(list[i]); ++i) {
        if (visit)
            visit(list[i]);
        r.Total = CheckedAdd(r.Total, list[i].Sectors);
        ++r.Count;
    }
    return r;
}

WalkResult RecountDirList(TDirList& list, const DirVisitor& visit) {
    const WalkResult walk = WalkLeadingRun(list, visit);
    list.ListSectors = walk.Total;
    return walk;
}

} // namespace tolvane
