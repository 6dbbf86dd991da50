// ReadListFile and WriteListFile on real files against a small reference written from the rules
// of the list file:
// - the reader takes at most ListFileBound bytes of the file (the head);
// - the data ends at the first byte 26 or at the end of the head;
// - a line ends at CR LF, at a CR alone or at an LF alone; slot k is line k, and a slot with no
//   line is free;
// - the separator is the last "?" that has a character after it: the name is what comes before
//   it, the count what TextToNumber makes of the rest (that conversion has a target of its own);
// - a line without a separator is a free slot when it is empty, else a name with 0 sectors;
// - a file whose data runs to the end of the head before line 250 ends, with more of the file
//   after the head, is refused as too long; lines after the 250th are told of when they hold
//   anything but line ends, or when the file goes on past the head without a byte 26;
// - ListSectors is the sum of the 250 counts, and reading fails with IntegerOverflow when the
//   running sum leaves the 64-bit range;
// - a list whose file would be longer than ListFileBound is refused as too long;
// - a list is written as 250 lines of name, "?", the count in decimal and CR LF, and the file's
//   folder holds nothing else afterwards; every list read writes into a file that reads back
//   into it.
//
// Input: byte 0: bit 0 puts a long first line before the file's bytes, so that one of their line
// ends meets the boundary of the first 64 KiB read (byte 1 picks which: LineBeforeReadBoundary);
// bit 1 repeats the file's bytes until they hold 500 line end bytes (or 512 KiB), for files of
// all 250 lines and more; bits 2 to 5, read as a number: 1 and 3 stretch the file to within a
// few kB of ListFileBound with a run of one byte at a place the input picks, for the bound and
// the lines beyond the 250th; 2 and 3 add a hole of 2 GB after the bytes (a sparse file: only
// its head is ever read). Then the file's bytes and a made-up list (FuzzedDataProvider).
#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/scratch.h"
#include "model/list_file.h"
#include "model/text_to_number.h"
#include "platform/io_error.h"

namespace {

using namespace tolvane;

constexpr std::size_t ReadPiece = 65536; // what one read of a list file takes
constexpr std::size_t Hole = std::size_t{2} << 30;

struct Reference {
    bool tooLong = false;
    bool overflows = false;
    bool beyond = false;
    TDirList list;
};

TDirEntry ReferenceSlot(std::string_view line) {
    // the last "?" with at least one character after it (memrchr: see ReferenceRead)
    if (const void* sep =
            line.size() >= 2 ? ::memrchr(line.data(), '?', line.size() - 1) : nullptr) {
        const auto at = static_cast<std::size_t>(static_cast<const char*>(sep) - line.data());
        return TDirEntry{std::string(line.substr(0, at)), TextToNumber(line.substr(at + 1))};
    }
    if (line.empty())
        return TDirEntry{};
    return TDirEntry{std::string(line), 0};
}

// What reading a file gives whose first ListFileBound bytes are `head`, `whole` when that is all.
Reference ReferenceRead(std::string_view head, bool whole) {
    const std::string_view data = head.substr(0, head.find('\x1a'));
    const bool marked = data.size() < head.size();
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    int ended = 0; // lines with a line end
    // memchr, not a loop of the target's own: each byte compared here would be traced, and the
    // stretched files are a megabyte long
    const auto next = [&](char c, std::size_t from) {
        const void* found = std::memchr(data.data() + from, c, data.size() - from);
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - data.data())
                     : data.size();
    };
    std::size_t cr = next('\r', 0), lf = next('\n', 0);
    while (at < data.size() && lines.size() < static_cast<std::size_t>(MaxDirs)) {
        if (cr < at)
            cr = next('\r', at);
        if (lf < at)
            lf = next('\n', at);
        const std::size_t end = std::min(cr, lf);
        lines.push_back(data.substr(at, end - at));
        if (end == data.size())
            break;
        at = end + (data.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        ++ended;
    }
    Reference r;
    if (ended == MaxDirs) {
        const std::string_view rest = data.substr(at);
        r.beyond = rest.find_first_not_of("\r\n") != std::string_view::npos || (!whole && !marked);
    } else if (!marked && !whole) {
        r.tooLong = true;
        return r;
    }
    __int128 sum = 0;
    std::size_t formatted = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        r.list[static_cast<int>(i) + 1] = ReferenceSlot(lines[i]);
        sum += r.list[static_cast<int>(i) + 1].Sectors;
        if (sum > INT64_MAX || sum < INT64_MIN)
            r.overflows = true;
    }
    for (int k = 1; k <= MaxDirs; ++k)
        formatted += r.list[k].Name.size() + std::to_string(r.list[k].Sectors).size() + 3;
    r.tooLong = !r.overflows && formatted > ListFileBound;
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

// Reads `path` and checks it against the reference for its head; the list read, if any.
bool ReadsAsTheReference(const std::string& path, std::string_view head, bool whole,
                         TDirList& list) {
    const Reference expected = ReferenceRead(head, whole);
    ListFileContents read;
    try {
        read = ReadListFileContents(path);
    } catch (const IntegerOverflow&) {
        FUZZ_LAW(expected.overflows);
        return false;
    } catch (const EInOutError& e) {
        FUZZ_LAW(e.Code() == ListFileTooLong);
        FUZZ_LAW(expected.tooLong);
        return false;
    }
    FUZZ_LAW(!expected.overflows && !expected.tooLong);
    FUZZ_LAW(read.List == expected.list);
    FUZZ_LAW(read.LinesBeyondLastSlot == expected.beyond);
    FUZZ_LAW(ReadListFile(path) == read.List);
    list = read.List;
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
    ReadsAsTheReference(path, bytes, true, back);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const bool pad = data[0] & 1;
    const bool repeat = data[0] & 2;
    const int large = (data[0] >> 2) & 15; // 1 in 16 inputs stretched, 1 holed, 1 both
    const bool stretch = large == 1 || large == 3;
    const bool hole = large == 2 || large == 3;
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
    if (stretch) {
        // Within a few kB of the bound, on either side, with the run anywhere in the bytes.
        const std::size_t stretched =
            ListFileBound + 64 - std::min<std::size_t>(in.ConsumeIntegral<std::uint16_t>(), 8192);
        const std::size_t at = std::min(bytes.size(), in.ConsumeIntegral<std::size_t>() % 8192);
        const char fill = in.ConsumeIntegral<char>();
        if (bytes.size() < stretched)
            bytes.insert(at, stretched - bytes.size(), fill);
    }

    const std::string folder = fuzz::FreshFolder("lists");
    const std::string path = folder + "/IN.TVL";
    fuzz::PutFile(path, bytes);
    std::string head = bytes.substr(0, ListFileBound);
    bool whole = bytes.size() <= ListFileBound;
    if (hole) {
        FUZZ_LAW(::truncate(path.c_str(), static_cast<off_t>(bytes.size() + Hole)) == 0);
        head.resize(ListFileBound, '\0');
        whole = false;
    }
    TDirList list;
    if (ReadsAsTheReference(path, head, whole, list)) {
        std::filesystem::remove(path);
        WritesAsTheReference(folder, list);
        FUZZ_LAW(ReadListFile(folder + "/OUT.TVL") == list); // every list read saves and reads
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
