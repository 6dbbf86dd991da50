#include "model/iso_names.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tolvane::iso {

namespace {

constexpr std::size_t npos = std::string_view::npos;
// A byte that starts no valid UTF-8 sequence, or a sequence cut short.
constexpr char32_t InvalidByte = 0xFFFFFFFF;

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The code point that starts at `i` (advanced past it), or InvalidByte for one byte that starts
// no valid sequence (advanced by one). Valid as both tools read names with "-input-charset
// utf-8" (through the C library's converter): the shortest form of a value up to 0x7FFFFFFF,
// which takes up to six bytes, no surrogate. A value beyond U+10FFFF is one character beyond
// UCS-2, as one beyond the 16-bit range is.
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

// True when `rest` is a sequence that the end of the name cuts short, as the C library's
// converter tells one: a lead byte and fewer continuation bytes than it calls for, whatever
// they are (an overlong form or a surrogate is only found out once the sequence is whole).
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

// The characters of a name: where each begins, a character being a UTF-8 sequence or one byte
// that starts none. Kept in place for the usual names (of at most 256 bytes).
class Chars {
public:
    explicit Chars(std::string_view s) : s_(s) {
        std::size_t* starts = local_;
        if (s.size() + 1 > Local) {
            heap_.resize(s.size() + 1);
            starts = heap_.data();
        }
        starts_ = starts;
        for (std::size_t i = 0; i < s.size();) {
            starts[size_++] = i;
            if (static_cast<unsigned char>(s[i]) < 0x80)
                ++i;
            else
                NextCodePoint(s, i);
        }
        starts[size_] = s.size();
    }
    Chars(const Chars&) = delete;
    Chars& operator=(const Chars&) = delete;
    std::size_t size() const { return size_; }
    std::size_t LastDot() const {
        for (std::size_t k = size_; k-- > 0;) {
            if (s_[starts_[k]] == '.')
                return k;
        }
        return npos;
    }
    // The bytes of characters `from` to `to`.
    std::string_view Bytes(std::size_t from, std::size_t to) const {
        return s_.substr(starts_[from], starts_[to] - starts_[from]);
    }
    std::string_view Bytes(std::size_t k) const { return Bytes(k, k + 1); }

private:
    static constexpr std::size_t Local = 257;
    std::string_view s_;
    std::size_t local_[Local];
    std::vector<std::size_t> heap_;
    const std::size_t* starts_ = nullptr;
    std::size_t size_ = 0;
};

// The characters of a name of ASCII bytes alone: the bytes themselves.
class AsciiChars {
public:
    explicit AsciiChars(std::string_view s) : s_(s) {}
    std::size_t size() const { return s_.size(); }
    char32_t operator[](std::size_t i) const { return static_cast<unsigned char>(s_[i]); }
    std::size_t LastDot() const { return s_.rfind('.'); }
    std::string_view Bytes() const { return s_; }

private:
    std::string_view s_;
};

constexpr bool IsDChar(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

constexpr char Upper(char32_t c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

// genisoimage maps each byte on its own: letters to capitals, d-characters and DEL kept, any
// other byte (UTF-8 sequences byte by byte, dots too) to "_".
constexpr char GenisoimageMapping(unsigned char c) {
    const char u = Upper(c);
    return IsDChar(static_cast<unsigned char>(u)) || c == 0x7F ? u : '_';
}

// xorriso maps each character (a UTF-8 sequence, or one byte that is none) to one.
constexpr char XorrisoMapping(char32_t c) {
    const char u = c < 0x80 ? Upper(c) : '_';
    return IsDChar(static_cast<unsigned char>(u)) ? u : '_';
}

// Characters Joliet names hold as "_".
constexpr bool IsJolietReplaced(char32_t c) {
    return c < 0x20 || c == '*' || c == '/' || c == ':' || c == ';' || c == '?' || c == '\\';
}

// The mappings of each byte, looked up.
struct ByteTables {
    char Genisoimage[256] = {};
    char Xorriso[256] = {};
    char JolietGenisoimage[128] = {}; // ASCII as genisoimage writes it in Joliet names
    char JolietXorriso[128] = {};
    constexpr ByteTables() {
        for (unsigned c = 0; c < 256; ++c) {
            Genisoimage[c] = GenisoimageMapping(static_cast<unsigned char>(c));
            Xorriso[c] = XorrisoMapping(c);
        }
        for (unsigned c = 0; c < 128; ++c) {
            JolietXorriso[c] = IsJolietReplaced(c) ? '_' : static_cast<char>(c);
            JolietGenisoimage[c] = IsJolietReplaced(c) || c == 0x7F ? '_' : static_cast<char>(c);
        }
    }
};
constexpr ByteTables Tables;

char GenisoimageChar(unsigned char c) {
    return Tables.Genisoimage[c];
}

char XorrisoChar(char32_t c) {
    return c < 0x80 ? Tables.Xorriso[c] : '_';
}

// Writes each byte of `from` through `table` (of 128 entries for ASCII alone, else 256), eight
// at a time.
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

using IsoText = SmallText<char, 40>;

void AppendGenisoimageMapped(IsoText& out, std::string_view s) {
    MapBytes(out.Grow(s.size()), s, Tables.Genisoimage);
}

void AppendXorrisoMapped(IsoText& out, const Chars& points, std::size_t from, std::size_t to) {
    char* at = out.Grow(to - from);
    for (std::size_t k = from; k < to; ++k)
        *at++ = XorrisoChar(static_cast<unsigned char>(points.Bytes(k)[0]));
}

void AppendXorrisoMapped(IsoText& out, const AsciiChars& points, std::size_t from, std::size_t to) {
    MapBytes(out.Grow(to - from), points.Bytes().substr(from, to - from), Tables.Xorriso);
}

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The dot genisoimage parts base and extension at: the last one, or the one before when the last
// ends the name or comes before a "~". 0 is a leading dot, which starts no extension.
std::size_t GenisoimageSeparator(std::string_view s) {
    const std::size_t last = s.rfind('.');
    if (last == npos)
        return npos;
    if (last > 0 && (last + 1 == s.size() || s[last + 1] == '~')) {
        const std::size_t before = s.rfind('.', last - 1);
        if (before != npos)
            return before;
    }
    return last;
}

IsoId GenisoimageFileId(std::string_view s, bool shortened) {
    IsoId id;
    id.Dot = true;
    const std::size_t sep = GenisoimageSeparator(s);
    if (sep == npos || sep == 0) {
        // Without a dot: 29 bytes kept at 30, 30 beyond. A hidden name: 15 at most.
        std::size_t n = sep == 0 ? std::min<std::size_t>(s.size(), 15) : s.size();
        if (sep == npos && n >= 30)
            n = n == 30 ? 29 : 30;
        AppendGenisoimageMapped(id.Text, s.substr(0, n));
        id.BaseLength = static_cast<std::uint8_t>(n);
        id.Text.push_back('.');
        return id;
    }
    // The extension runs to the end, a final dot (after the separator) included; a shortened
    // double extension counts as the 2 characters of "gz".
    const std::size_t b = sep, e = shortened ? 2 : s.size() - sep - 1;
    if (b + e < 30 || (b + e == 30 && e > 15)) {
        AppendGenisoimageMapped(id.Text, s.substr(0, b));
        id.BaseLength = static_cast<std::uint8_t>(b);
        id.Text.push_back('.');
        AppendGenisoimageMapped(id.Text, s.substr(sep + 1));
        return id;
    }
    // Too long: 30 characters in all, the extension kept whole up to 15, the base whole up to 15,
    // else 15 each.
    std::size_t keepBase = b, budget = e;
    bool baseCut = true;
    if (e <= 15) {
        keepBase = std::min(b, 30 - e);
    } else if (b <= 15) {
        budget = 30 - b;
        baseCut = false;
    } else {
        keepBase = 15;
        budget = 15;
    }
    // Where the base is cut, every dot left out (of the base, or within the extension) still
    // takes a place of the extension.
    const auto cutDots =
        static_cast<std::size_t>(std::count(s.begin() + static_cast<std::ptrdiff_t>(keepBase),
                                            s.begin() + static_cast<std::ptrdiff_t>(b), '.'));
    budget -= std::min(cutDots, budget);
    AppendGenisoimageMapped(id.Text, s.substr(0, keepBase));
    id.BaseLength = static_cast<std::uint8_t>(keepBase);
    id.Text.push_back('.');
    for (std::size_t i = sep + 1; i < s.size() && budget > 0; ++i, --budget) {
        if (s[i] != '.' || !baseCut)
            id.Text.push_back(GenisoimageChar(static_cast<unsigned char>(s[i])));
    }
    return id;
}

IsoId GenisoimageDirId(std::string_view s) {
    const std::size_t sep = GenisoimageSeparator(s);
    const std::string_view kept = s.substr(0, 31);
    IsoId id;
    if (sep == npos || sep == 0 || sep >= kept.size()) {
        AppendGenisoimageMapped(id.Text, kept);
        id.BaseLength = static_cast<std::uint8_t>(id.Text.size());
        return id;
    }
    AppendGenisoimageMapped(id.Text, kept.substr(0, sep));
    id.BaseLength = static_cast<std::uint8_t>(sep);
    id.Dot = true;
    id.Text.push_back('.');
    AppendGenisoimageMapped(id.Text, kept.substr(sep + 1));
    return id;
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

} // namespace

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

IsoId GenisoimageIsoId(std::string_view name, bool dir) {
    // genisoimage shortens two double extensions before it maps a name ("x.tar.gz" is "X.TGZ").
    std::string shortened;
    const bool gz = !name.empty() && name.back() == 'z';
    const bool tgz = gz && EndsWith(name, ".tar.gz"), psz = gz && !tgz && EndsWith(name, ".ps.gz");
    if (tgz || psz) {
        shortened.assign(name.substr(0, name.size() - (tgz ? 7 : 6)));
        shortened += tgz ? ".tgz" : ".psz";
        name = shortened;
    }
    return dir ? GenisoimageDirId(name) : GenisoimageFileId(name, tgz || psz);
}

namespace {

template <class Points> IsoId XorrisoIsoIdOf(const Points& points, bool dir) {
    const std::size_t size = points.size();
    const std::size_t last = points.LastDot();
    IsoId id;
    if (last == npos || last + 1 == size) { // no extension; a final dot is a character like any
        AppendXorrisoMapped(id.Text, points, 0, std::min<std::size_t>(size, 30));
        id.BaseLength = static_cast<std::uint8_t>(id.Text.size());
        id.Dot = !dir;
        if (id.Dot)
            id.Text.push_back('.');
        return id;
    }
    const std::size_t n = last, e = size - last - 1;
    const std::size_t keepExt = std::min(e, n >= 27 ? std::size_t{3} : 30 - n);
    const std::size_t keepBase = std::min(n, 30 - keepExt);
    AppendXorrisoMapped(id.Text, points, 0, keepBase);
    id.BaseLength = static_cast<std::uint8_t>(keepBase);
    id.Dot = true;
    id.Text.push_back('.');
    AppendXorrisoMapped(id.Text, points, last + 1, last + 1 + keepExt);
    return id;
}

} // namespace

IsoId XorrisoIsoId(std::string_view name, bool dir, Known known) {
    if (known == Known::Ascii || IsAscii(name))
        return XorrisoIsoIdOf(AsciiChars(name), dir);
    return XorrisoIsoIdOf(Chars(name), dir);
}

void GenisoimageJolietName(std::string_view name, Known known, JolietName& out) {
    out.Units = 0; // written over, not cleared: a name's room is large
    out.Bytes.clear();
    if (const std::string_view head = name.substr(0, JolietLimit);
        known == Known::Ascii || IsAscii(head)) {
        AppendAsciiJoliet(out, head, Tables.JolietGenisoimage);
        return;
    }
    // A character beyond ASCII is written as it is read (valid UTF-8 is the shortest).
    char written[3 * JolietLimit];
    std::size_t size = 0, units = 0;
    for (std::size_t i = 0; i < name.size() && units < JolietLimit; ++units) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x80) {
            written[size++] = Tables.JolietGenisoimage[byte];
            ++i;
            continue;
        }
        const std::size_t at = i;
        const char32_t c = NextCodePoint(name, i);
        if (c == InvalidByte || c >= 0x10000) // the name ends at a character beyond UCS-2
            break;
        for (std::size_t k = at; k < i; ++k)
            written[size++] = name[k];
    }
    out.Bytes.append(std::string_view(written, size));
    out.Units = static_cast<std::uint8_t>(units);
}

JolietName GenisoimageJolietName(std::string_view name, Known known) {
    JolietName out;
    GenisoimageJolietName(name, known, out);
    return out;
}

bool GenisoimageReadsName(std::string_view name) {
    // Its converter stops without a word at a character beyond UCS-2, at a sequence cut short
    // by the end of the name, and when it has written 64 characters and finds a 65th; what it
    // cannot read before any of these it refuses.
    std::size_t units = 0;
    for (std::size_t i = 0; i < name.size() && units <= JolietLimit; ++units) {
        if (static_cast<unsigned char>(name[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t at = i;
        const char32_t c = NextCodePoint(name, i);
        if (c == InvalidByte)
            return IsCutShort(name.substr(at));
        if (c >= 0x10000)
            return true;
    }
    return true;
}

namespace {

// The characters from `from` to `to` as xorriso writes them in a Joliet name.
void AppendXorrisoJoliet(JolietName& out, const Chars& points, std::size_t from, std::size_t to) {
    // A sequence of two or three bytes is a character within UCS-2, written as it is read; a
    // byte that starts none, or a character beyond UCS-2 (four bytes or more), is "_".
    char written[3 * (JolietLimit + 1)];
    std::size_t size = 0;
    for (std::size_t k = from; k < to; ++k) {
        const std::string_view c = points.Bytes(k);
        if (c.size() == 1 || c.size() >= 4) {
            const auto b = static_cast<unsigned char>(c[0]);
            written[size++] = b < 0x80 ? Tables.JolietXorriso[b] : '_';
        } else {
            for (const char b : c)
                written[size++] = b;
        }
    }
    out.Bytes.append(std::string_view(written, size));
    out.Units = static_cast<std::uint8_t>(out.Units + (to - from));
}

void AppendXorrisoJoliet(JolietName& out, const AsciiChars& points, std::size_t from,
                         std::size_t to) {
    AppendAsciiJoliet(out, points.Bytes().substr(from, to - from), Tables.JolietXorriso);
}

template <class Points> void XorrisoJolietNameOf(const Points& points, bool dir, JolietName& out) {
    const std::size_t size = points.size();
    out.Units = 0; // written over, not cleared: a name's room is large
    out.Bytes.clear();
    const auto copy = [&](std::size_t from, std::size_t to) {
        AppendXorrisoJoliet(out, points, from, to);
    };
    const std::size_t last = points.LastDot();
    if (size <= JolietLimit) {
        copy(0, size);
    } else if (dir || last == npos || last + 1 == size) {
        copy(0, JolietLimit);
    } else {
        const std::size_t n = last, e = size - last - 1;
        const std::size_t keepExt =
            std::min(e, n + 3 >= JolietLimit ? std::size_t{3} : JolietLimit - n);
        copy(0, std::min(n, JolietLimit - keepExt));
        AppendUtf8(out, U'.');
        copy(last + 1, last + 1 + keepExt);
    }
}

} // namespace

void XorrisoJolietName(std::string_view name, bool dir, Known known, JolietName& out) {
    if (known == Known::Ascii || IsAscii(name))
        XorrisoJolietNameOf(AsciiChars(name), dir, out);
    else
        XorrisoJolietNameOf(Chars(name), dir, out);
}

JolietName XorrisoJolietName(std::string_view name, bool dir, Known known) {
    JolietName out;
    XorrisoJolietName(name, dir, known, out);
    return out;
}

std::u32string GenisoimageJolietKey(std::string_view name) {
    const std::string_view head = name.substr(0, JolietLimit);
    std::u32string key;
    for (std::size_t i = 0; i < head.size();) {
        const std::size_t at = i;
        const char32_t c = NextCodePoint(head, i);
        if (c == InvalidByte) {
            std::size_t whole = at;
            if (NextCodePoint(name, whole) != InvalidByte && whole > head.size()) {
                key += static_cast<unsigned char>(head[at]); // a character cut short
                break;
            }
            key += NotUcs2;
        } else if (c >= 0x10000) {
            key += NotUcs2 + c;
        } else if (c == ';') { // written as "_", yet it ends the comparison
            key += U'\x01';
            break;
        } else {
            key += IsJolietReplaced(c) || c == 0x7F ? U'_' : c;
        }
    }
    return key;
}

bool SortsByJolietName(std::string_view name, Known known) {
    if (known == Known::Ascii || IsAscii(name))
        return name.substr(0, JolietLimit).find(';') == npos;
    if (name.size() > JolietLimit)
        return false;
    if (known == Known::Utf8) // then a character beyond UCS-2 is one that takes four bytes or more
        return std::none_of(name.begin(), name.end(), [](char c) {
            return c == ';' || static_cast<unsigned char>(c) >= 0xF0;
        });
    for (std::size_t i = 0; i < name.size();) {
        if (name[i] == ';')
            return false;
        if (static_cast<unsigned char>(name[i]) < 0x80) {
            ++i;
            continue;
        }
        const char32_t c = NextCodePoint(name, i);
        if (c == InvalidByte || c >= 0x10000)
            return false;
    }
    return true;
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
