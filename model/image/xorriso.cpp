// xorriso's profile (xorriso.h tells the version and how to measure it again).
//
// The layout of its image:
//   the system area, the primary and Joliet volume descriptors, the terminator;
//   every directory's ISO 9660 extent, each followed by its Rock Ridge continuation area (the
//   root's begins with the ER entry); the ISO 9660 path tables L and M;
//   every directory's Joliet extent; the Joliet path tables L and M;
//   empty sectors up to sector 32 at least, then one more; the file data; 150 sectors.
// A file beyond 4 GiB - 1 byte takes one directory record per extent, in both trees.

#include "model/image/xorriso.h"

#include <algorithm>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/image/remembered_dir.h"
#include "platform/translatable.h"

namespace tolvane::iso {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// --- names ---------------------------------------------------------------------------------

// The characters of a name: where each begins, a character being a UTF-8 sequence or one byte
// that starts none. Kept in place for the usual names (of at most 256 bytes).
class Chars {
public:
    explicit Chars(std::string_view s) : s_(s) {
        std::size_t* starts = local_;
        if (s.size() + 1 > Local) {
            heap_.resize(s.size() + 1);
            starts = heap_.data();
        }
        starts_ = starts;
        for (std::size_t i = 0; i < s.size();) {
            starts[size_++] = i;
            if (static_cast<unsigned char>(s[i]) < 0x80)
                ++i;
            else
                NextCodePoint(s, i);
        }
        starts[size_] = s.size();
    }
    Chars(const Chars&) = delete;
    Chars& operator=(const Chars&) = delete;
    std::size_t size() const { return size_; }
    std::size_t LastDot() const {
        for (std::size_t k = size_; k-- > 0;) {
            if (s_[starts_[k]] == '.')
                return k;
        }
        return npos;
    }
    // The bytes of characters `from` to `to`.
    std::string_view Bytes(std::size_t from, std::size_t to) const {
        return s_.substr(starts_[from], starts_[to] - starts_[from]);
    }
    std::string_view Bytes(std::size_t k) const { return Bytes(k, k + 1); }

private:
    static constexpr std::size_t Local = 257;
    std::string_view s_;
    std::size_t local_[Local];
    std::vector<std::size_t> heap_;
    const std::size_t* starts_ = nullptr;
    std::size_t size_ = 0;
};

// The characters of a name of ASCII bytes alone: the bytes themselves.
class AsciiChars {
public:
    explicit AsciiChars(std::string_view s) : s_(s) {}
    std::size_t size() const { return s_.size(); }
    char32_t operator[](std::size_t i) const { return static_cast<unsigned char>(s_[i]); }
    std::size_t LastDot() const { return s_.rfind('.'); }
    std::string_view Bytes() const { return s_; }

private:
    std::string_view s_;
};

// xorriso maps each character (a UTF-8 sequence, or one byte that is none) to one.
constexpr char XorrisoMapping(char32_t c) {
    const char u = c < 0x80 ? Upper(c) : '_';
    return IsDChar(static_cast<unsigned char>(u)) ? u : '_';
}

// The mappings of each byte, looked up.
struct ByteTables {
    char Iso[256] = {};
    char Joliet[128] = {}; // ASCII as xorriso writes it in Joliet names
    constexpr ByteTables() {
        for (unsigned c = 0; c < 256; ++c)
            Iso[c] = XorrisoMapping(c);
        for (unsigned c = 0; c < 128; ++c)
            Joliet[c] = IsJolietReplaced(c) ? '_' : static_cast<char>(c);
    }
};
constexpr ByteTables Tables;

char XorrisoChar(char32_t c) {
    return c < 0x80 ? Tables.Iso[c] : '_';
}

void AppendXorrisoMapped(IsoText& out, const Chars& points, std::size_t from, std::size_t to) {
    char* at = out.Grow(to - from);
    for (std::size_t k = from; k < to; ++k)
        *at++ = XorrisoChar(static_cast<unsigned char>(points.Bytes(k)[0]));
}

void AppendXorrisoMapped(IsoText& out, const AsciiChars& points, std::size_t from, std::size_t to) {
    MapBytes(out.Grow(to - from), points.Bytes().substr(from, to - from), Tables.Iso);
}

// Where a long name is shortened, its extension keeps at least this many characters.
constexpr std::size_t ShortenedExtension = 3;

template <class Points> IsoId XorrisoIsoIdOf(const Points& points, bool dir) {
    constexpr std::size_t longest = LongestFileId;
    const std::size_t size = points.size();
    const std::size_t last = points.LastDot();
    IsoId id;
    if (last == npos || last + 1 == size) { // no extension; a final dot is a character like any
        AppendXorrisoMapped(id.Text, points, 0, std::min(size, longest));
        id.BaseLength = static_cast<std::uint8_t>(id.Text.size());
        id.Dot = !dir;
        if (id.Dot)
            id.Text.push_back('.');
        return id;
    }
    const std::size_t n = last, e = size - last - 1;
    const std::size_t keepExt =
        std::min(e, n + ShortenedExtension >= longest ? ShortenedExtension : longest - n);
    const std::size_t keepBase = std::min(n, longest - keepExt);
    AppendXorrisoMapped(id.Text, points, 0, keepBase);
    id.BaseLength = static_cast<std::uint8_t>(keepBase);
    id.Dot = true;
    id.Text.push_back('.');
    AppendXorrisoMapped(id.Text, points, last + 1, last + 1 + keepExt);
    return id;
}

} // namespace

