#include "tests/image/random_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

namespace tolvane::test {

namespace {

// SplitMix64: the same numbers from a seed on every machine and library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }
    // lo .. hi
    std::int64_t Between(std::int64_t lo, std::int64_t hi) {
        return lo + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    // True once in `n` times.
    bool OneIn(std::size_t n) { return Below(n) == 0; }
    template <typename T> const T& Pick(const std::vector<T>& items) {
        return items[Below(items.size())];
    }
    template <typename T, std::size_t N> const T& Pick(const std::array<T, N>& items) {
        return items[Below(N)];
    }

private:
    std::uint64_t state_;
};

constexpr int MaxDepth = 12;
constexpr std::size_t MaxName = 255;
// Room left for the temporary folder in front of every path (PATH_MAX is 4096).
constexpr std::size_t MaxPath = 3900;
constexpr Figure GiB = Figure{1} << 30;

const std::array<const char*, 12> Extensions = {"",     ".txt",  ".c",   ".h",   ".tar.gz", ".JPG",
                                                ".mp3", ".html", ".a.b", ".TXT", ".jpeg",   ".x_y"};
// Names that ISO 9660 level 3 maps onto each other (case, and characters outside d-characters).
const std::array<const char*, 14> Family = {"a.b.c", "A_B.C", "a_b.c", "A.B.C", "a b.c",
                                            "a-b.c", "ab",    "AB",    "Ab",    "a.b",
                                            "A_B",   "a_b",   "a+b",   "a~b"};
const std::array<const char*, 14> Dotted = {".hidden", "..x",     "x.",     "a..b", "...",
                                            ".a.b.c",  "x.y.z.w", "noext.", ".",    "..a.",
                                            "v1.2.3",  ".TXT",    "a.b.",   "..."};
const std::array<const char*, 8> Blanked = {" x",      "x ",   "a  b", " ",
                                            "  a b  ", "a .b", "a. b", "\ta"};
const std::array<const char*, 22> Special = {
    "a=b", "a\\b", "x\\=y", "=",  "\\x", "==", "a=\\=b", "*",   "?",   "[x]", "#x",
    "-x",  ";",    "'",     "\"", "$x",  "~",  "a;1",    "f;2", "%41", "&",   "!x"};
const std::array<const char*, 12> Wide = {
    "\xc3\xbc",     "\xc3\xa9", "\xc3\x9f",         "\xce\xa9", "\xe2\x82\xac", "\xe6\x97\xa5",
    "\xe6\x9c\xac", "\xc3\xb1", "\xc3\x84\xc3\x96", "\xd0\x96", "\xe2\x80\x94", "\xef\xbc\xa1"};
// Characters beyond the 16-bit range: UTF-16 takes two units for each.
const std::array<const char*, 3> Astral = {"\xf0\x9f\x8e\xb5", "\xf0\x9f\x98\x80",
                                           "\xf0\x90\x8d\x88"};

std::string PlainWord(Random& r, std::size_t length, bool mixedCase) {
    static constexpr std::string_view Lower = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string word;
    for (std::size_t i = 0; i < length; ++i) {
        char c = Lower[r.Below(Lower.size())];
        if (mixedCase && c >= 'a' && r.OneIn(2))
            c = static_cast<char>(c - 'a' + 'A');
        word += c;
    }
    return word;
}

// Cuts to at most `max` bytes without splitting a UTF-8 sequence.
std::string CutUtf8(std::string s, std::size_t max) {
    if (s.size() <= max)
        return s;
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
        --end;
    s.resize(end);
    return s;
}

std::string LongName(Random& r) {
    static constexpr std::array<std::size_t, 8> Lengths = {31, 32, 37, 38, 64, 65, 110, 255};
    const std::size_t length = r.OneIn(2) ? Lengths[r.Below(Lengths.size())]
                                          : static_cast<std::size_t>(r.Between(30, 255));
    std::string name = PlainWord(r, length, r.OneIn(3));
    for (int i = 0; i < 3; ++i)
        if (r.OneIn(2))
            name[r.Below(name.size())] = r.OneIn(2) ? '.' : ' ';
    return name;
}

std::string WideName(Random& r, bool astral) {
    std::string name;
    const std::size_t parts = r.OneIn(4) ? static_cast<std::size_t>(r.Between(20, 90))
                                         : static_cast<std::size_t>(r.Between(1, 6));
    for (std::size_t i = 0; i < parts; ++i)
        name += r.OneIn(3)             ? PlainWord(r, r.Between(1, 4), false)
                : astral && r.OneIn(4) ? r.Pick(Astral)
                                       : r.Pick(Wide);
    if (r.OneIn(2))
        name += r.Pick(Extensions);
    return CutUtf8(name, MaxName);
}

// Joliet keeps the first 64 UTF-16 units of a name; genisoimage refuses two names of a folder
// that are the same that far. Twins differ before this byte unless the tree wants such clashes.
constexpr std::size_t JolietSafe = 60;

// A name that differs from `other` only where ISO 9660 names cannot tell: case, characters it
// maps to "_", a dot more or less, or past the length where names are cut.
std::string Twin(Random& r, std::string other, bool jolietClash) {
    if (other.empty())
        return other;
    const std::size_t reach = jolietClash ? other.size() : std::min(other.size(), JolietSafe);
    const std::size_t at = r.Below(reach);
    switch (r.Below(6)) {
    case 0:
        for (char& c : other)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            else if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return other;
    case 1:
        if (static_cast<unsigned char>(other[at]) < 0x80)
            other[at] = r.Pick(std::array<char, 7>{'_', '-', '+', ' ', '~', '!', '#'});
        return other;
    case 2:
        if ((static_cast<unsigned char>(other[at]) & 0xC0) != 0x80)
            other.insert(at, ".");
        return CutUtf8(other, MaxName);
    case 3: {
        const std::size_t dot = other.find('.');
        if (dot != std::string::npos && dot < reach)
            other[dot] = '_';
        return other;
    }
    case 4: { // the same first 31 (or 64) characters
        if (other.size() < 66)
            other += PlainWord(r, 66 - other.size(), false);
        const std::size_t from = jolietClash && r.OneIn(2) ? 64 : 31;
        const std::size_t to = jolietClash ? other.size() : JolietSafe;
        char& c = other[from + r.Below(to - from)];
        if (static_cast<unsigned char>(c) < 0x80)
            c = static_cast<char>('a' + r.Below(26));
        return CutUtf8(other, jolietClash ? MaxName : JolietSafe);
    }
    default:
        if (other.size() >= JolietSafe && !jolietClash)
            return other;
        return CutUtf8(other + r.Pick(std::array<const char*, 4>{";1", ".", "_", " "}), MaxName);
    }
}

// What a tree has now and then, each of which one of the tools refuses.
struct Oddities {
    bool TrailingBackslash = false; // names ending in "\"
    bool Astral = false;            // characters beyond the 16-bit range
    bool JolietClash = false;       // names alike in their first 64 characters
    bool DeepFolders = false;       // folders deeper than 7 levels
    bool NotUtf8 = false;           // names holding bytes that are no UTF-8
};

// Bytes that are no UTF-8: Latin-1 letters, stray continuation bytes, sequences cut short,
// overlong forms, surrogates, bytes that never occur; and forms that are no UTF-8 but that the
// tools read as one character beyond UCS-2 (beyond U+10FFFF, five and six bytes long).
const std::array<const char*, 14> NotUtf8 = {"\xe5",
                                             "\xe4\xf6",
                                             "\x80",
                                             "\xc3",
                                             "\xe2\x82",
                                             "\xc0\xaf",
                                             "\xf0\x80\x80\x80",
                                             "\xed\xa0\x80",
                                             "\xff\xfe",
                                             "\xfc\x80\x80\x80\x80",
                                             "\xf4\x90\x80\x80",
                                             "\xf7\xbf\xbf\xbf",
                                             "\xf8\x88\x80\x80\x80",
                                             "\xfc\x84\x80\x80\x80\x80"};

std::string RandomName(Random& r, const std::set<std::string>& siblings, const Oddities& odd) {
    const std::size_t kind = r.Below(100);
    std::string name;
    if (kind < 30)
        name = PlainWord(r, r.Between(1, 8), false) + r.Pick(Extensions);
    else if (kind < 38)
        name = PlainWord(r, r.Between(1, 10), true) + r.Pick(Extensions);
    else if (kind < 52 && !siblings.empty())
        name = Twin(r, *std::next(siblings.begin(), static_cast<long>(r.Below(siblings.size()))),
                    odd.JolietClash);
    else if (kind < 58)
        name = r.Pick(Family);
    else if (kind < 66)
        name = LongName(r);
    else if (kind < 77)
        name = WideName(r, odd.Astral);
    else if (kind < 85)
        name = r.Pick(Dotted) + (r.OneIn(2) ? PlainWord(r, r.Between(1, 5), false) : "");
    else if (kind < 91)
        name = r.Pick(Blanked) + (r.OneIn(2) ? PlainWord(r, r.Between(1, 5), false) : "");
    else
        name = PlainWord(r, r.Between(0, 3), false) + r.Pick(Special) +
               PlainWord(r, r.Between(0, 3), false);
    if (odd.TrailingBackslash && r.OneIn(40))
        name += "\\";
    if (odd.NotUtf8 && r.OneIn(12))
        name.insert(r.Below(name.size() + 1), r.Pick(NotUtf8));
    return name;
}

bool UsableName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.size() <= MaxName &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

Figure RandomSize(Random& r, const TreeLimits& limits, bool huge) {
    const Figure k = r.Between(1, 64);
    Figure size = 0;
    const std::size_t kind = r.Below(100);
    if (kind < 10)
        size = 0;
    else if (kind < 15)
        size = 1;
    else if (kind < 30)
        size = k * 2048;
    else if (kind < 40)
        size = k * 2048 - 1;
    else if (kind < 50)
        size = k * 2048 + 1;
    else if (kind < 85)
        size = r.Between(2, 100000);
    else if (kind < 95)
        size = r.Between(100000, 4 << 20);
    else if (kind < 99)
        size = r.Between(4 << 20, 200 << 20);
    else
        size = r.Between(200 << 20, GiB);
    if (huge && r.OneIn(30))
        size = r.Pick(std::array<Figure, 6>{4 * GiB - 1, 4 * GiB - 2048, 4 * GiB, 4 * GiB + 1,
                                            r.Between(4 * GiB, 9 * GiB), 8 * GiB + 2048});
    return std::min(size, limits.MaxSize);
}

struct Folder {
    std::string Path;
    int Depth = 0;
    std::set<std::string> Names; // of everything in it
};

std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

// A name for something new in `folder` that fits in a path and is not there yet.
std::string NewName(Random& r, Folder& folder, const Oddities& odd, std::size_t maxLength) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::string name = RandomName(r, folder.Names, odd);
        if (name.size() > maxLength)
            name = CutUtf8(name, maxLength);
        if (UsableName(name) && Join(folder.Path, name).size() <= MaxPath &&
            folder.Names.insert(name).second)
            return name;
    }
    for (int n = 0;; ++n) {
        std::string name = "n" + std::to_string(n);
        if (folder.Names.insert(name).second)
            return name;
    }
}

