#include "model/image/names.h"

#include <algorithm>
#include <cstring>

namespace tolvane::iso {

namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    std::size_t length = 0;
    char32_t value = 0;
    unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        value = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        value = c & 0x0F;
        if (c == 0xE0)
            low = 0xA0;
        if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF7) {
        length = 4;
        value = c & 0x07;
        if (c == 0xF0)
            low = 0x90;
    } else if (c >= 0xF8 && c <= 0xFB) {
        length = 5;
        value = c & 0x03;
        if (c == 0xF8)
            low = 0x88;
    } else if (c >= 0xFC && c <= 0xFD) {
        length = 6;
        value = c & 0x01;
        if (c == 0xFC)
            low = 0x84;
    } else {
        ++i;
        return InvalidByte;
    }
    if (i + length > s.size()) {
        ++i;
        return InvalidByte;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (!IsContinuation(b) || (k == 1 && (b < low || b > high))) {
            ++i;
            return InvalidByte;
        }
        value = (value << 6) | (b & 0x3F);
    }
    i += length;
    return value;
}

bool IsCutShort(std::string_view rest) {
    const auto lead = static_cast<unsigned char>(rest[0]);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF7 ? 4
                               : lead >= 0xF8 && lead <= 0xFB ? 5
                               : lead >= 0xFC && lead <= 0xFD ? 6
                                                              : 0;
    return rest.size() < length && std::all_of(rest.begin() + 1, rest.end(), [](char c) {
               return IsContinuation(static_cast<unsigned char>(c));
           });
}
// Eight bytes at a time.
void MapBytes(char* to, std::string_view from, const char* table) {
    const auto at = [&](std::size_t i) { return table[static_cast<unsigned char>(from[i])]; };
    std::size_t i = 0;
    for (; i + 8 <= from.size(); i += 8) {
        to[i] = at(i);
        to[i + 1] = at(i + 1);
        to[i + 2] = at(i + 2);
        to[i + 3] = at(i + 3);
        to[i + 4] = at(i + 4);
        to[i + 5] = at(i + 5);
        to[i + 6] = at(i + 6);
        to[i + 7] = at(i + 7);
    }
    for (; i < from.size(); ++i)
        to[i] = at(i);
}

// ASCII bytes as written in a Joliet name, through `table`.
void AppendAsciiJoliet(JolietName& name, std::string_view ascii, const char (&table)[128]) {
    MapBytes(name.Bytes.Grow(ascii.size()), ascii, table);
    name.Units = static_cast<std::uint8_t>(name.Units + ascii.size());
}
void AppendUtf8(JolietName& name, char32_t c) {
    if (c < 0x80) {
        *name.Bytes.Grow(1) = static_cast<char>(c);
    } else if (c < 0x800) {
        char* to = name.Bytes.Grow(2);
        to[0] = static_cast<char>(0xC0 | (c >> 6));
        to[1] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        char* to = name.Bytes.Grow(3);
        to[0] = static_cast<char>(0xE0 | (c >> 12));
        to[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        to[2] = static_cast<char>(0x80 | (c & 0x3F));
    }
    ++name.Units;
}
IsoId IsoId::Make(std::string_view base, bool dot, std::string_view ext) {
    IsoId id;
    id.Text.append(base);
    id.BaseLength = static_cast<std::uint8_t>(base.size());
    id.Dot = dot;
    if (dot) {
        id.Text.push_back('.');
        id.Text.append(ext);
    }
    return id;
}
std::u16string Ucs2(const JolietName& name) {
    std::u16string units;
    const std::string_view bytes = name.Bytes.view();
    for (std::size_t i = 0; i < bytes.size();)
        units += static_cast<char16_t>(NextCodePoint(bytes, i));
    return units;
}

JolietName FromUcs2(std::u16string_view units) {
    JolietName name;
    for (const char16_t u : units)
        AppendUtf8(name, u);
    return name;
}

bool IsAscii(std::string_view bytes) {
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    const auto word = [&](std::size_t i) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        return w;
    };
    if (bytes.size() < 8)
        return std::all_of(bytes.begin(), bytes.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Eight bytes at a time, the last eight (overlapping) for the rest.
    for (std::size_t i = 0; i + 8 < bytes.size(); i += 8) {
        if (word(i) & highs)
            return false;
    }
    return (word(bytes.size() - 8) & highs) == 0;
}

bool IsValidUtf8(std::string_view bytes) {
    if (IsAscii(bytes))
        return true;
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80)
            ++i;
        else if (NextCodePoint(bytes, i) == InvalidByte)
            return false;
    }
    return true;
}

} // namespace tolvane::iso
