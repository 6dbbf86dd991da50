// LoadSettings, ReadSettingTexts and SaveSettings on a real settings file (or none yet) against a
// small reference of the settings file's rules:
// - a line ends at LF, CR LF or CR; blanks are spaces and tabs;
// - a line whose first character after blanks is ";" is a comment, one starting with "[" a
//   section header (its name up to "]" or the end of the line, blanks dropped), one with "=" a
//   key (name before the first "=", value after it, blanks dropped, then one pair of matching
//   quotes); any other line is nothing;
// - names match without regard to ASCII case; the first matching section and in it (up to the
//   next header) the first matching key win; a value ends at a NUL byte and is cut to size - 1
//   characters; a missing key gives the default, cut too;
// - a write replaces the key's line with the file's spelling of the name, "=" and the value,
//   keeping its line end; else adds "key=value" and LF after the section's last key line (or its
//   header), giving that line an LF if it had no line end; else adds the section and the key at
//   the end, after an LF if the file did not end in a line end. The value is cut to 19 and put in
//   double quotes when the reader would change it; one holding a line break or NUL is refused;
//   every other line stays byte for byte, and no other file is left beside it.
// The three settings are "Filer"/"Antal" (size 10, default 3000), "CD"/"Tid" (5, 74) and
// "Lista"/"Lika" (5, "Nej"; "Ja" is yes), written in that order.
//
// Input: byte 0: bit 0 no file (nor its folder) yet, bit 1 a long comment line first so that one
// of the text's line ends meets the boundary of the first 64 KiB read (byte 1 picks which:
// LineBeforeReadBoundary), bit 2 the text built
// from tokens of settings files rather than taken as bytes, bit 3 (with bit 2) each token's
// letters in a case a further byte picks ("ja", "lIKA"). Then (FuzzedDataProvider) the two
// number texts, the yes/no choice and the file's text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/scratch.h"
#include "model/settings.h"
#include "model/text_to_number.h"

namespace {

using namespace tolvane;
namespace fs = std::filesystem;

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && Blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && Blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

struct RefLine {
    std::string_view content, end;
    enum { Nothing, Section, Key } kind = Nothing;
    std::string_view name, value;
};

std::vector<RefLine> Lines(std::string_view text) {
    std::vector<RefLine> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t stop = at;
        while (stop < text.size() && text[stop] != '\r' && text[stop] != '\n')
            ++stop;
        const std::size_t next =
            stop == text.size() ? stop : stop + (text.compare(stop, 2, "\r\n") == 0 ? 2 : 1);
        RefLine line;
        line.content = text.substr(at, stop - at);
        line.end = text.substr(stop, next - stop);
        const std::string_view t = Trim(line.content);
        if (!t.empty() && t[0] == '[') {
            line.kind = RefLine::Section;
            const std::string_view inside = t.substr(1);
            line.name = Trim(inside.substr(0, inside.find(']')));
        } else if (!t.empty() && t[0] != ';' && t.find('=') != std::string_view::npos) {
            line.kind = RefLine::Key;
            line.name = Trim(t.substr(0, t.find('=')));
            line.value = Trim(t.substr(t.find('=') + 1));
            const std::string_view v = line.value;
            if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
                line.value = v.substr(1, v.size() - 2);
        }
        lines.push_back(line);
        at = next;
    }
    return lines;
}

// The index of the first header of `section`, and of the key line in it, if any.
struct Found {
    std::optional<std::size_t> header, key, lastKey;
};

Found Find(const std::vector<RefLine>& lines, std::string_view section, std::string_view key) {
    Found f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!f.header) {
            if (lines[i].kind == RefLine::Section && Same(lines[i].name, section))
                f.header = f.lastKey = i;
            continue;
        }
        if (lines[i].kind == RefLine::Section)
            break;
        if (lines[i].kind == RefLine::Key) {
            f.lastKey = i;
            if (!f.key && Same(lines[i].name, key))
                f.key = i;
        }
    }
    return f;
}

std::string Get(std::string_view text, std::string_view section, std::string_view key,
                std::string_view dflt, std::size_t size) {
    const std::vector<RefLine> lines = Lines(text);
    const Found f = Find(lines, section, key);
    std::string_view value = dflt;
    if (f.key) {
        value = lines[*f.key].value;
        value = value.substr(0, value.find('\0'));
    }
    return std::string(value.substr(0, size - 1));
}

std::string Put(std::string_view text, std::string_view section, std::string_view key,
                std::string_view value) {
    std::string v(value.substr(0, 19));
    if (!v.empty() && (Blank(v.front()) || Blank(v.back()) ||
                       (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])))
        v = "\"" + v + "\"";
    const std::vector<RefLine> lines = Lines(text);
    const Found f = Find(lines, section, key);
    std::string out;
    const auto join = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            out.append(lines[i].content).append(lines[i].end);
    };
    if (f.key) {
        join(0, *f.key);
        out.append(lines[*f.key].name).append("=").append(v).append(lines[*f.key].end);
        join(*f.key + 1, lines.size());
    } else if (f.header) {
        join(0, *f.lastKey + 1);
        if (lines[*f.lastKey].end.empty())
            out += '\n';
        out.append(key).append("=").append(v).append("\n");
        join(*f.lastKey + 1, lines.size());
    } else {
        out = text;
        if (!out.empty() && out.back() != '\n' && out.back() != '\r')
            out += '\n';
        out.append("[").append(section).append("]\n").append(key).append("=").append(v).append(
            "\n");
    }
    return out;
}

