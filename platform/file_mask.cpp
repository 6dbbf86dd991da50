#include "platform/file_mask.h"

#include <fnmatch.h>

#include <string>

namespace tolvane {

bool MatchesMask(std::string_view name, std::string_view mask) {
    if (mask == "*.*")
        return true;
    return ::fnmatch(std::string(mask).c_str(), std::string(name).c_str(), FNM_CASEFOLD) == 0;
}

} // namespace tolvane
