#include "platform/profile.h"

// No library reads and writes INI files the way these functions must: every line the write does
// not touch kept byte for byte, values replaced in place, the desktop's classic lookup rules. So
// the file is parsed here, line by line, by hand.

#include <cerrno>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/io_error.h"

namespace tolvane {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

enum class LineKind { Other, Section, Key };

// One line of the file: bytes [begin, contentEnd) without its line end, [contentEnd, end) the
// line end (LF, CR LF, CR or nothing at the end of the file).
struct Line {
    std::size_t begin = 0;
    std::size_t contentEnd = 0;
    std::size_t end = 0;
    LineKind kind = LineKind::Other;
    std::string_view name;  // the section's or the key's name, blanks dropped
    std::string_view value; // a key's value, blanks and one pair of matching quotes dropped
};

Line ParseLine(std::string_view text, std::size_t begin, std::size_t contentEnd, std::size_t end) {
    Line line{begin, contentEnd, end, LineKind::Other, {}, {}};
    const std::string_view content = Trim(text.substr(begin, contentEnd - begin));
    if (content.empty() || content.front() == ';')
        return line;
    if (content.front() == '[') {
        std::string_view name = content.substr(1);
        if (const std::size_t close = name.find(']'); close != std::string_view::npos)
            name = name.substr(0, close);
        line.kind = LineKind::Section;
        line.name = Trim(name);
        return line;
    }
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos)
        return line;
    line.kind = LineKind::Key;
    line.name = Trim(content.substr(0, equals));
    std::string_view value = Trim(content.substr(equals + 1));
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    line.value = value;
    return line;
}

std::vector<Line> ParseLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t contentEnd = text.find_first_of("\r\n", begin);
        std::size_t end;
        if (contentEnd == std::string_view::npos) {
            contentEnd = end = text.size();
        } else if (text[contentEnd] == '\r' && contentEnd + 1 < text.size() &&
                   text[contentEnd + 1] == '\n') {
            end = contentEnd + 2;
        } else {
            end = contentEnd + 1;
        }
        lines.push_back(ParseLine(text, begin, contentEnd, end));
        begin = end;
    }
    return lines;
}

// Where a section lies: its header line and the lines after it up to the next header.
struct SectionSpan {
    std::size_t header;
    std::size_t afterLast; // index of the next section's header, or lines.size()
};

std::optional<SectionSpan> FindSection(const std::vector<Line>& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != LineKind::Section || !SameName(lines[i].name, section))
            continue;
        std::size_t j = i + 1;
        while (j < lines.size() && lines[j].kind != LineKind::Section)
            ++j;
        return SectionSpan{i, j};
    }
    return std::nullopt;
}

std::optional<std::size_t> FindKey(const std::vector<Line>& lines, SectionSpan span,
                                   std::string_view key) {
    for (std::size_t i = span.header + 1; i < span.afterLast; ++i)
        if (lines[i].kind == LineKind::Key && SameName(lines[i].name, key))
            return i;
    return std::nullopt;
}

bool HasLineBreakOrNul(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Section and key names come from the program, never from the user; one that would not read
// back as itself is refused.
void CheckName(std::string_view name, bool isSection) {
    const bool bad = name.empty() || HasLineBreakOrNul(name) || Trim(name) != name ||
                     (isSection ? name.find(']') != std::string_view::npos
                                : name.find('=') != std::string_view::npos || name.front() == '[' ||
                                      name.front() == ';');
    if (bad)
        throw EInOutError(EINVAL);
}

// The value as it goes into the file. The reader drops blanks at either end and one pair of
// matching quotes, so a value that either would change is put between double quotes: the
// reader takes off exactly those and gives the value back as it was.
std::string EncodeValue(std::string_view value) {
    const bool wrap =
        !value.empty() &&
        (IsBlank(value.front()) || IsBlank(value.back()) ||
         (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()));
    if (!wrap)
        return std::string(value);
    std::string quoted;
    quoted.reserve(value.size() + 2);
    quoted += '"';
    quoted += value;
    quoted += '"';
    return quoted;
}

// The file's bytes; an empty text when it does not exist. Other failures are thrown, so a
// file that cannot be read is never replaced.
std::string ReadForWrite(const std::string& path) {
    try {
        return ReadWholeFile(path);
    } catch (const EInOutError& e) {
        if (e.Code() == ENOENT)
            return {};
        throw;
    }
}

void CreateParentFolder(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (parent.empty())
        return;
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    if (ec)
        throw EInOutError(ec.value());
}

bool EndsWithLineEnd(std::string_view text) {
    return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

} // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t size,
                                    const std::string& path) {
    const std::size_t room = size == 0 ? 0 : size - 1;
    std::string text;
    try {
        text = ReadWholeFile(path);
    } catch (const EInOutError&) {
        return std::string(defaultValue.substr(0, room));
    }
    const std::vector<Line> lines = ParseLines(text);
    const std::optional<SectionSpan> span = FindSection(lines, section);
    if (!span)
        return std::string(defaultValue.substr(0, room));
    const std::optional<std::size_t> at = FindKey(lines, *span, key);
    if (!at)
        return std::string(defaultValue.substr(0, room));
    std::string_view value = lines[*at].value;
    // The value is a C string to the classic functions: a NUL byte ends it.
    value = value.substr(0, value.find('\0'));
    return std::string(value.substr(0, room));
}

void WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::string& path) {
    CheckName(section, true);
    CheckName(key, false);
    if (HasLineBreakOrNul(value))
        throw EInOutError(InvalidNumericInput);
    const std::string encoded = EncodeValue(value.substr(0, MaxProfileValue));

    const std::string old = ReadForWrite(path);
    const std::vector<Line> lines = ParseLines(old);
    const std::string_view text = old;
    std::string result;
    result.reserve(old.size() + section.size() + key.size() + encoded.size() + 8);

    const std::optional<SectionSpan> span = FindSection(lines, section);
    if (!span) {
        result = old;
        if (!result.empty() && !EndsWithLineEnd(result))
            result += '\n';
        result.append("[").append(section).append("]\n");
        result.append(key).append("=").append(encoded).append("\n");
    } else if (const std::optional<std::size_t> at = FindKey(lines, *span, key)) {
        const Line& line = lines[*at];
        result.append(text.substr(0, line.begin));
        result.append(line.name).append("=").append(encoded);
        result.append(text.substr(line.contentEnd));
    } else {
        std::size_t after = span->header;
        for (std::size_t i = span->header + 1; i < span->afterLast; ++i)
            if (lines[i].kind == LineKind::Key)
                after = i;
        const Line& line = lines[after];
        result.append(text.substr(0, line.end));
        if (line.end == line.contentEnd) // the last line of the file, with no line end
            result += '\n';
        result.append(key).append("=").append(encoded).append("\n");
        result.append(text.substr(line.end));
    }

    CreateParentFolder(path);
    ReplaceFileAtomically(path, result);
}

} // namespace tolvane