IsoId XorrisoIsoId(std::string_view name, bool dir, Known known) {
    if (known == Known::Ascii || IsAscii(name))
        return XorrisoIsoIdOf(AsciiChars(name), dir);
    return XorrisoIsoIdOf(Chars(name), dir);
}

namespace {

// The characters from `from` to `to` as xorriso writes them in a Joliet name.
void AppendXorrisoJoliet(JolietName& out, const Chars& points, std::size_t from, std::size_t to) {
    // A sequence of two or three bytes is a character within UCS-2, written as it is read; a
    // byte that starts none, or a character beyond UCS-2 (four bytes or more), is "_".
    char written[3 * (JolietLimit + 1)];
    std::size_t size = 0;
    for (std::size_t k = from; k < to; ++k) {
        const std::string_view c = points.Bytes(k);
        if (c.size() == 1 || c.size() >= 4) {
            const auto b = static_cast<unsigned char>(c[0]);
            written[size++] = b < 0x80 ? Tables.Joliet[b] : '_';
        } else {
            for (const char b : c)
                written[size++] = b;
        }
    }
    out.Bytes.append(std::string_view(written, size));
    out.Units = static_cast<std::uint8_t>(out.Units + (to - from));
}

void AppendXorrisoJoliet(JolietName& out, const AsciiChars& points, std::size_t from,
                         std::size_t to) {
    AppendAsciiJoliet(out, points.Bytes().substr(from, to - from), Tables.Joliet);
}

template <class Points> void XorrisoJolietNameOf(const Points& points, bool dir, JolietName& out) {
    const std::size_t size = points.size();
    out.Units = 0; // written over, not cleared: a name's room is large
    out.Bytes.clear();
    const auto copy = [&](std::size_t from, std::size_t to) {
        AppendXorrisoJoliet(out, points, from, to);
    };
    const std::size_t last = points.LastDot();
    if (size <= JolietLimit) {
        copy(0, size);
    } else if (dir || last == npos || last + 1 == size) {
        copy(0, JolietLimit);
    } else {
        const std::size_t n = last, e = size - last - 1;
        const std::size_t keepExt = std::min(
            e, n + ShortenedExtension >= JolietLimit ? ShortenedExtension : JolietLimit - n);
        copy(0, std::min(n, JolietLimit - keepExt));
        AppendUtf8(out, U'.');
        copy(last + 1, last + 1 + keepExt);
    }
}

} // namespace

void XorrisoJolietName(std::string_view name, bool dir, Known known, JolietName& out) {
    if (known == Known::Ascii || IsAscii(name))
        XorrisoJolietNameOf(AsciiChars(name), dir, out);
    else
        XorrisoJolietNameOf(Chars(name), dir, out);
}

JolietName XorrisoJolietName(std::string_view name, bool dir, Known known) {
    JolietName out;
    XorrisoJolietName(name, dir, known, out);
    return out;
}

// --- clashes -------------------------------------------------------------------------------