bool Storable(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

void CheckLoad(const std::string& path, std::string_view text) {
    TSettings s{1, 2, true};
    LoadSettings(path, s);
    FUZZ_LAW(s.MaxFiles == TextToNumber(Get(text, "Filer", "Antal", "3000", 10)));
    FUZZ_LAW(s.CdMinutes == TextToNumber(Get(text, "CD", "Tid", "74", 5)));
    FUZZ_LAW(s.AcceptSameDir == (Get(text, "Lista", "Lika", "Nej", 5) == "Ja"));
    const SettingTexts t = ReadSettingTexts(path);
    FUZZ_LAW(t.FileCount == Get(text, "Filer", "Antal", "3000", 10));
    FUZZ_LAW(t.Minutes == Get(text, "CD", "Tid", "74", 5));
    FUZZ_LAW(t.Accept == s.AcceptSameDir);
}

// Pieces of settings files, for texts that reach the rules sooner than bytes do.
std::string FromTokens(FuzzedDataProvider& in, bool anyCase) {
    static const char* const tokens[] = {"[Filer]", "[CD]",
                                         "[Lista]", "[filer]",
                                         "[ cd ]",  "[Lista",
                                         "[Other]", "Antal",
                                         "Tid",     "Lika",
                                         "ANTAL",   "tid",
                                         "=",       "= ",
                                         " ",       "\t",
                                         "\n",      "\r\n",
                                         "\r",      ";",
                                         "\"",      "'",
                                         "Ja",      "Nej",
                                         "750",     "74",
                                         "0",       "x",
                                         "[",       "]",
                                         "k=v",     "$1F",
                                         "-",       "12345678901234567890"};
    std::string text;
    const std::size_t count = in.ConsumeIntegralInRange<std::size_t>(0, 60);
    for (std::size_t i = 0; i < count && in.remaining_bytes() > 0; ++i) {
        std::string token =
            tokens[in.ConsumeIntegralInRange<std::size_t>(0, std::size(tokens) - 1)];
        if (anyCase) {
            const auto flips = in.ConsumeIntegral<std::uint8_t>();
            for (std::size_t k = 0; k < token.size() && k < 8; ++k) {
                const char c = token[k];
                if (((flips >> k) & 1) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
                    token[k] = static_cast<char>(c ^ 0x20);
            }
        }
        text += token;
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const bool absent = data[0] & 1;
    const bool pad = data[0] & 2;
    const bool tokens = data[0] & 4;
    FuzzedDataProvider in(data + 2, size - 2);
    const SettingTexts texts{in.ConsumeRandomLengthString(24), in.ConsumeRandomLengthString(24),
                             in.ConsumeBool()};
    std::string text =
        tokens ? FromTokens(in, (data[0] & 8) != 0) : in.ConsumeRemainingBytesAsString();
    // A comment line first changes nothing the rules say about the lines after it, so the
    // reference goes without it.
    const std::string head =
        pad && !absent ? fuzz::LineBeforeReadBoundary(text, data[1], ";", 'c') : "";

    const std::string config = fuzz::FreshFolder("config");
    const std::string folder = config + "/tolvane";
    const std::string path = folder + "/TOLVANE.INI";
    if (absent) {
        text.clear();
        fs::remove_all(config);
    } else {
        fs::create_directories(folder);
        fuzz::PutFile(path, head + text);
    }

    CheckLoad(path, text);
    FUZZ_LAW(fs::exists(path) == !absent); // reading makes nothing

    std::string expected = text;
    bool fails = false;
    const std::string accept = texts.Accept ? "Ja" : "Nej";
    const struct {
        const char* section;
        const char* key;
        const std::string& value;
    } writes[] = {{"Filer", "Antal", texts.FileCount},
                  {"CD", "Tid", texts.Minutes},
                  {"Lista", "Lika", accept}};
    for (const auto& w : writes) {
        if (Storable(w.value))
            expected = Put(expected, w.section, w.key, w.value);
        else
            fails = true;
    }
    TSettings s;
    const std::optional<EInOutError> failure = SaveSettings(path, texts, s);
    FUZZ_LAW(failure.has_value() == fails);
    FUZZ_LAW(!failure || failure->Code() == InvalidNumericInput);
    FUZZ_LAW(s.MaxFiles == TextToNumber(texts.FileCount));
    FUZZ_LAW(s.CdMinutes == TextToNumber(texts.Minutes));
    FUZZ_LAW(s.AcceptSameDir == texts.Accept);
    FUZZ_LAW(fuzz::GetFile(path) == head + expected);
    std::size_t entries = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
        (void)e;
        ++entries;
    }
    FUZZ_LAW(entries == 1);
    CheckLoad(path, expected);
    return 0;
}
