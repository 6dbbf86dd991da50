#include "platform/local_time.h"

#include <time.h>

namespace tolvane {

LocalTime LocalTimeOf(std::int64_t seconds) {
    const auto t = static_cast<time_t>(seconds);
    struct tm local {};
    if (::localtime_r(&t, &local) == nullptr)
        return {};
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

} // namespace tolvane