namespace {

// A name as base, extension and the dot between them, in the code units of its tree.
template <class Str> struct Parts {
    Str Base;
    Str Ext;
    bool Dot = false;
    Str Text() const {
        Str text = Base;
        if (Dot) {
            text += static_cast<typename Str::value_type>('.');
            text += Ext;
        }
        return text;
    }
};

// xorriso's room for a numbered name: base and extension together at most `limit` characters,
// the dot counted when `dotCounts` and there is an extension.
struct Room {
    std::size_t Limit;
    bool DotCounts;
};

// The name numbered `value` with `count` digits: appended to the base where they fit, else in
// place of its last characters; a base no longer than the digits stays whole and the extension
// is cut instead, to leave one character more than the digits need.
template <class Str>
Parts<Str> Numbered(const Parts<Str>& from, std::size_t value, std::size_t count, Room room) {
    const std::size_t dot = room.DotCounts && !from.Ext.empty() ? 1 : 0;
    const std::size_t fixed = from.Ext.size() + dot + count;
    Parts<Str> numbered = from;
    if (fixed + from.Base.size() <= room.Limit) {
        numbered.Base = from.Base + Digits<Str>(value, count, 10);
    } else if (from.Base.size() > count) {
        numbered.Base = from.Base.substr(0, room.Limit > fixed ? room.Limit - fixed : 0) +
                        Digits<Str>(value, count, 10);
    } else {
        numbered.Base = from.Base + Digits<Str>(value, count, 10);
        const std::size_t ext = room.Limit > count + 1 + dot ? room.Limit - count - 1 - dot : 0;
        numbered.Ext = from.Ext.substr(0, ext);
    }
    return numbered;
}

// xorriso's ISO 9660 name numbered `value` with `count` digits, which follow the base: it is cut
// to leave 30 characters beside the dot (31 for a directory without one), and where the
// extension leaves it none, the extension is cut to leave it one.
Parts<std::string> NumberedIso(const Parts<std::string>& from, std::size_t value,
                               std::size_t count) {
    Parts<std::string> numbered = from;
    std::size_t keep = LongestDirId - count; // of the base
    if (from.Dot && from.Ext.size() + count >= LongestFileId) {
        numbered.Ext = from.Ext.substr(0, LongestFileId - 1 - count);
        keep = 1;
    } else if (from.Dot) {
        keep = LongestFileId - from.Ext.size() - count;
    }
    numbered.Base = from.Base.substr(0, keep) + Digits<std::string>(value, count, 10);
    return numbered;
}

// The names a directory's entries hold now, each with how many hold it.
template <class Str> using Held = std::unordered_map<Str, std::size_t>;

// Numbers the members of one clash in turn, each with the first number from where the last one
// stopped whose name no entry holds now; `number(from, value, count, member)` gives a numbered
// name. When the numbers of `count` digits run out, the members numbered so far keep their new
// names, and the next round takes one digit more and starts from the name the first member holds
// now (numbered in the last round unless it found no number there): the digits pile up, after
// whatever number it got (" x", "!x" and eight more where "_X0." to "_X7." and "_X9." are held
// become "_X800." to "_X809.").
template <class Str, class Number>
void XorrisoNumber(const std::vector<Parts<Str>*>& members, Number number, Str heldName,
                   Held<Str>& held) {
    std::vector<Str> holding(members.size(), heldName);
    Parts<Str> from = *members.front();
    for (std::size_t count = 1; count <= 9; ++count) {
        std::size_t limit = 1;
        for (std::size_t k = 0; k < count; ++k)
            limit *= 10;
        std::size_t next = 0, named = 0;
        for (; named < members.size(); ++named) {
            bool found = false;
            while (!found && next < limit) {
                Parts<Str> candidate = number(from, next++, count, named);
                Str text = candidate.Text();
                if (held[text] == 0) {
                    ++held[text];
                    --held[holding[named]];
                    holding[named] = std::move(text);
                    *members[named] = std::move(candidate);
                    found = true;
                }
            }
            if (!found)
                break;
        }
        if (named == members.size())
            return;
        from = *members.front();
    }
}

// Parts of a Joliet name: a file's extension follows its last dot; a final dot is dropped
// when the name is numbered.
Parts<std::u16string> JolietParts(const std::u16string& name, bool dir) {
    Parts<std::u16string> parts;
    const std::size_t dot = dir ? std::u16string::npos : name.rfind(u'.');
    if (dot == std::u16string::npos || dot + 1 == name.size()) {
        parts.Base = name.substr(0, dot);
        return parts;
    }
    parts.Base = name.substr(0, dot);
    parts.Ext = name.substr(dot + 1);
    parts.Dot = true;
    return parts;
}

} // namespace

