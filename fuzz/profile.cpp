// Writes one key into an arbitrary file, on a real file, and checks two laws: the value reads
// back as written (cut to 19 characters), and no line but the key's own (or a new section
// header) differs from the file before.
//
// Input: byte 0 picks the section, byte 1 the key, bytes 2-3 flip the letter case of their
// names, byte 4 is the value's length; the value follows, and the rest is the file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/scratch.h"
#include "platform/atomic_file.h"
#include "platform/io_error.h"
#include "platform/profile.h"

namespace {

std::string Name(const char* const* names, std::uint8_t pick, std::uint8_t flips) {
    std::string name = names[pick % 5];
    for (std::size_t i = 0; i < name.size() && i < 8; ++i)
        if ((flips >> i) & 1 && std::isalpha(static_cast<unsigned char>(name[i])))
            name[i] = static_cast<char>(name[i] ^ 0x20);
    return name;
}

struct Line {
    std::string_view content;
    std::string_view end;
};

std::vector<Line> Lines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t stop = text.find_first_of("\r\n", at);
        if (stop == std::string_view::npos)
            stop = text.size();
        std::size_t next = stop;
        if (next < text.size())
            next += text.compare(next, 2, "\r\n") == 0 ? 2 : 1;
        lines.push_back({text.substr(at, stop - at), text.substr(stop, next - stop)});
        at = next;
    }
    return lines;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view Trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// `line` sets `key`: "name=..." with the name in any case, blanks around it allowed.
bool IsKeyLine(std::string_view line, std::string_view key) {
    const std::size_t eq = line.find('=');
    return eq != std::string_view::npos && SameName(Trimmed(line.substr(0, eq)), key);
}

void CheckOtherLinesKept(std::string_view before, std::string_view after, std::string_view section,
                         std::string_view key) {
    const std::vector<Line> old = Lines(before);
    const std::vector<Line> now = Lines(after);
    // Lines equal at the front and at the back are untouched. The old last line may have
    // gained the line end that a line added after it needs.
    std::size_t front = 0;
    while (front < old.size() && front < now.size() && old[front].content == now[front].content &&
           (old[front].end == now[front].end ||
            (front + 1 == old.size() && old[front].end.empty() && now[front].end == "\n")))
        ++front;
    std::size_t back = 0;
    while (back < old.size() - front && back < now.size() - front &&
           old[old.size() - 1 - back].content == now[now.size() - 1 - back].content &&
           old[old.size() - 1 - back].end == now[now.size() - 1 - back].end)
        ++back;
    const std::size_t removed = old.size() - front - back;
    const std::size_t added = now.size() - front - back;
    if (removed == 0 && added == 0) {        // the key already held the value
    } else if (removed == 1 && added == 1) { // replaced in place
        if (!IsKeyLine(now[front].content, key) || !IsKeyLine(old[front].content, key) ||
            old[front].end != now[front].end)
            std::abort();
        const std::string_view oldKey =
            Trimmed(old[front].content.substr(0, old[front].content.find('=')));
        if (now[front].content.substr(0, oldKey.size()) != oldKey)
            std::abort();                    // the key's spelling in the file is kept
    } else if (removed == 0 && added == 1) { // a key added to its section
        if (!IsKeyLine(now[front].content, key) || now[front].end != "\n")
            std::abort();
    } else if (removed == 0 && added == 2) { // a new section at the end
        if (back != 0 || now[front].content != "[" + std::string(section) + "]" ||
            !IsKeyLine(now[front + 1].content, key))
            std::abort();
    } else {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5)
        return 0;
    static const char* const sections[] = {"Filer", "CD", "Lista", "S", "Other"};
    static const char* const keys[] = {"Antal", "Tid", "Lika", "k", "Key2"};
    const std::string section = Name(sections, data[0], data[2]);
    const std::string key = Name(keys, data[1], data[3]);
    const std::size_t valueSize = std::min<std::size_t>(data[4], size - 5);
    const std::string value(reinterpret_cast<const char*>(data) + 5, valueSize);
    const std::string before(reinterpret_cast<const char*>(data) + 5 + valueSize,
                             size - 5 - valueSize);

    const std::string path = fuzz::Scratch() + "/TOLVANE.INI";
    tolvane::ReplaceFileAtomically(path, before);
    // The reader alone, at a few sizes, must not fail on anything.
    for (std::size_t s : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{300}})
        (void)tolvane::GetPrivateProfileString(section, key, "dflt", s, path);

    const bool refusable = value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
    try {
        tolvane::WritePrivateProfileString(section, key, value, path);
    } catch (const tolvane::EInOutError&) {
        if (!refusable || tolvane::ReadWholeFile(path) != before)
            std::abort();
        return 0;
    }
    if (refusable)
        std::abort();
    const std::string after = tolvane::ReadWholeFile(path);
    if (tolvane::GetPrivateProfileString(section, key, "dflt", 300, path) !=
        value.substr(0, tolvane::MaxProfileValue))
        std::abort();
    CheckOtherLinesKept(before, after, section, key);
    return 0;
}
