#include "jobs/catalog_search.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <utility>

#include "model/catalog.h"
#include "model/catalog_record.h"
#include "model/checksum_list.h"
#include "platform/bounded_read.h"
#include "platform/directories.h"
#include "platform/io_error.h"
#include "platform/work_threads.h"

namespace tolvane {

namespace {

constexpr std::string_view RecordSuffix = ".txt";
// As the catalog bounds a record: far beyond a disc of 1,000,000 files with long paths.
constexpr std::size_t RecordBound = std::size_t{1} << 30;
// Records read or searched at once.
constexpr std::size_t Readers = 8;

// The letters beyond ASCII that fold into it, in UTF-8: U+017F (long s) and U+212A (Kelvin).
constexpr std::string_view FoldingIntoAscii[] = {"\xC5\xBF", "\xE2\x84\xAA"};

char LowerAscii(char c) {
    return static_cast<unsigned char>(c - 'A') < 26 ? static_cast<char>(c + ('a' - 'A')) : c;
}

// `from` folded to ASCII lower case into `to`. Every byte of a record goes through here for each
// search, so eight bytes are folded at once: the compiler does not vectorize the plain loop.
void FoldAscii(std::string_view from, std::string& to) {
    to.resize(from.size());
    constexpr std::uint64_t Ones = 0x0101010101010101ULL;
    constexpr std::uint64_t HighBits = 0x80 * Ones;
    std::size_t k = 0;
    for (; k + 8 <= from.size(); k += 8) {
        std::uint64_t word;
        std::memcpy(&word, from.data() + k, 8);
        // Each byte's low seven bits plus an offset carry into its high bit from 'A' on, and
        // from beyond 'Z' on; bytes beyond ASCII are left as they are.
        const std::uint64_t low = word & ~HighBits;
        const std::uint64_t fromA = low + (0x80 - 'A') * Ones;
        const std::uint64_t beyondZ = low + (0x80 - 'Z' - 1) * Ones;
        const std::uint64_t upper = fromA & ~beyondZ & ~word & HighBits;
        word |= upper >> 2; // 0x80 >> 2 is the bit that makes a capital small
        std::memcpy(to.data() + k, &word, 8);
    }
    for (; k < from.size(); ++k)
        to[k] = LowerAscii(from[k]);
}

// Which bytes are digits of a checksum: 0-9, a-f.
constexpr std::array<bool, 256> HexDigits = [] {
    std::array<bool, 256> digits{};
    for (const char c : std::string_view("0123456789abcdef"))
        digits[static_cast<unsigned char>(c)] = true;
    return digits;
}();

bool ValidSha256(std::string_view sha) {
    if (sha.empty())
        return true;
    // Every line of every record is checked: all 64 bytes are looked up, without a branch each.
    bool valid = sha.size() == Sha256HexLength;
    for (const char c : sha)
        valid &= HexDigits[static_cast<unsigned char>(c)];
    return valid;
}

bool HighBytes(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool HoldsLetterFoldingIntoAscii(std::string_view text) {
    return std::any_of(
        std::begin(FoldingIntoAscii), std::end(FoldingIntoAscii),
        [text](std::string_view letter) { return text.find(letter) != std::string_view::npos; });
}

bool ContainsAsciiFolded(std::string_view text, std::string_view lowerNeedle) {
    return std::search(text.begin(), text.end(), lowerNeedle.begin(), lowerNeedle.end(),
                       [](char a, char b) { return LowerAscii(a) == b; }) != text.end();
}

// A file line's parts, as ParseCatalogRecord reads them: the path up to the tab before the size,
// read from the right, so that a path may hold a tab.
struct FileLine {
    std::string_view Path; // escaped
    std::string_view Size;
    std::string_view Sha256;
};

// The place of the last tab in line[0, end), or npos.
std::size_t LastTab(std::string_view line, std::size_t end) {
    const void* tab = ::memrchr(line.data(), '\t', end);
    return tab == nullptr ? std::string_view::npos
                          : static_cast<std::size_t>(static_cast<const char*>(tab) - line.data());
}

std::optional<FileLine> SplitFileLine(std::string_view line) {
    const std::size_t shaTab = LastTab(line, line.size());
    if (shaTab == std::string_view::npos || shaTab == 0)
        return std::nullopt;
    const std::size_t sizeTab = LastTab(line, shaTab);
    if (sizeTab == std::string_view::npos)
        return std::nullopt;
    return FileLine{line.substr(0, sizeTab), line.substr(sizeTab + 1, shaTab - sizeTab - 1),
                    line.substr(shaTab + 1)};
}

std::optional<std::uint64_t> SizeOf(std::string_view text) {
    std::uint64_t size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return size;
}

// Whether `line` is a file line that ParseCatalogRecord takes, checked without making its
// strings (which every line of every record would cost).
bool ValidFileLine(std::string_view line) {
    const std::optional<FileLine> parts = SplitFileLine(line);
    if (!parts || parts->Path.empty() || !SizeOf(parts->Size))
        return false;
    if (!ValidSha256(parts->Sha256))
        return false;
    for (std::size_t k = parts->Path.find('\\'); k != std::string_view::npos;
         k = parts->Path.find('\\', k + 2)) {
        if (k + 1 == parts->Path.size() || std::strchr("\\nr", parts->Path[k + 1]) == nullptr)
            return false;
    }
    return true;
}

// Runs `each(line)` for each line of `text`, the last one without its line feed too.
template <class Each> bool EveryLine(std::string_view text, const Each& each) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (!each(text.substr(0, end)))
            return false;
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return true;
}

struct RecordSearch {
    const CatalogText& Record;
    const CatalogQuery& Query;
    std::string& Lower; // room for the record's file lines folded to ASCII lower case
    std::size_t Most;
    std::size_t Count = 0;
    std::vector<std::string_view> Lines; // the first Most lines found, in Record.Bytes