void XorrisoSettleIsoNames(std::vector<IsoEntry>& entries) {
    const auto text = [](const IsoEntry& e) { return e.Id.Text.view(); };
    if (!SortBy(entries, text))
        return;
    Held<std::string> held;
    held.reserve(2 * entries.size());
    for (const IsoEntry& e : entries)
        ++held[e.Id.Text.str()];
    ForEachClash(entries, text, [&](std::size_t first, std::size_t last) {
        std::vector<IsoEntry*> clash;
        for (std::size_t k = first; k < last; ++k)
            clash.push_back(&entries[k]);
        // In the order of the names on disk (those alike as they stand).
        SortBy(
            clash, [](const IsoEntry* e) { return e->Original; },
            [&](const IsoEntry* e) { return e - &entries[first]; });
        std::vector<Parts<std::string>> parts(clash.size());
        std::vector<Parts<std::string>*> members;
        for (std::size_t k = 0; k < clash.size(); ++k) {
            const IsoId& id = clash[k]->Id;
            parts[k] = {std::string(id.Base()), std::string(id.Ext()), id.Dot};
            members.push_back(&parts[k]);
        }
        const auto number = [](const Parts<std::string>& from, std::size_t value, std::size_t count,
                               std::size_t) { return NumberedIso(from, value, count); };
        XorrisoNumber(members, number, entries[first].Id.Text.str(), held);
        for (std::size_t k = 0; k < clash.size(); ++k)
            clash[k]->Id = IsoId::Make(parts[k].Base, parts[k].Dot, parts[k].Ext);
    });
    SortBy(entries, text);
}

void XorrisoSettleJolietNames(std::vector<JolietEntry>& entries) {
    const auto text = [](const JolietEntry& e) { return e.Name.Bytes.view(); };
    if (!SortBy(entries, text))
        return;
    // Numbered in UCS-2, as the names' lengths count code units.
    Held<std::u16string> held;
    held.reserve(2 * entries.size());
    for (const JolietEntry& e : entries)
        ++held[Ucs2(e.Name)];
    ForEachClash(entries, text, [&](std::size_t first, std::size_t last) {
        std::vector<JolietEntry*> clash;
        for (std::size_t k = first; k < last; ++k)
            clash.push_back(&entries[k]);
        SortBy(
            clash, [](const JolietEntry* e) { return e->Original; },
            [&](const JolietEntry* e) { return e - &entries[first]; });
        const std::u16string name = Ucs2(entries[first].Name);
        std::vector<Parts<std::u16string>> parts(clash.size());
        std::vector<Parts<std::u16string>*> members;
        std::vector<Room> rooms;
        for (std::size_t k = 0; k < clash.size(); ++k) {
            parts[k] = JolietParts(name, clash[k]->Dir);
            members.push_back(&parts[k]);
            rooms.push_back(Room{JolietLimit, false});
        }
        const auto number = [&](const Parts<std::u16string>& from, std::size_t value,
                                std::size_t count, std::size_t member) {
            return Numbered(from, value, count, rooms[member]);
        };
        XorrisoNumber(members, number, name, held);
        for (std::size_t k = 0; k < clash.size(); ++k)
            clash[k]->Name = FromUcs2(parts[k].Text());
    });
    SortBy(entries, text);
}

// --- records -------------------------------------------------------------------------------

Record XorrisoRecord(std::size_t idBytes, std::size_t nameBytes) {
    constexpr std::size_t limit = LongestDirectoryRecord;
    const std::size_t fixed = DirectoryRecordHead(idBytes) + PxEntryBytes + TfEntryBytes;
    if (const std::size_t whole = fixed + NmEntryHeadBytes + nameBytes; whole <= limit)
        return {EvenRecord(whole), 0};
    const std::size_t inRecord = limit - CeEntryBytes - fixed - NmEntryHeadBytes;
    return {limit, NmEntryHeadBytes + (nameBytes - inRecord)};
}

// --- layout --------------------------------------------------------------------------------