void Check(bool ok, const std::string& what, const std::string& path) {
    if (!ok)
        throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// C quoting for the tree's text.
std::string Quote(std::string_view s) {
    std::string q = "\"";
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            q += '\\';
            q += c;
        } else if (c == '\n') {
            q += "\\n";
        } else if (c == '\t') {
            q += "\\t";
        } else if (u < 0x20 || u == 0x7f) {
            static constexpr char Hex[] = "0123456789abcdef";
            q += "\\x";
            q += Hex[u >> 4];
            q += Hex[u & 15];
        } else {
            q += c;
        }
    }
    return q + "\"";
}

class TextReader {
public:
    explicit TextReader(std::string_view text) : text_(text) {}
    bool AtEnd() {
        SkipBlanks();
        return pos_ >= text_.size();
    }
    std::string Word() {
        SkipBlanks();
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '\n')
            ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }
    std::string Quoted() {
        SkipBlanks();
        Expect(pos_ < text_.size() && text_[pos_] == '"', "a quoted path");
        std::string s;
        for (++pos_; pos_ < text_.size() && text_[pos_] != '"'; ++pos_) {
            char c = text_[pos_];
            if (c == '\\') {
                Expect(++pos_ < text_.size(), "an escape");
                c = text_[pos_];
                if (c == 'n') {
                    c = '\n';
                } else if (c == 't') {
                    c = '\t';
                } else if (c == 'x') {
                    Expect(pos_ + 2 < text_.size(), "two hex digits");
                    c = static_cast<char>(
                        std::stoi(std::string(text_.substr(pos_ + 1, 2)), nullptr, 16));
                    pos_ += 2;
                }
            }
            s += c;
        }
        Expect(pos_ < text_.size(), "a closing quote");
        ++pos_;
        return s;
    }
    void EndOfLine() {
        SkipBlanks();
        Expect(pos_ >= text_.size() || text_[pos_] == '\n', "the end of the line");
        if (pos_ < text_.size())
            ++pos_;
    }

