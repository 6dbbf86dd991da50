#pragma once
// What both tools' names are made of: an ISO 9660 identifier, a Joliet name, and the reading and
// writing of the characters in them. How each tool names an entry is in genisoimage.h and
// xorriso.h.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/image/format.h"
#include "model/image/small_text.h"

namespace tolvane::iso {

// An ISO 9660 identifier without its version: Text holds the base, then "." and the extension
// when Dot is set. A file's identifier always holds the dot (a file without an extension is
// "NAME."); on the disc its version ";1" follows.
struct IsoId {
    SmallText<char, 40> Text;
    std::uint8_t BaseLength = 0;
    bool Dot = false;

    std::string_view Base() const { return Text.view().substr(0, BaseLength); }
    std::string_view Ext() const {
        return Dot ? Text.view().substr(BaseLength + std::size_t{1}) : std::string_view();
    }
    // Base, then "." and `ext` when Dot.
    static IsoId Make(std::string_view base, bool dot, std::string_view ext);
};
using IsoText = SmallText<char, 40>;

// What a caller already knows of a name's bytes, so that a name is not looked over again: all
// ASCII, or valid UTF-8.
enum class Known { Nothing, Ascii, Utf8 };

// A Joliet name in UTF-8. Every character of a written Joliet name lies within UCS-2, so its
// bytes sort as its UCS-2 code units do; Units counts those.
struct JolietName {
    std::uint8_t Units = 0;
    SmallText<char, 200> Bytes;
    friend bool operator==(const JolietName& a, const JolietName& b) { return a.Bytes == b.Bytes; }
};

// A byte that starts no valid UTF-8 sequence, or a sequence cut short.
inline constexpr char32_t InvalidByte = 0xFFFFFFFF;
// The code point that starts at `i` (advanced past it), or InvalidByte for one byte that starts
// no valid sequence (advanced by one). Valid as both tools read names with "-input-charset
// utf-8" (through the C library's converter): the shortest form of a value up to 0x7FFFFFFF,
// which takes up to six bytes, no surrogate. A value beyond U+10FFFF is one character beyond
// UCS-2, as one beyond the 16-bit range is.
char32_t NextCodePoint(std::string_view s, std::size_t& i);
// True when `rest` is a sequence that the end of the name cuts short, as the C library's
// converter tells one: a lead byte and fewer continuation bytes than it calls for, whatever
// they are (an overlong form or a surrogate is only found out once the sequence is whole).
bool IsCutShort(std::string_view rest);

constexpr char Upper(char32_t c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

// Writes each byte of `from` through `table` (of 128 entries for ASCII alone, else 256).
void MapBytes(char* to, std::string_view from, const char* table);
// ASCII bytes as written in a Joliet name, through `table`.
void AppendAsciiJoliet(JolietName& name, std::string_view ascii, const char (&table)[128]);
// A character within UCS-2, as UTF-8.
void AppendUtf8(JolietName& name, char32_t c);

// UCS-2 code units and UTF-8 of Joliet names (within UCS-2).
std::u16string Ucs2(const JolietName& name);
JolietName FromUcs2(std::u16string_view units);

bool IsAscii(std::string_view bytes);
// UTF-8 as both tools read a name with "-input-charset utf-8": the shortest forms of values up
// to 0x7FFFFFFF (so five- and six-byte forms too, and values beyond U+10FFFF), no surrogates.
bool IsValidUtf8(std::string_view bytes);

} // namespace tolvane::iso
