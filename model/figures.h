#pragma once
// Sector arithmetic: every size, sector count, sum and capacity is a checked 64-bit figure.

#include <cstdint>
#include <stdexcept>

#include "platform/translatable.h"

namespace tolvane {

using Figure = std::int64_t;

// A +, - or * whose exact result leaves the 64-bit range. Never wrapped or saturated.
class IntegerOverflow : public std::overflow_error {
public:
    IntegerOverflow() : std::overflow_error(QT_TRANSLATE_NOOP("Errors", "Integer overflow")) {}
};

Figure CheckedAdd(Figure a, Figure b);
Figure CheckedSub(Figure a, Figure b);
Figure CheckedMul(Figure a, Figure b);

inline constexpr Figure SectorSize = 2048;
inline constexpr Figure SectorsPerSecond = 75;
inline constexpr Figure SecondsPerMinute = 60;

// The ceiling of size / 2048, for negative sizes too. Never fails.
Figure SectorsForSize(Figure size);
// (minutes * 60) * 75.
Figure CapacitySectors(Figure minutes);
// CapacitySectors(minutes) - listTotal.
Figure SectorsLeft(Figure minutes, Figure listTotal);
// sectors * 2048.
Figure SectorBytes(Figure sectors);

} // namespace tolvane
