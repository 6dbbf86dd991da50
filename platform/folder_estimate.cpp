#include "platform/folder_estimate.h"

#include <sys/stat.h>

namespace tolvane {

std::size_t EstimateFolderEntries(const std::string& folder) {
    constexpr off_t bytesPerEntry = 20;
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_size <= 0)
        return 0;
    return static_cast<std::size_t>(st.st_size / bytesPerEntry);
}

} // namespace tolvane
