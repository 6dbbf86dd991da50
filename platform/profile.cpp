#include "platform/profile.h"

// No library reads and writes INI files the way these functions must: every line the write does
// not touch kept byte for byte, values replaced in place, the desktop's classic lookup rules. So
// the file is parsed here by hand, one line at a time as it is read: neither function holds more
// of the file than the line at hand (and a write the lines it has yet to place), whatever its size.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/atomic_file.h"
#include "platform/io_error.h"

namespace tolvane {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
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

// What one line of the file says. The views point into the line.
struct Line {
    LineKind kind = LineKind::Other;
    std::string_view name;  // the section's or the key's name, blanks dropped
    std::string_view value; // a key's value, blanks and one pair of matching quotes dropped
};

// `content` is the line without its line end.
Line ParseLine(std::string_view content) {
    Line line;
    content = Trim(content);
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

// Whether the line can be a section header: its first character after blanks is "[". Most lines
// of a file are not, and need no further look while a section is being searched for.
bool MayBeSection(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    return i < line.size() && line[i] == '[';
}

// The line's end bytes: LF, CR LF, CR, or none at the end of the file.
std::size_t LineEndSize(std::string_view line) {
    if (line.size() >= 2 && line[line.size() - 2] == '\r' && line.back() == '\n')
        return 2;
    return !line.empty() && IsLineEnd(line.back()) ? 1 : 0;
}

// Cuts the pieces of a file into lines, each handed over whole with its line end: it ends at
// an LF, a CR LF or a CR alone, the last one at the end of the file. Only a line that spans
// pieces is copied.
// `take(line)` returns false to stop: the rest of the bytes are then no longer cut into lines.
template <class Take> class LineSplitter {
public:
    explicit LineSplitter(Take take) : take_(std::move(take)) {}

    // The bytes of `piece` after the line at which `take` stopped; empty while it goes on.
    std::string_view Feed(std::string_view piece) {
        if (stopped_ || piece.empty())
            return piece;
        nextLf_.NewPiece();
        nextCr_.NewPiece();
        std::size_t at = 0;
        if (!carry_.empty()) {
            // A carried CR is a line end waiting to see whether an LF follows.
            std::size_t end;
            if (carry_.back() == '\r') {
                end = piece.front() == '\n' ? 1 : 0;
            } else if (const std::size_t e = FindEnd(piece, 0); e == std::string_view::npos) {
                carry_.append(piece);
                return {};
            } else {
                end = e;
            }
            carry_.append(piece.substr(0, end));
            at = end;
            const bool go = take_(carry_);
            carry_.clear();
            if (!go)
                return Stop(piece.substr(at));
        }
        while (at < piece.size()) {
            const std::size_t end = FindEnd(piece, at);
            if (end == std::string_view::npos) {
                carry_.assign(piece.substr(at));
                return {};
            }
            const std::string_view line = piece.substr(at, end - at);
            at = end;
            if (!take_(line))
                return Stop(piece.substr(at));
        }
        return {};
    }

    bool Stopped() const { return stopped_; }

    // The end of the file: a line without a line end, or one ending in a CR, is the last.
    void Finish() {
        if (!stopped_ && !carry_.empty())
            take_(carry_);
        carry_.clear();
    }

private:
    // Where the line starting at `from` ends (after its line end); npos when the piece ends
    // first, or ends in a CR that an LF of the next piece may complete.
    std::size_t FindEnd(std::string_view piece, std::size_t from) {
        // Most lines are short: a plain look at their bytes is quickest. A long one is left to
        // memchr.
        std::size_t i = from;
        const std::size_t near = std::min(piece.size(), from + 64);
        // CR and LF are below every printable byte: one comparison passes those.
        while (i < near && (static_cast<unsigned char>(piece[i]) > '\r' || !IsLineEnd(piece[i])))
            ++i;
        if (i == near && near < piece.size())
            i = FarEnd(piece, i);
        else if (i == piece.size())
            i = std::string_view::npos;
        if (i == std::string_view::npos)
            return i;
        if (piece[i] == '\n')
            return i + 1;
        if (i + 1 == piece.size())
            return std::string_view::npos;
        return piece[i + 1] == '\n' ? i + 2 : i + 1;
    }

    std::string_view Stop(std::string_view rest) {
        stopped_ = true;
        return rest;
    }

    [[gnu::noinline]] std::size_t FarEnd(std::string_view piece, std::size_t from) {
        return std::min(nextLf_.From(piece, from), nextCr_.From(piece, from));
    }

    // The next place of one byte in the piece at hand, kept until the search passes it: memchr
    // looks at each byte of a piece at most once however short or long its lines are.
    class NextOf {
    public:
        explicit NextOf(char c) : c_(c) {}
        void NewPiece() { known_ = false; }
        std::size_t From(std::string_view piece, std::size_t from) {
            if (!known_ || (at_ != std::string_view::npos && at_ < from)) {
                const void* found = std::memchr(piece.data() + from, c_, piece.size() - from);
                at_ = found
                          ? static_cast<std::size_t>(static_cast<const char*>(found) - piece.data())
                          : std::string_view::npos;
                known_ = true;
            }
            return at_;
        }

    private:
        char c_;
        std::size_t at_ = 0;
        bool known_ = false;
    };

    Take take_;
    std::string carry_;
    bool stopped_ = false;
    NextOf nextLf_{'\n'};
    NextOf nextCr_{'\r'};
};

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

void CreateParentFolder(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (parent.empty())
        return;
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    if (ec)
        throw EInOutError(ec.value());
}

// Hands the file's pieces to `take`; a file that does not exist has none. Other failures are
// thrown, so a file that cannot be read is never replaced.
void ReadExistingFile(const std::string& path, const std::function<bool(std::string_view)>& take) {
    try {
        ReadFileInPieces(path, take);
    } catch (const EInOutError& e) {
        if (e.Code() != ENOENT)
            throw;
    }
}

// The write of one key, line by line. Lines before the first matching section go out as they
// are. In that section, the lines after its header or after its latest key line wait in
// `pending_` until it is known whether another key line comes (they stay after the added key)
// or the section ends.
class KeyWriter {
public:
    KeyWriter(std::string_view section, std::string_view key, std::string value,
              AtomicFileWriter& out)
        : section_(section), key_(key), value_(std::move(value)), out_(out) {}

    // false once the key is in: the rest of the file goes out unchanged.
    bool Take(std::string_view line) {
        if (state_ == State::BeforeSection && !MayBeSection(line)) {
            Put(line);
            return true;
        }
        const std::size_t endSize = LineEndSize(line);
        const Line parsed = ParseLine(line.substr(0, line.size() - endSize));
        if (state_ == State::BeforeSection) {
            Put(line);
            if (parsed.kind == LineKind::Section && SameName(parsed.name, section_))
                state_ = State::InSection;
            return true;
        }
        if (parsed.kind == LineKind::Section) { // the section ends without the key
            AddKey();
            Put(line);
            return false;
        }
        if (parsed.kind == LineKind::Key && SameName(parsed.name, key_)) {
            PutPending();
            out_.Write(parsed.name);
            out_.Write("=");
            out_.Write(value_);
            out_.Write(line.substr(line.size() - endSize));
            state_ = State::Done;
            return false;
        }
        if (parsed.kind == LineKind::Key) {
            PutPending();
            Put(line);
        } else {
            pending_.append(line);
        }
        return true;
    }

    void Finish() {
        if (state_ == State::InSection) {
            AddKey();
        } else if (state_ == State::BeforeSection) {
            if (!lastEnded_)
                out_.Write("\n");
            out_.Write("[");
            out_.Write(section_);
            out_.Write("]\n");
            PutKeyLine();
        }
    }

private:
    enum class State { BeforeSection, InSection, Done };

    void Put(std::string_view line) {
        out_.Write(line);
        lastEnded_ = !line.empty() && IsLineEnd(line.back());
    }
    void PutPending() {
        if (pending_.empty())
            return;
        Put(pending_);
        pending_.clear();
    }
    void PutKeyLine() {
        out_.Write(key_);
        out_.Write("=");
        out_.Write(value_);
        out_.Write("\n");
    }
    // After the section's last key line (or its header), before the lines that follow it.
    void AddKey() {
        if (!lastEnded_) // the last line of the file, with no line end
            out_.Write("\n");
        PutKeyLine();
        out_.Write(pending_);
        pending_.clear();
        state_ = State::Done;
    }

    std::string_view section_;
    std::string_view key_;
    std::string value_;
    AtomicFileWriter& out_;
    State state_ = State::BeforeSection;
    std::string pending_;
    bool lastEnded_ = true; // an empty file needs no line end before a new section
};

} // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t size,
                                    const std::string& path) {
    const std::size_t room = size == 0 ? 0 : size - 1;
    std::string value(defaultValue.substr(0, room));
    bool inSection = false;
    LineSplitter lines([&](std::string_view text) {
        if (!inSection && !MayBeSection(text))
            return true;
        const Line line = ParseLine(text.substr(0, text.size() - LineEndSize(text)));
        if (!inSection) {
            inSection = line.kind == LineKind::Section && SameName(line.name, section);
            return true;
        }
        if (line.kind == LineKind::Section)
            return false; // the first matching section has no such key: the default
        if (line.kind != LineKind::Key || !SameName(line.name, key))
            return true;
        // The value is a C string to the classic functions: a NUL byte ends it.
        const std::string_view found = line.value.substr(0, line.value.find('\0'));
        value.assign(found.substr(0, room));
        return false;
    });
    try {
        ReadFileInPieces(path, [&](std::string_view piece) {
            lines.Feed(piece);
            return !lines.Stopped();
        });
    } catch (const EInOutError&) {
        return std::string(defaultValue.substr(0, room));
    }
    lines.Finish();
    return value;
}

void WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::string& path) {
    CheckName(section, true);
    CheckName(key, false);
    if (HasLineBreakOrNul(value))
        throw EInOutError(InvalidNumericInput);

    CreateParentFolder(path);
    AtomicFileWriter out(path);
    KeyWriter writer(section, key, EncodeValue(value.substr(0, MaxProfileValue)), out);
    LineSplitter lines([&](std::string_view line) { return writer.Take(line); });
    ReadExistingFile(out.Target(), [&](std::string_view piece) {
        out.Write(lines.Feed(piece)); // what follows the key's line, as it is
        return true;
    });
    lines.Finish();
    writer.Finish();
    out.Commit();
}

} // namespace tolvane