private:
    void SkipBlanks() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || (text_[pos_] == '\n' && AtLineStart())))
            ++pos_;
    }
    bool AtLineStart() const { return pos_ == 0 || text_[pos_ - 1] == '\n'; }
    void Expect(bool ok, const char* what) const {
        if (!ok)
            throw std::runtime_error("tree text: expected " + std::string(what) + " at byte " +
                                     std::to_string(pos_));
    }
    std::string_view text_;
    std::size_t pos_ = 0;
};

bool Inside(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

int DepthOf(const std::string& path) {
    return path.empty() ? 0 : 1 + static_cast<int>(std::count(path.begin(), path.end(), '/'));
}

} // namespace

TreeSpec RandomTree(std::uint64_t seed, const TreeLimits& limits) {
    Random r(seed);
    TreeSpec shape;
    // Most trees small, a few with thousands of files.
    const std::size_t band = r.Below(100);
    int files = band < 55   ? static_cast<int>(r.Between(1, 12))
                : band < 85 ? static_cast<int>(r.Between(13, 150))
                : band < 97 ? static_cast<int>(r.Between(151, 2000))
                            : static_cast<int>(r.Between(2001, 20000));
    files = std::clamp(files, 1, std::max(1, limits.MaxFiles));
    const int folderCount = static_cast<int>(
        std::min<std::int64_t>(300, 1 + r.Between(0, 4) + files / r.Between(3, 40)));
    // Now and then a tree with names or sizes that one of the tools refuses.
    Oddities odd;
    odd.TrailingBackslash = r.OneIn(25);
    odd.Astral = r.OneIn(10);
    odd.JolietClash = r.OneIn(5);
    odd.DeepFolders = r.OneIn(4);
    odd.NotUtf8 = r.OneIn(6);
    const int maxDepth = odd.DeepFolders ? MaxDepth : 7;
    const bool huge = r.OneIn(20);
    const bool broken = limits.BrokenLinks && r.OneIn(30);
    // Now and then a chain of long folder names, for path list lines near 4096 bytes.
    const bool longChain = r.OneIn(12);

    std::vector<Folder> folders(1);
    for (int i = 1; i < folderCount; ++i) {
        std::size_t parent = r.OneIn(2) ? folders.size() - 1 : r.Below(folders.size());
        if (folders[parent].Depth >= maxDepth)
            parent = r.Below(folders.size());
        if (folders[parent].Depth >= maxDepth)
            parent = 0;
        const std::size_t maxLength = longChain ? MaxName : 100;
        std::string name = NewName(r, folders[parent], odd, maxLength);
        if (longChain && name.size() < 200)
            name = CutUtf8(name + PlainWord(r, 250, false), 250);
        Folder folder{Join(folders[parent].Path, name), folders[parent].Depth + 1, {}};
        if (folder.Path.size() > MaxPath - MaxName - 1)
            continue;
        shape.Entries.push_back({EntryKind::Folder, folder.Path, 0, {}});
        folders.push_back(std::move(folder));
    }

    // The plan: a few folders, inside planned and unplanned ones, the root itself now and then,
    // one of them listed twice now and then.
    std::vector<std::size_t> planned;
    const std::size_t wanted =
        1 + r.Below(std::min<std::size_t>(folders.size(), r.OneIn(3) ? 20 : 4));
    for (std::size_t i = 0; i < 4 * wanted && planned.size() < wanted; ++i) {
        const std::size_t f = r.OneIn(8) ? 0 : r.Below(folders.size());
        if (std::find(planned.begin(), planned.end(), f) == planned.end())
            planned.push_back(f);
    }
    for (const std::size_t f : planned)
        shape.Planned.push_back(folders[f].Path);
    if (r.OneIn(6))
        shape.Planned.insert(shape.Planned.begin() +
                                 static_cast<long>(r.Below(shape.Planned.size())),
                             shape.Planned[r.Below(shape.Planned.size())]);

    // The files, most of them in planned folders; links to files made before.
    std::vector<std::string> targets, plannedTargets;
    for (int i = 0; i < files; ++i) {
        const bool inPlan = i == 0 || !r.OneIn(6);
        const std::size_t f = inPlan ? r.Pick(planned) : r.Below(folders.size());
        Folder& folder = folders[f];
        TreeEntry entry;
        entry.Path = Join(folder.Path, NewName(r, folder, odd, MaxName));
        const std::vector<std::string>& pool = r.OneIn(4) ? targets : plannedTargets;
        if (!pool.empty() && r.OneIn(20)) {
            entry.Kind = r.OneIn(2) ? EntryKind::SymLink : EntryKind::HardLink;
            entry.Target = r.Pick(pool);
        } else if (broken && r.OneIn(40)) {
            entry.Kind = EntryKind::BrokenLink;
        } else {
            entry.Size = RandomSize(r, limits, huge);
            targets.push_back(entry.Path);
            if (inPlan)
                plannedTargets.push_back(entry.Path);
        }
        shape.Entries.push_back(std::move(entry));
    }
    return shape;
}