namespace {

// The longest path list line xorriso reads (longer ones it breaks into pieces).
constexpr std::size_t LongestLine = 4094;
// Every extent of a file but its last holds this much: the whole blocks of the largest extent.
constexpr Figure FullExtent =
    LargestExtentBytes / static_cast<Figure>(BlockBytes) * static_cast<Figure>(BlockBytes);
// The Joliet tree leaves out what lies deeper than 240 bytes of path (LongestJolietPath), counted
// as one byte for the root and for each separator, two for each code unit of a name.
constexpr std::size_t JolietSeparatorBytes = 1;
// An empty sub-directory is grafted from an empty folder beside the path list, whose path this
// plan does not know; a line that might be too long with a path of this many bytes makes the
// figure an upper bound.
constexpr std::size_t EmptyFolderPathAllowance = 1024;
// The image's metadata ends at sector 32 at least, and one empty sector follows it.
constexpr Figure LeastMetadataEnd = 32;
constexpr Figure SectorAfterMetadata = 1;

// The "." and ".." records hold PX and TF; the root's "." also SP first, and a CE entry for the
// ER entry, which begins the root's continuation area.
constexpr std::size_t DotRecord = EvenRecord(DotRecordHead + PxEntryBytes + TfEntryBytes); // 96
constexpr std::size_t RootDotRecord =
    EvenRecord(DotRecordHead + SpEntryBytes + PxEntryBytes + TfEntryBytes + CeEntryBytes); // 132

struct Layout {
    Figure IsoBlocks = 0, ContinuationBlocks = 0, JolietBlocks = 0;
    Figure IsoPathTable = RootPathTableRecord, JolietPathTable = RootPathTableRecord;
    std::string Refusal, RefusalSubject;
    bool Exact = true;
    const RecordOrders* Orders = nullptr; // another tool's, to start from
    const RememberedDirs* Remembered = nullptr;
    std::size_t Laid = 0; // directories laid so far
};

// Where another tool put the records of directory `index` (of `count` entries), ISO 9660 or
// Joliet, each as its entry's place in the plan; empty when it laid no such directory.
std::span<const std::uint32_t> OrderOf(const RecordOrders* orders, bool joliet, std::size_t index,
                                       std::size_t count) {
    if (orders == nullptr || index >= orders->Directories())
        return {};
    const std::vector<std::uint32_t>& places = joliet ? orders->Joliet : orders->Iso;
    const std::vector<std::size_t>& ends = joliet ? orders->JolietEnd : orders->IsoEnd;
    const std::size_t begin = index == 0 ? 0 : ends[index - 1];
    if (ends[index] - begin != count)
        return {};
    return std::span<const std::uint32_t>(places).subspan(begin, count);
}

// The extents of a file of `size` bytes: as many whole ones as it takes, then the last.
std::size_t Extents(Figure size) {
    if (size <= LargestExtentBytes)
        return 1;
    return static_cast<std::size_t>(1 + (size - LargestExtentBytes + FullExtent - 1) / FullExtent);
}

// The bytes of `s` in a path list line, where "\\" and "=" take two; `ascii` (if given) tells
// whether every byte is below 0x80.
std::size_t EscapedLength(std::string_view s, bool* ascii = nullptr) {
    std::size_t n = s.size();
    // Most names hold neither "\\" nor "=".
    if (s.find('\\') != std::string_view::npos || s.find('=') != std::string_view::npos) {
        for (const char c : s)
            n += static_cast<std::size_t>(c == '\\') + static_cast<std::size_t>(c == '=');
    }
    if (ascii != nullptr)
        *ascii = IsAscii(s);
    return n;
}

// Where a directory's path list lines begin: the escaped image path before a name, and the
// folder its files come from.
struct LinePlace {
    std::size_t ImagePrefix = 0; // escaped bytes, the "/" after the directory included
    std::string Source;
    bool InJoliet = true;
    std::size_t JolietPath = 1; // bytes
};

// The first phase of laying a directory's entries: what is known of each name's bytes, by its
// place in the plan (the files, then the sub-directories); "" or why xorriso refuses a file's
// path list line.
std::string KnowNames(const ImageDir& dir, const XorrisoPlace& place, std::vector<Known>& known) {
    known.reserve(dir.Files.size() + dir.Dirs.size());
    for (const ImageFile& f : dir.Files) {
        bool ascii = false;
        const std::size_t name = EscapedLength(f.Name, &ascii);
        if (place.ImagePrefix + name + 1 + place.SourcePrefix + name > LongestLine)
            return QT_TRANSLATE_NOOP(
                "ImageRefusals", "xorriso cannot read a path list line longer than 4094 bytes.");
        known.push_back(ascii ? Known::Ascii : Known::Nothing);
    }
    for (const ImageDir& d : dir.Dirs)
        known.push_back(IsAscii(d.Name) ? Known::Ascii : Known::Nothing);
    return {};
}

// The directory's ISO 9660 entries in record order, their names settled. They are made in the
// order the other tool recorded them (`isoOrder`, or the plan's when empty), most often this
// tool's order too, so that sorting them has little to do.
std::vector<IsoEntry> SettledIsoEntries(const ImageDir& dir,
                                        std::span<const std::uint32_t> isoOrder,
                                        const std::vector<Known>& known) {
    const std::size_t count = dir.Files.size() + dir.Dirs.size();
    std::vector<IsoEntry> entries;
    entries.reserve(count);
    const auto add = [&](std::size_t k) {
        if (k < dir.Files.size()) {
            const std::string& name = dir.Files[k].Name;
            entries.push_back({name, false, k, XorrisoIsoId(name, false, known[k]), true});
        } else {
            const std::string& name = dir.Dirs[k - dir.Files.size()].Name;
            entries.push_back({name, true, k, XorrisoIsoId(name, true, known[k]), false});
        }
    };
    if (isoOrder.empty()) {
        for (std::size_t k = 0; k < count; ++k)
            add(k);
    } else {
        for (const std::uint32_t k : isoOrder)
            add(k);
    }
    XorrisoSettleIsoNames(entries);
    return entries;
}

// Names the directory's folder ("%1").
constexpr const char* ContinuationRefusal =
    QT_TRANSLATE_NOOP("ImageRefusals", "The long names in %1 make xorriso set aside more room "
                                       "than it writes, and it stops with \"tree end address "
                                       "mismatch\".");

// Lays the ISO 9660 records of `entries` (a file of several extents has a record for each) into
// the directory's extent and continuation area, and counts its sub-directories' path table
// records. Gives the number of records of each entry, by its place among the records.
std::vector<std::size_t> LayIsoRecords(const ImageDir& dir, const std::vector<IsoEntry>& entries,
                                       bool root, DirFigures& figures) {
    BlockFill extent(XorrisoDirectoryFill);
    XorrisoContinuationArea continued;
    extent.Add(root ? RootDotRecord : DotRecord);
    extent.Add(DotRecord);
    if (root)
        continued.Add(RripErEntryBytes);
    std::vector<std::size_t> recordsOf;
    recordsOf.reserve(entries.size());
    for (const IsoEntry& e : entries) {
        const std::size_t records = e.Dir ? 1 : Extents(dir.Files[e.Order].Size);
        recordsOf.push_back(records);
        const Record record = XorrisoRecord(RecordedIdLength(e), e.Original.size());
        for (std::size_t k = 0; k < records; ++k) {
            extent.Add(record.Length);
            if (record.Continued > 0)
                continued.Add(record.Continued);
        }
        if (e.Dir)
            figures.IsoPathTable += static_cast<Figure>(PathTableRecord(e.Id.Text.size()));
    }
    figures.IsoBlocks = extent.Blocks();
    figures.ContinuationBlocks = continued.Blocks();
    if (!continued.Writable())
        figures.Refusal = ContinuationRefusal;
    return recordsOf;
}

// The directory's Joliet entries, in the order the other tool recorded them (`jolietOrder`, or
// the ISO 9660 records' order when empty), without those whose Joliet path would be too long;
// `jolietPathOf` gets each sub-directory's Joliet path (0: not in the Joliet tree).
std::vector<JolietEntry> JolietEntries(const ImageDir& dir, const std::vector<IsoEntry>& entries,
                                       std::span<const std::uint32_t> jolietOrder,
                                       const std::vector<Known>& known, std::size_t jolietPath,
                                       std::vector<std::size_t>& jolietPathOf) {
    std::vector<JolietEntry> joliet;
    joliet.reserve(entries.size());
    jolietPathOf.assign(dir.Dirs.size(), 0);
    const auto add = [&](std::size_t at) { // the entry of ISO 9660 record `at`
        const IsoEntry& e = entries[at];
        JolietEntry j; // filled here: a new element of the vector would clear its name's room
        XorrisoJolietName(e.Original, e.Dir, known[e.Order], j.Name);
        const std::size_t path =
            jolietPath + JolietSeparatorBytes + JolietUnitBytes * std::size_t{j.Name.Units};
        if (path > LongestJolietPath)
            return;
        if (e.Dir)
            jolietPathOf[e.Order - dir.Files.size()] = path;
        j.Original = e.Original;
        j.Dir = e.Dir;
        j.Order = at;
        joliet.push_back(j);
    };
    if (jolietOrder.empty()) {
        for (std::size_t at = 0; at < entries.size(); ++at)
            add(at);
    } else {
        std::vector<std::uint32_t> recordOf(dir.Files.size() + dir.Dirs.size()); // by plan place
        for (std::size_t at = 0; at < entries.size(); ++at)
            recordOf[entries[at].Order] = static_cast<std::uint32_t>(at);
        for (const std::uint32_t k : jolietOrder)
            add(recordOf[k]);
    }
    return joliet;
}

// Settles the Joliet names and lays their records (as many as each entry's ISO 9660 records)
// into the directory's Joliet extent, counting its sub-directories' path table records.
void LayJolietRecords(std::vector<JolietEntry>& joliet, const std::vector<std::size_t>& recordsOf,
                      DirFigures& figures) {
    XorrisoSettleJolietNames(joliet);
    BlockFill extent(XorrisoDirectoryFill);
    extent.Add(JolietDotRecord);
    extent.Add(JolietDotRecord);
    for (const JolietEntry& j : joliet) {
        for (std::size_t k = 0; k < recordsOf[j.Order]; ++k)
            extent.Add(JolietRecord(j.Name.Units));
        if (j.Dir)
            figures.JolietPathTable += static_cast<Figure>(JolietPathTableRecord(j.Name.Units));
    }
    figures.JolietBlocks = extent.Blocks();
}

// The figures of the directory's own entries at `out.Place`; `isoOrder` and `jolietOrder` are
// the other tool's orders of its records, or empty.
void LayEntries(const ImageDir& dir, std::span<const std::uint32_t> isoOrder,
                std::span<const std::uint32_t> jolietOrder, XorrisoDir& out) {
    const XorrisoPlace& place = out.Place;
    std::vector<Known> known;
    if (std::string refusal = KnowNames(dir, place, known); !refusal.empty()) {
        out.Figures.Refusal = std::move(refusal);
        return;
    }
    const std::vector<IsoEntry> entries = SettledIsoEntries(dir, isoOrder, known);
    const std::vector<std::size_t> recordsOf = LayIsoRecords(dir, entries, place.Root, out.Figures);
    if (!place.InJoliet) {
        out.JolietPathOf.assign(dir.Dirs.size(), 0);
        return;
    }
    std::vector<JolietEntry> joliet =
        JolietEntries(dir, entries, jolietOrder, known, place.JolietPath, out.JolietPathOf);
    LayJolietRecords(joliet, recordsOf, out.Figures);
}

// The place of the sub-directory `sub` of a directory at `place`; `jolietPath` is its Joliet
// path's length, 0 where it is not in the Joliet tree.
LinePlace InnerPlace(const LinePlace& place, const ImageDir& sub, std::size_t jolietPath) {
    LinePlace inner;
    inner.InJoliet = jolietPath > 0;
    inner.JolietPath = jolietPath;
    inner.ImagePrefix = place.ImagePrefix + EscapedLength(sub.Name) + 1;
    inner.Source = sub.Source.empty()
                       ? place.Source +
                             (!place.Source.empty() && place.Source.back() == '/' ? "" : "/") +
                             sub.Name
                       : sub.Source;
    return inner;
}

// The place of the records of a directory at `place` that the memo keys its figures by.
XorrisoPlace PlaceAt(const LinePlace& place, bool root) {
    XorrisoPlace at;
    at.ImagePrefix = place.ImagePrefix;
    at.SourcePrefix =
        EscapedLength(place.Source) + (!place.Source.empty() && place.Source.back() == '/' ? 0 : 1);
    at.JolietPath = place.JolietPath;
    at.InJoliet = place.InJoliet;
    at.Root = root;
    return at;
}

// The directories in the walk's order (parents before their sub-directories); `ends` gets, for
// each, the place in it after the last directory below it.
std::size_t CollectDirs(const ImageDir& dir, std::vector<const ImageDir*>& dirs,
                        std::vector<std::size_t>& ends) {
    const std::size_t index = dirs.size();
    dirs.push_back(&dir);
    ends.push_back(0);
    for (const ImageDir& sub : dir.Dirs)
        CollectDirs(sub, dirs, ends);
    ends[index] = dirs.size();
    return index;
}

// Each directory's own figures by its place in the walk, laid side by side a level at a time
// (a directory's place hangs on the Joliet paths its parent gave it); null for one below a
// refusal. `fresh` holds those not kept in the memo.
std::vector<const XorrisoDir*> LayDirs(const ImageTree& tree, const LinePlace& rootPlace,
                                       const Layout& layout, std::vector<XorrisoDir>& fresh) {
    std::vector<const ImageDir*> dirs;
    std::vector<std::size_t> ends;
    CollectDirs(tree.Root, dirs, ends);
    fresh.resize(dirs.size());
    std::vector<const XorrisoDir*> laid(dirs.size());
    struct Pending {
        std::size_t Index;
        LinePlace Place;
    };
    std::vector<Pending> level{{0, rootPlace}};
    while (!level.empty()) {
        LayEach(level.size(), [&](std::size_t j) {
            const std::size_t index = level[j].Index;
            const ImageDir& dir = *dirs[index];
            const XorrisoPlace at = PlaceAt(level[j].Place, index == 0);
            // A directory laid before with the same entries, in the same place, has the same
            // figures.
            laid[index] = &RecallOrLay(
                layout.Remembered, dir, &RememberedDir::Xorriso, fresh[index],
                [&](const XorrisoDir& kept) { return kept.Place == at; },
                [&](XorrisoDir& into) {
                    const std::size_t count = dir.Files.size() + dir.Dirs.size();
                    into.Place = at;
                    LayEntries(dir, OrderOf(layout.Orders, false, index, count),
                               OrderOf(layout.Orders, true, index, count), into);
                });
        });
        std::vector<Pending> below;
        for (const Pending& p : level) {
            const XorrisoDir& parent = *laid[p.Index];
            if (!parent.Figures.Refusal.empty())
                continue;
            const ImageDir& dir = *dirs[p.Index];
            std::size_t sub = p.Index + 1;
            for (std::size_t k = 0; k < dir.Dirs.size(); sub = ends[sub], ++k)
                below.push_back({sub, InnerPlace(p.Place, dir.Dirs[k], parent.JolietPathOf[k])});
        }
        level = std::move(below);
    }
    return laid;
}

// Adds the figures of `dir` and the directories below it to the layout, in the walk's order,
// taking each directory's own from `laidDirs`.
void LayDir(const ImageDir& dir, const LinePlace& place, Layout& layout,
            const std::vector<const XorrisoDir*>& laidDirs) {
    const XorrisoDir* laid = laidDirs[layout.Laid++];
    const DirFigures& figures = laid->Figures;
    if (!figures.Refusal.empty()) {
        layout.Refusal = figures.Refusal;
        if (layout.Refusal.find("%1") != std::string::npos)
            layout.RefusalSubject = place.Source; // the folder of this directory
        return;
    }
    layout.IsoPathTable += figures.IsoPathTable;
    layout.JolietPathTable += figures.JolietPathTable;
    const std::vector<std::size_t>& jolietPathOf = laid->JolietPathOf;
    layout.IsoBlocks += figures.IsoBlocks;
    layout.ContinuationBlocks += figures.ContinuationBlocks;
    layout.JolietBlocks += figures.JolietBlocks;
    for (std::size_t k = 0; k < dir.Dirs.size(); ++k) {
        const ImageDir& sub = dir.Dirs[k];
        const LinePlace inner = InnerPlace(place, sub, jolietPathOf[k]);
        if (sub.Files.empty() && sub.Dirs.empty()) {
            // Grafted from an empty folder beside the path list, whose name this plan does not
            // know: only the image path can be measured.
            if (inner.ImagePrefix > LongestLine) {
                layout.Refusal = QT_TRANSLATE_NOOP(
                    "ImageRefusals",
                    "xorriso cannot read a path list line longer than 4094 bytes.");
                return;
            }
            if (inner.ImagePrefix + EmptyFolderPathAllowance > LongestLine)
                layout.Exact = false;
        }
        LayDir(sub, inner, layout, laidDirs);
        if (!layout.Refusal.empty())
            return;
    }
}

Figure Sectors(Figure bytes) {
    return (bytes + static_cast<Figure>(BlockBytes) - 1) / static_cast<Figure>(BlockBytes);
}

} // namespace

