#pragma once
// The names that each burning tool gives one file or directory: its ISO 9660 identifier (level
// 3, before names that clash within a directory are told apart) and its Joliet name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/iso_text.h"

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

// What a caller already knows of a name's bytes, so that a name is not looked over again: all
// ASCII, or valid UTF-8.
enum class Known { Nothing, Ascii, Utf8 };

IsoId GenisoimageIsoId(std::string_view name, bool dir);
IsoId XorrisoIsoId(std::string_view name, bool dir, Known known = Known::Nothing);

// A Joliet name in UTF-8. Every character of a written Joliet name lies within UCS-2, so its
// bytes sort as its UCS-2 code units do; Units counts those.
struct JolietName {
    std::uint8_t Units = 0;
    SmallText<char, 200> Bytes;
    friend bool operator==(const JolietName& a, const JolietName& b) { return a.Bytes == b.Bytes; }
};

// Longest Joliet names in code units (xorriso keeps a dot and a file's extension beyond this).
inline constexpr std::size_t JolietLimit = 64;

// genisoimage ends a Joliet name at a character beyond UCS-2.
JolietName GenisoimageJolietName(std::string_view name, Known known = Known::Nothing);
void GenisoimageJolietName(std::string_view name, Known known, JolietName& out);
// Whether genisoimage reads the name (as UTF-8, with "-input-charset utf-8") for its Joliet
// name: bytes that are no UTF-8 make it refuse the plan, unless they come after the 65th
// character, after a character beyond UCS-2, or are a sequence that the end of the name cuts
// short.
bool GenisoimageReadsName(std::string_view name);
// xorriso writes "_" for a character beyond UCS-2 and keeps a file's extension when it shortens
// its name.
JolietName XorrisoJolietName(std::string_view name, bool dir, Known known = Known::Nothing);
void XorrisoJolietName(std::string_view name, bool dir, Known known, JolietName& out);

// What genisoimage sorts Joliet names by: the characters of the name's first 64 bytes as they
// are written, each a code point, except that a ";" ends the comparison and comes before any
// character, a character the 64 bytes cut short counts as its first byte, and one beyond UCS-2
// (or a byte that is no UTF-8) is NotUcs2 or more, which it cannot compare. Names alike in
// their first 64 bytes clash.
std::u32string GenisoimageJolietKey(std::string_view name);
inline constexpr char32_t NotUcs2 = 0x110000;
// True when a name sorts by its written Joliet name alone: valid UTF-8 within UCS-2, no ";", and
// either plain ASCII or no longer than 64 bytes.
bool SortsByJolietName(std::string_view name, Known known = Known::Nothing);

// UCS-2 code units and UTF-8 of Joliet names (within UCS-2).
std::u16string Ucs2(const JolietName& name);
JolietName FromUcs2(std::u16string_view units);

bool IsAscii(std::string_view bytes);
// UTF-8 as both tools read a name with "-input-charset utf-8": the shortest forms of values up
// to 0x7FFFFFFF (so five- and six-byte forms too, and values beyond U+10FFFF), no surrogates.
bool IsValidUtf8(std::string_view bytes);

} // namespace tolvane::iso
