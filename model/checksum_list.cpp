#include "model/checksum_list.h"

#include <algorithm>
#include <cctype>

namespace tolvane {

EscapedPath EscapeChecksumPath(std::string_view path) {
    EscapedPath out;
    out.Text.reserve(path.size());
    for (const char c : path) {
        switch (c) {
        case '\\':
            out.Text += "\\\\";
            break;
        case '\n':
            out.Text += "\\n";
            break;
        case '\r':
            out.Text += "\\r";
            break;
        default:
            out.Text += c;
            continue;
        }
        out.Escaped = true;
    }
    return out;
}

std::optional<std::string> UnescapeChecksumPath(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

std::string ChecksumListLine(std::string_view sha256, std::string_view path) {
    const EscapedPath escaped = EscapeChecksumPath(path);
    std::string line;
    line.reserve(escaped.Text.size() + sha256.size() + 4);
    if (escaped.Escaped)
        line += '\\';
    line += sha256;
    line += "  ";
    line += escaped.Text;
    line += '\n';
    return line;
}

std::uint64_t ChecksumListLineBytes(std::string_view path) {
    std::uint64_t bytes = Sha256HexLength + 2 + path.size() + 1;
    const auto escapes = std::count_if(path.begin(), path.end(),
                                       [](char c) { return c == '\\' || c == '\n' || c == '\r'; });
    if (escapes > 0)
        bytes += 1 + static_cast<std::uint64_t>(escapes);
    return bytes;
}

namespace {

std::optional<ChecksumEntry> ParseChecksumLine(std::string_view line) {
    const bool escaped = !line.empty() && line.front() == '\\';
    if (escaped)
        line.remove_prefix(1);
    if (line.size() < Sha256HexLength + 3)
        return std::nullopt;
    ChecksumEntry entry;
    for (std::size_t i = 0; i < Sha256HexLength; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (!std::isxdigit(c))
            return std::nullopt;
        entry.Sha256 += static_cast<char>(std::tolower(c));
    }
    const char mode = line[Sha256HexLength + 1];
    if (line[Sha256HexLength] != ' ' || (mode != ' ' && mode != '*'))
        return std::nullopt;
    const std::string_view path = line.substr(Sha256HexLength + 2);
    if (escaped) {
        auto unescaped = UnescapeChecksumPath(path);
        if (!unescaped)
            return std::nullopt;
        entry.Path = std::move(*unescaped);
    } else {
        entry.Path = path;
    }
    return entry;
}

} // namespace

ChecksumList ParseChecksumList(std::string_view text) {
    ChecksumList list;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        if (line.empty())
            continue;
        if (auto entry = ParseChecksumLine(line)) {
            list.Entries.push_back(std::move(*entry));
        } else {
            list.BadLines.push_back(number);
        }
    }
    return list;
}

} // namespace tolvane