void BuildTree(const TreeSpec& shape, const std::string& root) {
    for (const TreeEntry& e : shape.Entries) {
        const std::string path = root + "/" + e.Path;
        switch (e.Kind) {
        case EntryKind::Folder:
            Check(::mkdir(path.c_str(), 0755) == 0, "mkdir", path);
            break;
        case EntryKind::File: {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            Check(fd >= 0, "create", path);
            const bool sized = ::ftruncate(fd, e.Size) == 0;
            ::close(fd);
            Check(sized, "ftruncate", path);
            break;
        }
        case EntryKind::SymLink:
            Check(::symlink((root + "/" + e.Target).c_str(), path.c_str()) == 0, "symlink", path);
            break;
        case EntryKind::HardLink:
            Check(::link((root + "/" + e.Target).c_str(), path.c_str()) == 0, "link", path);
            break;
        case EntryKind::BrokenLink:
            Check(::symlink((root + "/.nothing here").c_str(), path.c_str()) == 0, "symlink", path);
            break;
        }
    }
}

std::vector<std::string> PlannedFolders(const TreeSpec& shape, const std::string& root) {
    std::vector<std::string> folders;
    for (const std::string& p : shape.Planned)
        folders.push_back(p.empty() ? root : root + "/" + p);
    return folders;
}

