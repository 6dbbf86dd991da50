#include "model/list_file.h"

#include <algorithm>

#include "model/status_texts.h"
#include "model/text_to_number.h"
#include "platform/atomic_file.h"
#include "platform/io_error.h"

namespace tolvane {

namespace {

constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr char EndOfData = '\x1a';
constexpr char Separator = '?';

// Hands out the lines of a list file: each ends at a CR, an LF, or a CR LF; a byte 26 or the end
// of the bytes ends the data, and every line after that is empty.
class LineReader {
public:
    explicit LineReader(std::string_view bytes) : rest_(bytes) {}

    std::string_view Next() {
        if (ended_)
            return {};
        // find_first_of would call memchr once for every byte of the line
        const std::size_t end = static_cast<std::size_t>(
            std::find_if(
                rest_.begin(), rest_.end(),
                [](char c) { return c == CarriageReturn || c == LineFeed || c == EndOfData; }) -
            rest_.begin());
        if (end == rest_.size() || rest_[end] == EndOfData) {
            ended_ = true;
            return rest_.substr(0, end);
        }
        const std::string_view line = rest_.substr(0, end);
        const bool crlf =
            rest_[end] == CarriageReturn && end + 1 < rest_.size() && rest_[end + 1] == LineFeed;
        rest_.remove_prefix(end + (crlf ? 2 : 1));
        return line;
    }

private:
    std::string_view rest_;
    bool ended_ = false;
};

// One line into one slot. The separator is the last "?" with at least one character after it.
TDirEntry ParseLine(std::string_view line) {
    if (line.size() >= 2) {
        const std::size_t sep = line.rfind(Separator, line.size() - 2);
        if (sep != std::string_view::npos)
            return TDirEntry{std::string(line.substr(0, sep)), TextToNumber(line.substr(sep + 1))};
    }
    // No separator: an empty line is a free slot, any other line a name with no sectors.
    if (line.empty())
        return TDirEntry{};
    return TDirEntry{std::string(line), 0};
}

} // namespace

bool StorableInListFile(std::string_view folder) {
    return folder.find_first_of("\r\n\x1a") == std::string_view::npos;
}

void CheckSlotFolderName(std::string_view name) {
    if (name.find('\0') != std::string_view::npos)
        throw InvalidFilename();
}

std::string FormatListFile(const TDirList& list) {
    std::string out;
    out.reserve(static_cast<std::size_t>(MaxDirs) * 16);
    for (int k = 1; k <= MaxDirs; ++k) {
        out += list[k].Name;
        out += Separator;
        out += NumberText(list[k].Sectors);
        out += CarriageReturn;
        out += LineFeed;
    }
    return out;
}

TDirList ParseListFile(std::string_view bytes) {
    TDirList list;
    LineReader lines(bytes);
    Figure total = 0;
    for (int k = 1; k <= MaxDirs; ++k) {
        list[k] = ParseLine(lines.Next());
        total = CheckedAdd(total, list[k].Sectors);
    }
    list.ListSectors = total;
    return list;
}

void WriteListFile(const std::string& path, const TDirList& list) {
    ReplaceFileAtomically(path, FormatListFile(list));
}

TDirList ReadListFile(const std::string& path) {
    // Only the bytes up to the end of the last slot's line are read: the CR or LF that ends line
    // 250, or a byte 26, or the end of the file, whichever comes first.
    std::string head;
    int lineEnds = 0;
    bool afterCr = false; // an LF right after a CR ends no line of its own
    ReadFileInPieces(path, [&](std::string_view piece) {
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const char c = piece[i];
            const bool lineEnd = c == CarriageReturn || (c == LineFeed && !afterCr);
            afterCr = c == CarriageReturn;
            if (c == EndOfData || (lineEnd && ++lineEnds == MaxDirs)) {
                head.append(piece.substr(0, i + 1));
                return false;
            }
        }
        head.append(piece);
        return true;
    });
    return ParseListFile(head);
}

} // namespace tolvane
