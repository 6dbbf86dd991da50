#pragma once
// The path list as the burning tools read it, written from their manuals, not from the writer:
// - "-path-list FILE" reads one pathspec a line; a line ends at a line feed. xorriso drops a
//   carriage return at the end of a line, genisoimage keeps it; both read a line as a C string,
//   so a NUL byte ends it. A line holding either byte is no line both tools read alike.
// - With "-graft-points" a pathspec is "image path=source path": the first "=" parts them.
// - A "=" that belongs to a name is written "\=", and a "\" that belongs to a name "\\"; a "\"
//   before any other character stands for that character. A "\" at the very end of a line
//   escapes nothing.
// - The image path is taken below the image's root: "a/b" places the source at /a/b.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzz {

struct GraftPoint {
    std::string Image, Source; // with the escapes resolved
    bool operator==(const GraftPoint&) const = default;
    bool operator<(const GraftPoint& o) const {
        return std::pair(Image, Source) < std::pair(o.Image, o.Source);
    }
};

// One line without its line feed; nothing when the tools would not read it as one pathspec
// with both paths.
inline std::optional<GraftPoint> ReadGraftPoint(std::string_view line) {
    if (line.find_first_of(std::string_view("\0\r", 2)) != std::string_view::npos)
        return std::nullopt;
    GraftPoint point;
    std::string* part = &point.Image;
    bool parted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\') {
            if (i + 1 == line.size())
                return std::nullopt;
            *part += line[++i];
        } else if (c == '=' && !parted) {
            parted = true;
            part = &point.Source;
        } else {
            *part += c;
        }
    }
    if (!parted || point.Image.empty() || point.Source.empty())
        return std::nullopt;
    return point;
}

// Every line of the text (each must end in a line feed); nothing when one is not a pathspec.
inline std::optional<std::vector<GraftPoint>> ReadPathList(std::string_view text) {
    std::vector<GraftPoint> points;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::optional<GraftPoint> point = ReadGraftPoint(text.substr(0, end));
        if (!point)
            return std::nullopt;
        points.push_back(*point);
        text.remove_prefix(end + 1);
    }
    return points;
}

} // namespace fuzz