ToolImageSize XorrisoImageSize(const ImageTree& tree, const PlanFacts& facts,
                               const RecordOrders* orders, const RememberedDirs* remembered) {
    if (!facts.Refusal.empty())
        return Refused(facts.Refusal, facts.RefusalSubject);
    Layout layout;
    layout.Orders = orders;
    layout.Remembered = remembered;
    LinePlace root;
    root.Source = tree.Root.Source.empty() ? tree.Base : tree.Root.Source;
    std::vector<XorrisoDir> fresh;
    const std::vector<const XorrisoDir*> laid = LayDirs(tree, root, layout, fresh);
    LayDir(tree.Root, root, layout, laid);
    if (!layout.Refusal.empty())
        return Refused(layout.Refusal, layout.RefusalSubject);
    const Figure isoTree = layout.IsoBlocks + layout.ContinuationBlocks +
                           2 * Sectors(layout.IsoPathTable); // path tables L and M
    const Figure jolietTree = layout.JolietBlocks + 2 * Sectors(layout.JolietPathTable);
    const Figure metadata = SystemAreaSectors + VolumeDescriptorSectors + isoTree + jolietTree;
    return Writable(std::max(metadata, LeastMetadataEnd) + SectorAfterMetadata, facts,
                    layout.Exact);
}

} // namespace tolvane::iso