    // The line if its path holds the text.
    void Check(std::string_view line) {
        const std::optional<FileLine> parts = SplitFileLine(line);
        if (!parts)
            return;
        const bool escaped = parts->Path.find('\\') != std::string_view::npos;
        const std::optional<std::string> unescaped =
            escaped ? UnescapeChecksumPath(parts->Path) : std::nullopt;
        if (!Query.Matches(unescaped ? std::string_view(*unescaped) : parts->Path))
            return;
        if (Count++ < Most)
            Lines.push_back(line);
    }

    // Every line whose bytes, folded to ASCII lower case, hold the needle: `lower` is the file
    // lines so folded.
    void CheckNeedleLines(std::string_view files, std::string_view lower) {
        const std::string_view needle = Query.RecordNeedle();
        std::size_t from = 0;
        while (from < lower.size()) {
            // glibc's memmem: a search over 19 MB of records took 24 ms with it, 28 ms with
            // std::search and a Boyer-Moore-Horspool searcher.
            const void* hit =
                ::memmem(lower.data() + from, lower.size() - from, needle.data(), needle.size());
            if (hit == nullptr)
                break;
            const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - lower.data());
            const std::size_t before = lower.rfind('\n', at);
            const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
            const std::size_t end = std::min(lower.find('\n', at), lower.size());
            Check(files.substr(start, end - start));
            from = end + 1;
        }
    }

    void Run() {
        const std::string_view files = std::string_view(Record.Bytes).substr(Record.FilesStart);
        if (!Query.RecordNeedle().empty() && !HoldsLetterFoldingIntoAscii(files)) {
            FoldAscii(files, Lower);
            CheckNeedleLines(files, Lower);
            return;
        }
        // A text beyond ASCII is found in paths beyond ASCII only.
        EveryLine(files, [this](std::string_view line) {
            if (Query.Ascii() || HighBytes(line))
                Check(line);
            return true;
        });
    }
};

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::vector<std::string> RecordFiles(const std::string& folder) {
    std::vector<std::string> files;
    for (const std::string& name : ListRegularFiles(folder))
        if (EndsWith(name, RecordSuffix))
            files.push_back(JoinPath(folder, name));
    std::sort(files.begin(), files.end());
    return files;
}

// Runs `each(k, room)` for k from 0 below `count`, each k once, on up to Readers threads; `room`
// is a string of the thread's own that each run may use as it likes.
void ForEachOnThreads(std::size_t count,
                      const std::function<void(std::size_t, std::string&)>& each) {
    std::atomic<std::size_t> next{0};
    RunOnThreads(std::min(Readers, count), [&] {
        std::string room;
        for (std::size_t k = next++; k < count; k = next++)
            each(k, room);
    });
}

// The lines of `record` that hold the text, the first `most` of them (a few bytes each: a search
// of the whole catalog for one letter holds no string for each file found).
std::vector<std::string_view> FindInRecord(const CatalogText& record, const CatalogQuery& query,
                                           std::string& room, std::size_t most = SIZE_MAX,
                                           std::size_t* count = nullptr) {
    RecordSearch search{record, query, room, most, 0, {}};
    search.Run();
    if (count != nullptr)
        *count = search.Count;
    return std::move(search.Lines);
}

// The file of the line `line` of `record`, a line found and so a file line.
CatalogMatch MatchOf(const CatalogText& record, std::string_view line) {
    const std::optional<FileLine> parts = SplitFileLine(line);
    return {record.Disc, record.Date, std::string(parts->Path), SizeOf(parts->Size).value_or(0)};
}

void AppendMatches(const CatalogText& record, const std::vector<std::string_view>& lines,
                   std::vector<CatalogMatch>& matches) {
    for (const std::string_view line : lines)
        matches.push_back(MatchOf(record, line));
}

} // namespace

