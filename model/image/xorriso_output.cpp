#include "model/image/xorriso_output.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "platform/directories.h"
#include "platform/folder_search.h"
#include "platform/local_time.h"

namespace tolvane {

namespace {

constexpr std::string_view Blanks = " \t";

std::string_view TrimFront(std::string_view s) {
    const std::size_t at = s.find_first_not_of(Blanks);
    return at == std::string_view::npos ? std::string_view() : s.substr(at);
}

std::string_view Trimmed(std::string_view s) {
    s = TrimFront(s);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Splits off the next blank-separated word of `rest`.
std::string_view NextWord(std::string_view& rest) {
    rest = TrimFront(rest);
    const std::size_t end = std::min(rest.find_first_of(Blanks), rest.size());
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

std::optional<double> Decimal(std::string_view s) {
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<Figure> Whole(std::string_view s) {
    Figure value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty() || value < 0)
        return std::nullopt;
    return value;
}

std::optional<int> Small(std::string_view s) {
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
        return std::nullopt;
    return value;
}

// "Sat Dec 26 08:03:24 2026", as ctime() writes it.
std::optional<CivilTime> ParseCivilTime(std::string_view text) {
    static constexpr std::array<std::string_view, 12> Months = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::string_view rest = text;
    NextWord(rest); // the day of the week
    const std::string_view month = NextWord(rest);
    const std::string_view day = NextWord(rest);
    const std::string_view clock = NextWord(rest);
    const std::string_view year = NextWord(rest);
    if (!Trimmed(rest).empty() || clock.size() != 8 || clock[2] != ':' || clock[5] != ':')
        return std::nullopt;
    CivilTime t;
    const auto m = std::find(Months.begin(), Months.end(), month);
    const auto d = Small(day), y = Small(year);
    const auto h = Small(clock.substr(0, 2)), mi = Small(clock.substr(3, 2)),
               s = Small(clock.substr(6, 2));
    if (m == Months.end() || !d || !y || !h || !mi || !s)
        return std::nullopt;
    t.Month = static_cast<int>(m - Months.begin()) + 1;
    t.Day = *d;
    t.Year = *y;
    t.Hour = *h;
    t.Minute = *mi;
    t.Second = *s;
    return t;
}

std::optional<double> Percentage(std::string_view word) {
    if (!word.ends_with('%'))
        return std::nullopt;
    const auto p = Decimal(word.substr(0, word.size() - 1));
    if (!p || *p < 0 || *p > 100)
        return std::nullopt;
    return p;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Lines of a tool's messages that only tell what it does.
bool IsNote(std::string_view line) {
    line = TrimFront(line);
    for (const std::string_view note :
         {"I: ", "Warning: -follow-links", "Using ", "xorriso : UPDATE", "xorriso : NOTE",
          "Drive current", "Drive access", "Drive type", "Media ", "Added ", "libisofs: NOTE",
          "libburn : NOTE", "libisofs: UPDATE"})
        if (line.starts_with(note))
            return true;
    return line.empty() || ParseToolProgress(line) ||
           line.find("RockRidge filesystem manipulator") != std::string_view::npos;
}

// A word of shell quoting as xorriso prints paths: '...' pieces, "..." pieces, bare characters.
std::optional<std::string> Unquote(std::string_view word) {
    std::string plain;
    for (std::size_t i = 0; i < word.size();) {
        const char c = word[i];
        if (c == '\'' || c == '"') {
            const std::size_t close = word.find(c, i + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            plain.append(word.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            plain += c;
            ++i;
        }
    }
    return plain;
}

// An absolute image path as xorriso quotes it, without its leading "/".
std::optional<std::string> ImagePath(std::string_view quoted) {
    auto path = Unquote(Trimmed(quoted));
    if (!path || !path->starts_with('/'))
        return std::nullopt;
    return path->substr(1);
}

// Nanoseconds since the epoch as whole seconds, rounded down.
std::int64_t WholeSeconds(std::int64_t ns) {
    constexpr std::int64_t second = 1'000'000'000;
    return ns / second - (ns % second < 0 ? 1 : 0);
}

ListedStamp PlannedStamp(const ImageFile& f) {
    const LocalTime t = LocalTimeOf(WholeSeconds(f.ModifiedNs));
    return {f.Owner, f.Group, f.Mode & 07777, {t.Year, t.Month, t.Day, t.Hour, t.Minute}};
}

void CollectPlanned(std::vector<ListedEntry>& entries, std::vector<PlannedFile>* files,
                    const ImageDir& dir, const std::string& prefix, const std::string& source) {
    for (const ImageFile& f : dir.Files) {
        if (files)
            files->push_back({prefix + f.Name, JoinPath(source, f.Name), f.Size, f.Device, f.Inode,
                              f.ModifiedNs, f.Owner, f.Group, f.Mode});
        else
            entries.push_back({prefix + f.Name, false, f.Size, PlannedStamp(f)});
    }
    for (const ImageDir& d : dir.Dirs) {
        if (!files)
            entries.push_back({prefix + d.Name, true, 0, {}});
        CollectPlanned(entries, files, d, prefix + d.Name + "/",
                       d.Source.empty() ? JoinPath(source, d.Name) : d.Source);
    }
}

// The value after "Label :" in one of xorriso's report lines, when the line has that label.
std::optional<std::string_view> Labelled(std::string_view line, std::string_view label) {
    if (!line.starts_with(label))
        return std::nullopt;
    std::string_view rest = TrimFront(line.substr(label.size()));
    if (!rest.starts_with(':'))
        return std::nullopt;
    return Trimmed(rest.substr(1));
}

// The fields of a line parted by ",", the last one holding the rest of the line.
std::vector<std::string_view> Fields(std::string_view line, std::size_t count) {
    std::vector<std::string_view> fields;
    while (fields.size() + 1 < count) {
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos)
            break;
        fields.push_back(Trimmed(line.substr(0, comma)));
        line.remove_prefix(comma + 1);
    }
    fields.push_back(Trimmed(line));
    return fields;
}

// The permission bits of an ls mode ("-rwsr-x--T"), its first character the type.
std::optional<std::uint32_t> Permissions(std::string_view mode) {
    if (mode.size() != 10)
        return std::nullopt;
    std::uint32_t bits = 0;
    for (int who = 0; who < 3; ++who) {
        const std::string_view rwx = mode.substr(1 + 3 * static_cast<std::size_t>(who), 3);
        const int shift = 6 - 3 * who;
        const std::uint32_t special = 04000u >> who; // set-user-ID, set-group-ID, sticky
        if (rwx[0] != 'r' && rwx[0] != '-')
            return std::nullopt;
        if (rwx[1] != 'w' && rwx[1] != '-')
            return std::nullopt;
        bits |= (rwx[0] == 'r' ? 4u : 0u) << shift;
        bits |= (rwx[1] == 'w' ? 2u : 0u) << shift;
        const char x = rwx[2];
        const char set = who == 2 ? 't' : 's';
        const char setOnly = who == 2 ? 'T' : 'S';
        if (x == 'x' || x == set)
            bits |= 1u << shift;
        else if (x != '-' && x != setOnly)
            return std::nullopt;
        if (x == set || x == setOnly)
            bits |= special;
    }
    return bits;
}

// "Dec 26 08:03" or, far from now, "Dec  6  2025", as ls -l shows a time.
std::optional<ListedTime> ParseListedTime(std::string_view month, std::string_view day,
                                          std::string_view clockOrYear) {
    static constexpr std::array<std::string_view, 12> Months = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto m = std::find(Months.begin(), Months.end(), month);
    const auto d = Small(day);
    if (m == Months.end() || !d || *d < 1 || *d > 31)
        return std::nullopt;
    ListedTime t;
    t.Month = static_cast<int>(m - Months.begin()) + 1;
    t.Day = *d;
    if (clockOrYear.size() == 5 && clockOrYear[2] == ':') {
        const auto h = Small(clockOrYear.substr(0, 2)), mi = Small(clockOrYear.substr(3, 2));
        if (!h || !mi || *h < 0 || *h > 23 || *mi < 0 || *mi > 59)
            return std::nullopt;
        t.Hour = *h;
        t.Minute = *mi;
    } else {
        const auto y = Small(clockOrYear);
        if (!y || *y <= 0)
            return std::nullopt;
        t.Year = *y;
    }
    return t;
}

std::optional<std::uint32_t> Id(std::string_view s) {
    const auto n = Whole(s);
    if (!n || *n > 0xFFFFFFFF)
        return std::nullopt;
    return static_cast<std::uint32_t>(*n);
}

std::optional<Figure> SectorCount(std::string_view word) {
    if (!word.ends_with('s'))
        return std::nullopt;
    return Whole(word.substr(0, word.size() - 1));
}

} // namespace

std::optional<ToolProgress> ParseToolProgress(std::string_view line) {
    std::string_view rest = TrimFront(line);
    if (rest.starts_with("xorriso : UPDATE :"))
        rest = TrimFront(rest.substr(std::string_view("xorriso : UPDATE :").size()));
    if (rest.starts_with("Writing:")) {
        rest.remove_prefix(std::string_view("Writing:").size());
        const std::string_view done = NextWord(rest);
        if (!SectorCount(done))
            return std::nullopt;
        const auto p = Percentage(NextWord(rest));
        if (!p)
            return std::nullopt;
        return ToolProgress{*p, std::nullopt};
    }
    const auto p = Percentage(NextWord(rest));
    if (!p)
        return std::nullopt;
    rest = Trimmed(rest);
    if (rest == "done")
        return ToolProgress{*p, std::nullopt};
    constexpr std::string_view Estimate = "done, estimate finish ";
    if (!rest.starts_with(Estimate))
        return std::nullopt;
    const auto finish = ParseCivilTime(rest.substr(Estimate.size()));
    if (!finish)
        return std::nullopt;
    return ToolProgress{*p, finish};
}

std::optional<std::int64_t> SecondsLeftAtPace(double percent, double elapsedSeconds) {
    if (!(percent > 0) || percent > 100 || !(elapsedSeconds >= 0))
        return std::nullopt;
    return static_cast<std::int64_t>(std::llround(elapsedSeconds * (100 - percent) / percent));
}

std::string ToolComplaint(std::string_view errors) {
    std::vector<std::string_view> serious, others;
    for (const std::string_view line : SplitLines(errors)) {
        if (IsNote(line))
            continue;
        if (line.find(": FAILURE :") != std::string_view::npos ||
            line.find(": SORRY :") != std::string_view::npos ||
            line.find(": FATAL :") != std::string_view::npos)
            serious.push_back(Trimmed(line));
        others.push_back(Trimmed(line));
    }
    const std::vector<std::string_view>& chosen = serious.empty() ? others : serious;
    constexpr std::size_t Most = 4;
    std::string text;
    for (std::size_t i = chosen.size() > Most ? chosen.size() - Most : 0; i < chosen.size(); ++i) {
        if (!text.empty())
            text += '\n';
        text += chosen[i];
    }
    return text;
}

std::optional<std::vector<ListedEntry>> ParseLsdlListing(std::string_view text) {
    std::vector<ListedEntry> entries;
    for (const std::string_view line : SplitLines(text)) {
        if (Trimmed(line).empty())
            continue;
        // "-rw-r--r--    1 0        0               5 Dec 22 06:00 '/a/NAME'"
        std::string_view rest = line;
        const std::string_view mode = NextWord(rest);
        NextWord(rest); // the link count
        const auto owner = Id(NextWord(rest));
        const auto group = Id(NextWord(rest));
        const auto size = Whole(NextWord(rest));
        const std::string_view month = NextWord(rest), day = NextWord(rest),
                               clockOrYear = NextWord(rest);
        const auto permissions = Permissions(mode);
        const auto time = ParseListedTime(month, day, clockOrYear);
        if (!permissions || !owner || !group || !size || !time || !rest.starts_with(' '))
            return std::nullopt;
        const auto path = ImagePath(rest.substr(1));
        if (!path)
            return std::nullopt;
        if (path->empty())
            continue; // the root
        if (mode.front() == 'd')
            entries.push_back({*path, true, 0, {}});
        else
            entries.push_back({*path, false, *size, {*owner, *group, *permissions, *time}});
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::vector<ListedEntry> PlannedEntries(const ImageTree& tree) {
    std::vector<ListedEntry> entries;
    CollectPlanned(entries, nullptr, tree.Root, "", tree.Base);
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool SameStamp(const ListedStamp& listed, const ListedStamp& planned) {
    const ListedTime &l = listed.Modified, &p = planned.Modified;
    if (listed.Owner != planned.Owner || listed.Group != planned.Group ||
        listed.Permissions != planned.Permissions || l.Month != p.Month || l.Day != p.Day)
        return false;
    return l.Year != 0 ? l.Year == p.Year : l.Hour == p.Hour && l.Minute == p.Minute;
}

std::optional<ListingMismatch> CompareListing(const std::vector<ListedEntry>& planned,
                                              const std::vector<ListedEntry>& image) {
    auto p = planned.begin();
    auto i = image.begin();
    while (p != planned.end() || i != image.end()) {
        if (i == image.end() || (p != planned.end() && p->Path < i->Path))
            return ListingMismatch{ListingMismatch::Missing, p->Path, 0, p->Size};
        if (p == planned.end() || i->Path < p->Path)
            return ListingMismatch{ListingMismatch::Unplanned, i->Path, i->Size, 0};
        if (p->Dir != i->Dir)
            return ListingMismatch{ListingMismatch::WrongKind, p->Path, i->Size, p->Size};
        if (p->Size != i->Size)
            return ListingMismatch{ListingMismatch::WrongSize, p->Path, i->Size, p->Size};
        if (!p->Dir && !SameStamp(i->Stamp, p->Stamp))
            return ListingMismatch{ListingMismatch::OtherFile, p->Path, i->Size, p->Size};
        ++p;
        ++i;
    }
    return std::nullopt;
}

std::optional<std::vector<ImageFileData>> ParseReportLba(std::string_view text) {
    constexpr std::string_view Label = "File data lba:";
    std::vector<ImageFileData> files;
    for (const std::string_view line : SplitLines(text)) {
        if (Trimmed(line).empty() || line.starts_with("Report layout:"))
            continue;
        if (!line.starts_with(Label))
            return std::nullopt;
        // "File data lba:  0 ,       35 ,    19532 , 40000000 , '/a/f1'"
        const std::vector<std::string_view> f = Fields(line.substr(Label.size()), 5);
        if (f.size() != 5)
            return std::nullopt;
        const auto index = Whole(f[0]), start = Whole(f[1]), blocks = Whole(f[2]),
                   size = Whole(f[3]);
        const auto path = ImagePath(f[4]);
        if (!index || !start || !blocks || !size || !path)
            return std::nullopt;
        if (*index == 0) {
            files.push_back({*path, *size, {}});
        } else if (files.empty() || files.back().Path != *path ||
                   static_cast<Figure>(files.back().Extents.size()) != *index) {
            return std::nullopt;
        }
        files.back().Extents.push_back({*start, *blocks});
    }
    std::stable_sort(
        files.begin(), files.end(),
        [](const ImageFileData& a, const ImageFileData& b) { return a.Path < b.Path; });
    return files;
}

std::vector<PlannedFile> PlannedFiles(const ImageTree& tree) {
    std::vector<ListedEntry> entries;
    std::vector<PlannedFile> files;
    CollectPlanned(entries, &files, tree.Root, "", tree.Base);
    std::sort(files.begin(), files.end(),
              [](const PlannedFile& a, const PlannedFile& b) { return a.Path < b.Path; });
    return files;
}

std::optional<std::string> FirstChangedSource(const std::vector<PlannedFile>& planned) {
    FolderEntry now;
    for (const PlannedFile& p : planned) {
        if (!ReadFileFacts(p.Source, now) || now.Device != p.Device || now.Inode != p.Inode ||
            now.Size != p.Size || now.ModifiedNs != p.ModifiedNs || now.Owner != p.Owner ||
            now.Group != p.Group || now.Mode != p.Mode)
            return p.Path;
    }
    return std::nullopt;
}

std::optional<std::vector<StoredFile>> StoredFilesFor(const std::vector<PlannedFile>& planned,
                                                      const std::vector<ImageFileData>& image) {
    std::vector<StoredFile> stored;
    stored.reserve(planned.size());
    auto data = image.begin();
    for (const PlannedFile& p : planned) {
        while (data != image.end() && data->Path < p.Path)
            ++data;
        StoredFile f{p.Path, p.Source, p.Size, {}, p.Device, p.Inode};
        if (data != image.end() && data->Path == p.Path) {
            for (const ImageExtent& e : data->Extents)
                f.Extents.push_back({e.Start, e.Blocks});
        } else if (p.Size != 0) {
            return std::nullopt;
        }
        stored.push_back(std::move(f));
    }
    return stored;
}

std::vector<DriveEntry> ParseDevices(std::string_view text) {
    std::vector<DriveEntry> drives;
    for (const std::string_view line : SplitLines(text)) {
        // "0  -dev '/dev/sr0' rwrw-- :  'HL-DT-ST' 'DVDRAM GH24NSD1'"
        std::string_view rest = line;
        if (!Small(NextWord(rest)) || NextWord(rest) != "-dev")
            continue;
        rest = TrimFront(rest);
        if (!rest.starts_with('\''))
            continue;
        const std::size_t close = rest.find('\'', 1);
        if (close == std::string_view::npos)
            continue;
        DriveEntry drive{std::string(rest.substr(1, close - 1)), {}};
        const std::size_t colon = rest.find(':', close);
        if (colon != std::string_view::npos) {
            std::string_view about = rest.substr(colon + 1);
            for (std::string_view word = NextWord(about); !word.empty(); word = NextWord(about)) {
                if (!drive.Description.empty())
                    drive.Description += ' ';
                drive.Description += word;
            }
            drive.Description.erase(
                std::remove(drive.Description.begin(), drive.Description.end(), '\''),
                drive.Description.end());
        }
        drives.push_back(std::move(drive));
    }
    return drives;
}

MediumReport ParseMediumReport(std::string_view text) {
    MediumReport report;
    for (const std::string_view raw : SplitLines(text)) {
        const std::string_view line = Trimmed(raw);
        if (const auto type = Labelled(line, "Media current")) {
            report.Type = std::string(*type);
            report.Known = !type->empty() && *type != "none" &&
                           type->find("is not present") == std::string_view::npos;
        } else if (const auto status = Labelled(line, "Media status")) {
            report.Blank = status->starts_with("is blank");
        } else if (const auto space = Labelled(line, "Media space")) {
            report.FreeSectors = SectorCount(*space);
        } else if (const auto session = Labelled(line, "ISO session")) {
            // "1 , 0 , 58780s , DISC"
            const std::vector<std::string_view> f = Fields(*session, 4);
            if (f.size() >= 3)
                report.LastSessionSectors = SectorCount(f[2]);
        }
    }
    return report;
}

} // namespace tolvane
