#include "model/list_file.h"

#include <algorithm>
#include <array>

#include "model/status_texts.h"
#include "model/text_to_number.h"
#include "platform/atomic_file.h"
#include "platform/bounded_read.h"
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
    enum class State { Open, DataMark, OutOfBytes };

    explicit LineReader(std::string_view bytes) : rest_(bytes) {}

    std::string_view Next() {
        if (state_ != State::Open)
            return {};
        // find_first_of would call memchr once for every byte of the line
        const std::size_t end = static_cast<std::size_t>(
            std::find_if(
                rest_.begin(), rest_.end(),
                [](char c) { return c == CarriageReturn || c == LineFeed || c == EndOfData; }) -
            rest_.begin());
        if (end == rest_.size() || rest_[end] == EndOfData) {
            state_ = end == rest_.size() ? State::OutOfBytes : State::DataMark;
            return rest_.substr(0, end);
        }
        const std::string_view line = rest_.substr(0, end);
        const bool crlf =
            rest_[end] == CarriageReturn && end + 1 < rest_.size() && rest_[end + 1] == LineFeed;
        rest_.remove_prefix(end + (crlf ? 2 : 1));
        return line;
    }

    // Open while the data goes on after the last line handed out; Rest is what follows it.
    State Ended() const { return state_; }
    std::string_view Rest() const { return rest_; }

private:
    std::string_view rest_;
    State state_ = State::Open;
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

// The 250 lines of a list file, as views into its bytes.
using ListLines = std::array<std::string_view, MaxDirs>;

ListLines TakeLines(LineReader& lines) {
    ListLines taken;
    for (std::string_view& line : taken)
        line = lines.Next();
    return taken;
}

TDirList ListOfLines(const ListLines& lines) {
    TDirList list;
    Figure total = 0;
    for (int k = 1; k <= MaxDirs; ++k) {
        list[k] = ParseLine(lines[static_cast<std::size_t>(k - 1)]);
        total = CheckedAdd(total, list[k].Sectors);
    }
    list.ListSectors = total;
    return list;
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
    LineReader lines(bytes);
    return ListOfLines(TakeLines(lines));
}

void WriteListFile(const std::string& path, const TDirList& list) {
    ReplaceFileAtomically(path, FormatListFile(list));
}

ListFileContents ParseListFileHead(std::string_view head, bool whole) {
    LineReader lines(head);
    const ListLines taken = TakeLines(lines);
    ListFileContents contents;
    switch (lines.Ended()) {
    case LineReader::State::OutOfBytes: // the 250 lines go on past the head, if it is not all
        if (!whole)
            throw EInOutError(ListFileTooLong);
        break;
    case LineReader::State::DataMark:
        break;
    case LineReader::State::Open: {
        // Line 250 ended: what follows it up to the end of the data holds lines that hold
        // something, or the file goes on past the head, where nothing was looked at.
        std::string_view rest = lines.Rest();
        rest = rest.substr(0, rest.find(EndOfData));
        contents.LinesBeyondLastSlot = rest.find_first_not_of("\r\n") != std::string_view::npos ||
                                       (!whole && rest.size() == lines.Rest().size());
        break;
    }
    }
    contents.List = ListOfLines(taken);
    std::size_t formatted = 0;
    for (int k = 1; k <= MaxDirs; ++k)
        formatted += contents.List[k].Name.size() + NumberText(contents.List[k].Sectors).size() + 3;
    if (formatted > ListFileBound)
        throw EInOutError(ListFileTooLong);
    return contents;
}

ListFileContents ReadListFileContents(const std::string& path) {
    const FileHead head = ReadFileHead(path, ListFileBound);
    return ParseListFileHead(head.Bytes, head.Whole);
}

TDirList ReadListFile(const std::string& path) {
    return ReadListFileContents(path).List;
}

} // namespace tolvane
