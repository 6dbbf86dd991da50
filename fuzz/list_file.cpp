// List files from any bytes, and lists made up from the same bytes.
//
// 1. Bytes read into a list format into a file that reads back into the same list and formats
//    into the same bytes again.
// 2. A list formats into a file that reads back into the same slots, provided no name holds a CR,
//    an LF or a byte 26 (the only bytes that end a line or the data; a "?" in a name is harmless,
//    since the separator is the last "?" and the count after it never holds one). Before the
//    first name that does, the slots still come back. Reading fails with
//    IntegerOverflow exactly when the running sum of the counts leaves the 64-bit range.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/list_file.h"

namespace {

using namespace tolvane;

void Check(bool law) {
    if (!law)
        std::abort();
}

bool Storable(const std::string& name) {
    return name.find_first_of(std::string_view("\r\n\x1a", 3)) == std::string::npos;
}

void FromAnyBytes(std::string_view bytes) {
    TDirList list;
    try {
        list = ParseListFile(bytes);
    } catch (const IntegerOverflow&) {
        return;
    }
    Figure total = 0;
    for (int k = 1; k <= MaxDirs; ++k) {
        Check(Storable(list[k].Name));
        Check(!__builtin_add_overflow(total, list[k].Sectors, &total));
    }
    Check(list.ListSectors == total);

    const std::string once = FormatListFile(list);
    const TDirList again = ParseListFile(once);
    Check(again == list);
    Check(FormatListFile(again) == once);
}

void FromMadeUpList(FuzzedDataProvider& in) {
    TDirList list;
    int firstUnstorable = MaxDirs + 1;
    bool overflows = false;
    Figure total = 0;
    for (int k = 1; k <= MaxDirs && in.remaining_bytes() > 0; ++k) {
        if (in.ConsumeBool())
            continue; // a free slot, wherever it falls
        TDirEntry& e = list[k];
        e.Name = in.ConsumeRandomLengthString(64);
        e.Sectors = in.ConsumeBool() ? in.ConsumeIntegral<Figure>()
                                     : in.ConsumeIntegralInRange<Figure>(-1000, 400000);
        if (!Storable(e.Name) && firstUnstorable > MaxDirs)
            firstUnstorable = k;
    }
    for (int k = 1; k <= MaxDirs; ++k)
        overflows = overflows || __builtin_add_overflow(total, list[k].Sectors, &total);
    list.ListSectors = total;

    const std::string bytes = FormatListFile(list);
    if (firstUnstorable > MaxDirs) {
        try {
            const TDirList back = ParseListFile(bytes);
            Check(!overflows);
            Check(back == list);
            Check(FormatListFile(back) == bytes);
        } catch (const IntegerOverflow&) {
            Check(overflows);
        }
        return;
    }
    try {
        const TDirList back = ParseListFile(bytes);
        for (int k = 1; k < firstUnstorable; ++k)
            Check(back[k] == list[k]);
    } catch (const IntegerOverflow&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FromAnyBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    FuzzedDataProvider in(data, size);
    FromMadeUpList(in);
    return 0;
}
