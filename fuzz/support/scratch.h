#pragma once
// What the fuzz targets on real files share: a scratch folder for the whole run, and laws that
// abort with a line saying which one broke.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

// A folder of its own for the whole run (in /dev/shm where there is one), removed at exit. Kept
// on the heap so that it outlives the exit handler that removes it.
inline const std::string& Scratch() {
    static const std::string* const path = [] {
        namespace fs = std::filesystem;
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        auto* made = new std::string((base / "tolvane-fuzz-XXXXXX").string());
        if (!::mkdtemp(made->data()))
            std::abort();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::path(Scratch()), ec);
        });
        return made;
    }();
    return *path;
}

// An empty folder `name` in the scratch folder, whatever was there before.
inline std::string FreshFolder(const std::string& name) {
    namespace fs = std::filesystem;
    const std::string folder = Scratch() + "/" + name;
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    return folder;
}

// The file's bytes as they are, written without the code under test.
inline void PutFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        std::abort();
}

inline std::string GetFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A first line for a file that puts one of the line-end bytes (CR or LF) of `text`, the one
// `pick & 0x7f` counts to (modulo their number, among the first 60,000 bytes), at the boundary
// between the file's first and second 64 KiB read: as the first read's last byte, or with
// `pick & 0x80` as the second read's first. The line is `lead`, `fill` bytes and an LF. Without
// such bytes in `text`, its byte `pick & 0x7f` (or its end) goes there.
inline std::string LineBeforeReadBoundary(std::string_view text, unsigned char pick,
                                          std::string_view lead, char fill) {
    constexpr std::size_t Piece = 65536;
    std::size_t ends = 0;
    for (std::size_t i = 0; i < text.size() && i < 60000; ++i)
        ends += text[i] == '\r' || text[i] == '\n';
    std::size_t at = std::min<std::size_t>(pick & 0x7f, text.size());
    if (ends > 0) {
        std::size_t wanted = (pick & 0x7f) % ends;
        for (at = 0;; ++at)
            if ((text[at] == '\r' || text[at] == '\n') && wanted-- == 0)
                break;
    }
    const std::size_t lineSize = Piece - at - ((pick & 0x80) ? 0 : 1);
    return std::string(lead) + std::string(lineSize - lead.size() - 1, fill) + "\n";
}

#define FUZZ_LAW(law)                                                                              \
    do {                                                                                           \
        if (!(law)) {                                                                              \
            std::fprintf(stderr, "law broken at %s:%d: %s\n", __FILE__, __LINE__, #law);           \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

} // namespace fuzz
