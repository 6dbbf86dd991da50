#pragma once
// The list of checksums a disc carries at its root: one line a file in sha256sum's own format,
// so that `sha256sum -c SHA256SUMS` in the root of the mounted disc checks every file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// The file's name at the disc's root.
inline constexpr std::string_view ChecksumListName = "SHA256SUMS";
// A SHA-256 in lower-case hexadecimal, as the list and the catalog give it.
inline constexpr std::size_t Sha256HexLength = 64;

// `path` with sha256sum's escapes: "\" as "\\", a line feed as "\n", a carriage return as
// "\r". Its second member says whether anything was escaped (the line then begins with "\").
struct EscapedPath {
    std::string Text;
    bool Escaped = false;
};
EscapedPath EscapeChecksumPath(std::string_view path);
// The path an escaped text stands for; nothing where an escape is none of the three, or the
// text ends in a lone "\".
std::optional<std::string> UnescapeChecksumPath(std::string_view text);

// One line of the list, its line feed included: `sha256` (Sha256HexLength lower-case hex
// digits), two blanks, the path relative to the disc's root.
std::string ChecksumListLine(std::string_view sha256, std::string_view path);
// The bytes of that line, known before the file is hashed.
std::uint64_t ChecksumListLineBytes(std::string_view path);

struct ChecksumEntry {
    std::string Path;   // relative to the disc's root, unescaped
    std::string Sha256; // lower-case hex
};
struct ChecksumList {
    std::vector<ChecksumEntry> Entries; // in the order of the list
    std::vector<std::size_t> BadLines;  // numbers (from 1) of the lines that are no checksum line
};
// Reads a list as sha256sum -c does: "HASH  PATH" or "HASH *PATH" (binary mode), a leading "\"
// for an escaped path, hex digits in either case (kept lower case); blank lines are skipped, a
// last line may lack its line feed.
ChecksumList ParseChecksumList(std::string_view text);

} // namespace tolvane
