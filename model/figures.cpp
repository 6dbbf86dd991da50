#include "model/figures.h"

namespace tolvane {

Figure CheckedAdd(Figure a, Figure b) {
    Figure r;
    if (__builtin_add_overflow(a, b, &r))
        throw IntegerOverflow();
    return r;
}

Figure CheckedSub(Figure a, Figure b) {
    Figure r;
    if (__builtin_sub_overflow(a, b, &r))
        throw IntegerOverflow();
    return r;
}

Figure CheckedMul(Figure a, Figure b) {
    Figure r;
    if (__builtin_mul_overflow(a, b, &r))
        throw IntegerOverflow();
    return r;
}

Figure SectorsForSize(Figure size) {
    Figure q = size / SectorSize; // truncates towards zero
    if (size > q * SectorSize)    // q * 2048 lies between 0 and size: cannot overflow
        ++q;
    return q;
}

Figure CapacitySectors(Figure minutes) {
    return CheckedMul(CheckedMul(minutes, SecondsPerMinute), SectorsPerSecond);
}

Figure SectorsLeft(Figure minutes, Figure listTotal) {
    return CheckedSub(CapacitySectors(minutes), listTotal);
}

Figure SectorBytes(Figure sectors) {
    return CheckedMul(sectors, SectorSize);
}

} // namespace tolvane
