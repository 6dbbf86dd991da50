#pragma once
// A plan of real files in a temporary folder, and its list, for the tests that write and burn.

#include <filesystem>
#include <string>
#include <vector>

#include "model/dir_list.h"
#include "model/list_file.h"
#include "tests/support/temp_dir.h"

namespace tolvane::test {

// Bytes that differ from file to file and from place to place.
inline std::string Pattern(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned x = seed * 2654435761u + 1;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

// Two planned folders under `root`/src, one with a sub-folder that is planned too, with names a
// shell would need quoting for; `bulk` adds a large sparse file, so that a write takes a while.
inline TDirList MakePlan(const std::string& root, std::int64_t bulk = 0) {
    namespace fs = std::filesystem;
    const std::string a = root + "/src/alpha beta", b = root + "/src/it's", c = b + "/sub=dir";
    fs::create_directories(a);
    fs::create_directories(c);
    WriteFile(a + "/one.bin", Pattern(70000, 1));
    WriteFile(a + "/två \"x\".txt", Pattern(3, 2));
    WriteFile(a + "/empty", "");
    WriteFile(b + "/back\\slash", Pattern(4096, 3));
    WriteFile(c + "/deep", Pattern(123457, 4));
    if (bulk > 0)
        MakeSparseFile(a + "/bulk", bulk);
    TDirList list;
    ResetDirList(list);
    for (const std::string& folder : {a, b, c})
        AppendDir(list, folder, 1, false);
    return list;
}

// The names in `folder`, sorted.
inline std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The image under way below `folder` (in a run's private folder there) once it holds more than
// `bytes`; empty before. A run may remove its temporaries while they are looked at.
inline std::string ImageUnderWay(const std::string& folder, std::uintmax_t bytes) {
    namespace fs = std::filesystem;
    std::error_code gone;
    for (fs::recursive_directory_iterator e(folder, gone), end; !gone && e != end;
         e.increment(gone)) {
        std::error_code sized;
        if (e->path().extension() == ".part" && e->file_size(sized) > bytes && !sized)
            return e->path().string();
    }
    return {};
}

} // namespace tolvane::test
