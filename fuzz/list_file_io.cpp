// ReadListFile and WriteListFile on real files against a small reference written from the rules
// of the list file:
// - the data ends at the first byte 26 or at the end of the file;
// - a line ends at CR LF, at a CR alone or at an LF alone; slot k is line k, and a slot with no
//   line is free;
// - the separator is the last "?" that has a character after it: the name is what comes before
//   it, the count what TextToNumber makes of the rest (that conversion has a target of its own);
// - a line without a separator is a free slot when it is empty, else a name with 0 sectors;
// - ListSectors is the sum of the 250 counts, and reading fails with IntegerOverflow when the
//   running sum leaves the 64-bit range;
// - a list is written as 250 lines of name, "?", the count in decimal and CR LF, and the file's
//   folder holds nothing else afterwards.
//
// Input: byte 0: bit 0 puts a long first line before the file's bytes, so that one of their line
// ends meets the boundary of the first 64 KiB read (byte 1 picks which: LineBeforeReadBoundary);
// bit 1 repeats the file's bytes until they hold
// 500 line end bytes (or 512 KiB), for files of all 250 lines and more. Then the file's bytes and
// a made-up list (FuzzedDataProvider).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/scratch.h"
#include "model/list_file.h"
#include "model/text_to_number.h"

namespace {

using namespace tolvane;

constexpr std::size_t ReadPiece = 65536; // what one read of a list file takes

struct Reference {
    bool overflows = false;
    TDirList list;
};

TDirEntry ReferenceSlot(std::string_view line) {
    for (std::size_t i = line.size(); i >= 2; --i)
        if (line[i - 2] == '?') // a "?" with at least one character after it
            return TDirEntry{std::string(line.substr(0, i - 2)), TextToNumber(line.substr(i - 1))};
    if (line.empty())
        return TDirEntry{};
    return TDirEntry{std::string(line), 0};
}

Reference ReferenceRead(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\x1a'));
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < bytes.size() && lines.size() < static_cast<std::size_t>(MaxDirs)) {
        std::size_t end = at;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        lines.push_back(bytes.substr(at, end - at));
        if (end == bytes.size())
            break;
        at = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    Reference r;
    __int128 sum = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        r.list[static_cast<int>(i) + 1] = ReferenceSlot(lines[i]);
        sum += r.list[static_cast<int>(i) + 1].Sectors;
        if (sum > INT64_MAX || sum < INT64_MIN)
            r.overflows = true;
    }
    r.list.ListSectors = static_cast<Figure>(sum);
    return r;
}

std::string ReferenceFormat(const TDirList& list) {
    std::string bytes;
    for (int k = 1; k <= MaxDirs; ++k)
        bytes += list[k].Name + "?" + std::to_string(list[k].Sectors) + "\r\n";
    return bytes;
}

std::size_t EntriesIn(const std::string& folder) {
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        (void)e;
        ++n;
    }
    return n;
}

// Reads `path` and checks it against the reference for `bytes`; the list read, if any.
bool ReadsAsTheReference(const std::string& path, std::string_view bytes, TDirList& list) {
    const Reference expected = ReferenceRead(bytes);
    try {
        list = ReadListFile(path);
    } catch (const IntegerOverflow&) {
        FUZZ_LAW(expected.overflows);
        return false;
    }
    FUZZ_LAW(!expected.overflows);
    FUZZ_LAW(list == expected.list);
    return true;
}

// Writes `list` and checks the bytes; a written list reads back as the reference says.
void WritesAsTheReference(const std::string& folder, const TDirList& list) {
    const std::string path = folder + "/OUT.TVL";
    WriteListFile(path, list);
    const std::string bytes = fuzz::GetFile(path);
    FUZZ_LAW(bytes == ReferenceFormat(list));
    FUZZ_LAW(EntriesIn(folder) == 1);
    TDirList back;
    ReadsAsTheReference(path, bytes, back);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const bool pad = data[0] & 1;
    const bool repeat = data[0] & 2;
    FuzzedDataProvider in(data + 2, size - 2);
    std::string bytes = in.ConsumeRandomLengthString();
    if (repeat) {
        const std::string unit = bytes;
        const auto ends = static_cast<std::size_t>(std::count(unit.begin(), unit.end(), '\r') +
                                                   std::count(unit.begin(), unit.end(), '\n'));
        for (std::size_t n = ends; ends > 0 && n < 2 * MaxDirs && bytes.size() < 8 * ReadPiece;
             n += ends)
            bytes += unit;
    }
    if (pad)
        bytes.insert(0, fuzz::LineBeforeReadBoundary(bytes, data[1], "", 'P'));

    const std::string folder = fuzz::FreshFolder("lists");
    const std::string path = folder + "/IN.TVL";
    fuzz::PutFile(path, bytes);
    TDirList list;
    if (ReadsAsTheReference(path, bytes, list)) {
        std::filesystem::remove(path);
        WritesAsTheReference(folder, list);
    }

    // A list made up from the rest: any names, any counts.
    TDirList made;
    for (int k = 1; k <= MaxDirs && in.remaining_bytes() > 0; ++k) {
        if (in.ConsumeBool())
            continue;
        made[k].Name = in.ConsumeRandomLengthString(40);
        made[k].Sectors = in.ConsumeBool() ? in.ConsumeIntegral<Figure>()
                                           : in.ConsumeIntegralInRange<Figure>(-1000, 400000);
    }
    fuzz::FreshFolder("lists");
    WritesAsTheReference(folder, made);
    return 0;
}
