#pragma once
// A moment on the local clock (the zone of the process, as the tools it starts see it).

#include <cstdint>

namespace tolvane {

struct LocalTime {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    bool operator==(const LocalTime&) const = default;
};

// `seconds` since the epoch on the local clock; all 0 where the system cannot tell.
LocalTime LocalTimeOf(std::int64_t seconds);

} // namespace tolvane