std::string FormatTree(const TreeSpec& shape) {
    std::string text;
    for (const TreeEntry& e : shape.Entries) {
        switch (e.Kind) {
        case EntryKind::Folder:
            text += "d " + Quote(e.Path);
            break;
        case EntryKind::File:
            text += "f " + std::to_string(e.Size) + " " + Quote(e.Path);
            break;
        case EntryKind::SymLink:
            text += "s " + Quote(e.Target) + " " + Quote(e.Path);
            break;
        case EntryKind::HardLink:
            text += "h " + Quote(e.Target) + " " + Quote(e.Path);
            break;
        case EntryKind::BrokenLink:
            text += "b " + Quote(e.Path);
            break;
        }
        text += '\n';
    }
    for (const std::string& p : shape.Planned)
        text += "p " + Quote(p) + "\n";
    return text;
}

TreeSpec ParseTree(std::string_view text) {
    TreeSpec shape;
    TextReader in(text);
    while (!in.AtEnd()) {
        const std::string kind = in.Word();
        TreeEntry e;
        if (kind == "d") {
            e.Kind = EntryKind::Folder;
            e.Path = in.Quoted();
        } else if (kind == "f") {
            e.Kind = EntryKind::File;
            e.Size = std::stoll(in.Word());
            e.Path = in.Quoted();
        } else if (kind == "s" || kind == "h") {
            e.Kind = kind == "s" ? EntryKind::SymLink : EntryKind::HardLink;
            e.Target = in.Quoted();
            e.Path = in.Quoted();
        } else if (kind == "b") {
            e.Kind = EntryKind::BrokenLink;
            e.Path = in.Quoted();
        } else if (kind == "p") {
            shape.Planned.push_back(in.Quoted());
            in.EndOfLine();
            continue;
        } else {
            throw std::runtime_error("tree text: unknown entry kind '" + kind + "'");
        }
        in.EndOfLine();
        shape.Entries.push_back(std::move(e));
    }
    return shape;
}

