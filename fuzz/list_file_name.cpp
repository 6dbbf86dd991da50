// The names of list files on a real DATA folder against a small reference written from their
// rules:
// - the file name: the typed name unchanged with "( *.* )"; else cut at its first "." and given
//   ".TVL" or ".TXT" as the file type names it (a type text naming both is not checked);
// - the mask of a file-type text: "*.TVL", "*.TXT" or "*.*", looked for in that order, the last
//   one found winning;
// - a typed name holding "/" or a NUL byte, or "." or "..", and one giving an empty, "." or ".."
//   file name, is refused with "Invalid filename"; no other name is, and the path is always the
//   DATA folder, "/" and a name without "/": a typed name never leaves DATA;
// - the name resolves to the entry of exactly that name if there is one (of any kind), else to
//   the one plain file whose name equals it without regard to ASCII case, else to itself;
// - the load dialog lists the plain files (links to them too) that match the mask, without
//   regard to ASCII case, sorted so, and never the temporary file of a save;
// - a load can read exactly the plain files.
//
// Input (FuzzedDataProvider): up to 8 entries of DATA (kind, name), the typed name, the file
// type, the mask.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/scratch.h"
#include "model/list_file_name.h"
#include "platform/io_error.h"

namespace {

using namespace tolvane;
namespace fs = std::filesystem;

enum class Kind { File, Folder, LinkToFile, DanglingLink, LinkToFolder, SaveTemporary, Count };

bool Plain(Kind k) {
    return k == Kind::File || k == Kind::LinkToFile || k == Kind::SaveTemporary;
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        c = Upper(c);
    return u;
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// `name` with the case of its letters flipped where `flips` has a bit (the first 8 bytes).
std::string FlipCase(std::string name, std::uint8_t flips) {
    for (std::size_t i = 0; i < name.size() && i < 8; ++i) {
        const char c = name[i];
        if (((flips >> i) & 1) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            name[i] = static_cast<char>(c ^ 0x20);
    }
    return name;
}

// One of the names made so far.
const std::string& AnyOf(FuzzedDataProvider& in, const std::map<std::string, Kind>& names) {
    return std::next(names.begin(),
                     in.ConsumeIntegralInRange<long>(0, static_cast<long>(names.size()) - 1))
        ->first;
}

// Names made mostly of letters that meet in other cases, dots and the masks' types.
std::string MadeName(FuzzedDataProvider& in, std::string_view alphabet) {
    std::string name;
    const std::size_t length = in.ConsumeIntegralInRange<std::size_t>(0, 6);
    for (std::size_t i = 0; i < length; ++i) {
        const auto pick = in.ConsumeIntegral<std::uint8_t>();
        name += pick < 224 ? alphabet[pick % alphabet.size()] : static_cast<char>(pick);
    }
    return name;
}

std::optional<std::string> ReferenceMask(std::string_view fileType) {
    std::optional<std::string> mask;
    if (Contains(fileType, "( *.TVL )"))
        mask = "*.TVL";
    if (Contains(fileType, "( *.TXT )"))
        mask = "*.TXT";
    if (Contains(fileType, "( *.* )"))
        mask = "*.*";
    return mask;
}

std::string ReferenceFileName(std::string_view typed, std::string_view fileType) {
    if (Contains(fileType, "( *.* )"))
        return std::string(typed);
    std::string name(typed.substr(0, typed.find('.')));
    if (Contains(fileType, "( *.TVL )"))
        name += ".TVL";
    else if (Contains(fileType, "( *.TXT )"))
        name += ".TXT";
    return name;
}

bool ReferenceMatches(std::string_view name, std::string_view mask) {
    if (mask == "*.*")
        return true;
    const std::string type = Upper(mask.substr(1)); // ".TVL"
    return name.size() >= type.size() && Upper(name.substr(name.size() - type.size())) == type;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string outside = fuzz::FreshFolder("outside");
    fuzz::PutFile(outside + "/file", "x");
    fs::create_directory(outside + "/folder");
    const std::string folder = fuzz::FreshFolder("DATA");

    std::map<std::string, Kind> entries;
    const int count = in.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < count; ++i) {
        const auto kind =
            static_cast<Kind>(in.ConsumeIntegralInRange(0, static_cast<int>(Kind::Count) - 1));
        // Half of them the name of an earlier one in other letter case, so that names meet.
        std::string name = !entries.empty() && in.ConsumeBool()
                               ? FlipCase(AnyOf(in, entries), in.ConsumeIntegral<std::uint8_t>())
                               : MadeName(in, "aAbBlLtTvVxX.");
        if (kind == Kind::SaveTemporary)
            name = ".tvtmp-0123456789abcdef-" + (name + "AbCdEf").substr(0, 6);
        if (name.empty() || name == "." || name == ".." || Contains(name, "/") ||
            Contains(name, std::string_view("\0", 1)) || entries.count(name))
            continue;
        const std::string path = folder + "/" + name;
        switch (kind) {
        case Kind::File:
        case Kind::SaveTemporary:
            fuzz::PutFile(path, "#?0\r\n");
            break;
        case Kind::Folder:
            fs::create_directory(path);
            break;
        case Kind::LinkToFile:
            fs::create_symlink(outside + "/file", path);
            break;
        case Kind::DanglingLink:
            fs::create_symlink(outside + "/none", path);
            break;
        case Kind::LinkToFolder:
            fs::create_directory_symlink(outside + "/folder", path);
            break;
        case Kind::Count:
            break;
        }
        entries[name] = kind;
    }
    // The typed name: made up, an entry's name (its type cut off or not) in any letter case, or
    // any bytes.
    std::string typed;
    const int how = in.ConsumeIntegralInRange(0, 2);
    if (how == 0) {
        typed = MadeName(in, std::string_view("aAbBlLtTvVxX./\0", 15));
    } else if (how == 1 && !entries.empty()) {
        const std::string& of = AnyOf(in, entries);
        typed = FlipCase(of.substr(0, in.ConsumeBool() ? of.find('.') : of.size()),
                         in.ConsumeIntegral<std::uint8_t>());
    } else {
        typed = in.ConsumeRandomLengthString(12);
    }
    const std::string_view items[] = {TvlFileType, TxtFileType, AllFileType};
    const int item = in.ConsumeIntegralInRange(0, 3);
    const std::string fileType =
        item < 3 ? std::string(items[item]) : in.ConsumeRandomLengthString(24);
    const char* const masks[] = {"*.TVL", "*.TXT", "*.*"};
    const std::string mask = masks[in.ConsumeIntegralInRange(0, 2)];

    FUZZ_LAW(FileTypeMask(fileType) == ReferenceMask(fileType));

    // The load dialog's list.
    std::vector<std::string> listed = ListMatchingFiles(folder, mask);
    std::vector<std::string> expected;
    for (const auto& [name, kind] : entries)
        if (Plain(kind) && kind != Kind::SaveTemporary && ReferenceMatches(name, mask))
            expected.push_back(name);
    std::vector<std::string> listedUpper;
    for (const std::string& n : listed)
        listedUpper.push_back(Upper(n));
    FUZZ_LAW(std::is_sorted(listedUpper.begin(), listedUpper.end()));
    std::sort(listed.begin(), listed.end());
    FUZZ_LAW(listed == expected); // both in byte order now

    if (Contains(fileType, "( *.TVL )") && Contains(fileType, "( *.TXT )") &&
        !Contains(fileType, "( *.* )"))
        return 0; // the rules do not say which type such a text names
    const std::string name = ReferenceFileName(typed, fileType);
    FUZZ_LAW(ListFileName(typed, fileType) == name);

    const bool refused =
        !typed.empty() &&
        (Contains(typed, "/") || Contains(typed, std::string_view("\0", 1)) || typed == "." ||
         typed == ".." || name.empty() || name == "." || name == "..");
    std::string path;
    try {
        path = ListFilePath(folder, typed, fileType);
    } catch (const EInOutError& e) {
        FUZZ_LAW(refused);
        FUZZ_LAW(std::string_view(e.what()) == "Invalid filename");
        return 0;
    }
    FUZZ_LAW(!refused);
    FUZZ_LAW(path.compare(0, folder.size() + 1, folder + "/") == 0);
    const std::string resolvedName = path.substr(folder.size() + 1);
    if (typed.empty()) {
        FUZZ_LAW(resolvedName == name);
        return 0;
    }
    FUZZ_LAW(!Contains(resolvedName, "/"));

    std::string resolved = name;
    if (!entries.count(name)) {
        std::vector<std::string> alike;
        for (const auto& [n, kind] : entries)
            if (Plain(kind) && kind != Kind::SaveTemporary && Upper(n) == Upper(name))
                alike.push_back(n);
        if (alike.size() == 1)
            resolved = alike[0];
    }
    FUZZ_LAW(resolvedName == resolved);
    const auto at = entries.find(resolved);
    FUZZ_LAW(ListFileReadable(path) == (at != entries.end() && Plain(at->second)));
    return 0;
}