CatalogQuery::CatalogQuery(const QString& text) : text_(text) {
    const QString folded = text.toCaseFolded();
    std::string run;
    for (const QChar c : folded) {
        if (c.unicode() < 0x80) {
            run += static_cast<char>(c.unicode());
            continue;
        }
        ascii_ = false;
        if (run.size() > needle_.size())
            needle_ = run;
        run.clear();
    }
    if (run.size() > needle_.size())
        needle_ = run;
    recordNeedle_ = EscapeChecksumPath(needle_).Text;
}

bool CatalogQuery::Matches(std::string_view path) const {
    if (ascii_ && !HoldsLetterFoldingIntoAscii(path))
        return ContainsAsciiFolded(path, needle_);
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()))
        .contains(text_, Qt::CaseInsensitive);
}

std::optional<CatalogText> ReadCatalogText(const std::string& path) {
    CatalogText text;
    text.File = path;
    try {
        FileHead head = ReadFileHead(path, RecordBound);
        if (!head.Whole)
            return std::nullopt;
        text.Bytes = std::move(head.Bytes);
    } catch (const EInOutError&) {
        return std::nullopt;
    }
    // The header ends at the first empty line.
    const std::string_view bytes = text.Bytes;
    const std::size_t blank = bytes.starts_with('\n') ? 0 : bytes.find("\n\n");
    if (blank == std::string_view::npos)
        return std::nullopt;
    text.FilesStart = bytes.starts_with('\n') ? 1 : blank + 2;
    const std::optional<CatalogRecord> header =
        ParseCatalogRecord(bytes.substr(0, text.FilesStart));
    if (!header || !EveryLine(bytes.substr(text.FilesStart), ValidFileLine))
        return std::nullopt;
    text.Disc = EscapeChecksumPath(header->Disc).Text;
    text.Date = EscapeChecksumPath(header->Date).Text;
    return text;
}

CatalogTexts ReadCatalogTexts(const std::string& folder) {
    const std::vector<std::string> files = RecordFiles(folder);
    std::vector<std::optional<CatalogText>> read(files.size());
    ForEachOnThreads(files.size(),
                     [&](std::size_t k, std::string&) { read[k] = ReadCatalogText(files[k]); });
    CatalogTexts texts;
    for (std::size_t k = 0; k < files.size(); ++k) {
        if (read[k])
            texts.Records.push_back(std::move(*read[k]));
        else
            texts.Unreadable.push_back(files[k]);
    }
    return texts;
}

std::vector<CatalogMatch> FindInCatalogText(const CatalogText& record, const CatalogQuery& query,
                                            std::size_t most, std::size_t* count) {
    std::string room;
    std::vector<CatalogMatch> matches;
    AppendMatches(record, FindInRecord(record, query, room, most, count), matches);
    return matches;
}

CatalogFinding FindInCatalog(const std::string& folder, const CatalogQuery& query) {
    const std::vector<std::string> files = RecordFiles(folder);
    std::vector<std::optional<std::vector<CatalogMatch>>> found(files.size());
    ForEachOnThreads(files.size(), [&](std::size_t k, std::string& room) {
        if (const std::optional<CatalogText> text = ReadCatalogText(files[k])) {
            found[k].emplace();
            AppendMatches(*text, FindInRecord(*text, query, room), *found[k]);
        }
    });
    CatalogFinding finding;
    for (std::size_t k = 0; k < files.size(); ++k) {
        if (!found[k]) {
            finding.Unreadable.push_back(files[k]);
            continue;
        }
        finding.Count += found[k]->size();
        std::move(found[k]->begin(), found[k]->end(), std::back_inserter(finding.Matches));
    }
    return finding;
}

std::optional<CatalogFinding> FindInCatalogTexts(const CatalogTexts& texts,
                                                 const CatalogQuery& query, std::size_t most,
                                                 const Interruption& interrupted) {
    const std::size_t records = texts.Records.size();
    std::vector<std::vector<std::string_view>> found(records);
    std::vector<std::size_t> counts(records, 0);
    std::atomic<bool> givenUp{false};
    ForEachOnThreads(records, [&](std::size_t k, std::string& room) {
        if (givenUp || (interrupted && interrupted())) {
            givenUp = true;
            return;
        }
        found[k] = FindInRecord(texts.Records[k], query, room, most, &counts[k]);
    });
    if (givenUp)
        return std::nullopt;
    CatalogFinding finding;
    finding.Unreadable = texts.Unreadable;
    for (std::size_t k = 0; k < records; ++k) {
        finding.Count += counts[k];
        const std::size_t room = most - finding.Matches.size();
        if (found[k].size() > room)
            found[k].resize(room);
        AppendMatches(texts.Records[k], found[k], finding.Matches);
    }
    return finding;
}

} // namespace tolvane