std::string Summary(const TreeSpec& shape) {
    std::map<EntryKind, int> counts;
    int deepest = 0;
    for (const TreeEntry& e : shape.Entries) {
        ++counts[e.Kind];
        deepest = std::max(deepest, DepthOf(e.Path) - (e.Kind == EntryKind::Folder ? 0 : 1));
    }
    return std::to_string(counts[EntryKind::File]) + " files, " +
           std::to_string(counts[EntryKind::Folder]) + " folders, " +
           std::to_string(shape.Planned.size()) + " planned, " +
           std::to_string(counts[EntryKind::SymLink] + counts[EntryKind::HardLink]) + " links, " +
           std::to_string(counts[EntryKind::BrokenLink]) + " broken, " + std::to_string(deepest) +
           " deep";
}

TreeSpec WithoutEntries(const TreeSpec& shape, std::size_t from, std::size_t to) {
    TreeSpec out;
    std::vector<std::string> goneFolders;
    std::set<std::string> goneFiles;
    for (std::size_t i = 0; i < shape.Entries.size(); ++i) {
        const TreeEntry& e = shape.Entries[i];
        const bool inGone = std::any_of(goneFolders.begin(), goneFolders.end(),
                                        [&](const std::string& f) { return Inside(e.Path, f); });
        const bool linkGone = (e.Kind == EntryKind::SymLink || e.Kind == EntryKind::HardLink) &&
                              goneFiles.contains(e.Target);
        if ((i >= from && i < to) || inGone || linkGone) {
            if (e.Kind == EntryKind::Folder)
                goneFolders.push_back(e.Path);
            else
                goneFiles.insert(e.Path);
            continue;
        }
        out.Entries.push_back(e);
    }
    for (const std::string& p : shape.Planned) {
        const bool gone = std::any_of(goneFolders.begin(), goneFolders.end(),
                                      [&](const auto& f) { return p == f || Inside(p, f); });
        if (!gone)
            out.Planned.push_back(p);
    }
    return out;
}

TreeSpec Renamed(const TreeSpec& shape, std::size_t index, const std::string& name) {
    const std::string& old = shape.Entries[index].Path;
    const std::size_t slash = old.rfind('/');
    const std::string parent = slash == std::string::npos ? "" : old.substr(0, slash);
    const std::string now = Join(parent, name);
    const auto taken = [&](const TreeEntry& e) { return e.Path == now; };
    if (std::any_of(shape.Entries.begin(), shape.Entries.end(), taken))
        return shape;
    const auto move = [&](std::string& path) {
        if (path == old)
            path = now;
        else if (Inside(path, old))
            path = now + path.substr(old.size());
    };
    TreeSpec out = shape;
    for (TreeEntry& e : out.Entries) {
        move(e.Path);
        move(e.Target);
    }
    for (std::string& p : out.Planned)
        move(p);
    return out;
}

} // namespace tolvane::test
