#pragma once
// The directory list: 250 slots numbered 1 to 250, used slots first, and their sector total.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "model/figures.h"

namespace tolvane {

inline constexpr int MaxDirs = 250;
inline constexpr int NearFullSlot = 245;
inline constexpr std::string_view EndMark = "#";

struct TDirEntry {
    std::string Name{EndMark};
    Figure Sectors = 0;
    bool operator==(const TDirEntry&) const = default;
};

enum class AppendOutcome { Added, Duplicate, ListFull };

struct AppendResult {
    AppendOutcome Outcome = AppendOutcome::ListFull;
    bool DuplicateSeen = false;
    bool NearFull = false;
    Figure Remaining = 0;
    int Slot = 0; // the slot written, with Added
};

struct WalkResult {
    int Count = 0;
    Figure Total = 0;
};

class TDirList {
public:
    TDirList() = default;

    // Slots are numbered 1 to MaxDirs.
    TDirEntry& operator[](int slot) { return slots_.at(static_cast<std::size_t>(slot - 1)); }
    const TDirEntry& operator[](int slot) const {
        return slots_.at(static_cast<std::size_t>(slot - 1));
    }
    static bool IsFree(const TDirEntry& e) { return e.Name == EndMark; }

    Figure ListSectors = 0;

    bool operator==(const TDirList&) const = default;

private:
    std::array<TDirEntry, MaxDirs> slots_{};
};

// Every slot free, ListSectors 0.
void ResetDirList(TDirList& list);

// Walks the leading run of used slots, recomputing ListSectors, and writes (name, sectors) into
// the first free slot unless the list is full or the name is listed and acceptSame is off.
// A total that would overflow during the walk ends it as ListFull, slots unchanged.
// Adding the new entry's sectors to the total may throw IntegerOverflow (the slot stays written).
AppendResult AppendDir(TDirList& list, std::string_view name, Figure sectors, bool acceptSame);

// Shifts slots s+1..250 down by one, frees slot 250, recounts over all 250 slots.
// Returns the number of used slots. The recount may throw IntegerOverflow; a slot outside 1..250
// throws std::out_of_range and changes nothing.
int RemoveDir(TDirList& list, int slot);

// Every entry of the leading run named exactly `name` takes `sectors`; ListSectors follows.
// May throw IntegerOverflow (entries adjusted before stay adjusted).
void RefreshDir(TDirList& list, std::string_view name, Figure sectors);

using DirVisitor = std::function<void(const TDirEntry&)>;
// Visits the leading run in slot order; returns the count and the total of its sectors.
// The total is computed with CheckedAdd and may throw IntegerOverflow.
WalkResult WalkLeadingRun(const TDirList& list, const DirVisitor& visit = {});

// WalkLeadingRun, and ListSectors takes the total (the chosen-directories window's count).
WalkResult RecountDirList(TDirList& list, const DirVisitor& visit = {});

} // namespace tolvane
