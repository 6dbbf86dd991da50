// genisoimage's profile (genisoimage.h tells the version and how to measure it again).
//
// The layout of its image:
//   the system area, the primary and Joliet volume descriptors, the terminator, one more empty
//   sector; the ISO 9660 and the Joliet path tables, L and M each, in steps of two sectors;
//   every directory's ISO 9660 extent, each followed by its Rock Ridge continuation area;
//   every directory's Joliet extent; one sector holding the ER entry; the file data; 150 sectors.

#include "model/image/genisoimage.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/image/remembered_dir.h"
#include "platform/translatable.h"

namespace tolvane::iso {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// --- names ---------------------------------------------------------------------------------

// genisoimage maps each byte on its own: letters to capitals, d-characters and DEL kept, any
// other byte (UTF-8 sequences byte by byte, dots too) to "_".
constexpr char GenisoimageMapping(unsigned char c) {
    const char u = Upper(c);
    return IsDChar(static_cast<unsigned char>(u)) || c == 0x7F ? u : '_';
}

// The mappings of each byte, looked up.
struct ByteTables {
    char Iso[256] = {};
    char Joliet[128] = {}; // ASCII as genisoimage writes it in Joliet names
    constexpr ByteTables() {
        for (unsigned c = 0; c < 256; ++c)
            Iso[c] = GenisoimageMapping(static_cast<unsigned char>(c));
        for (unsigned c = 0; c < 128; ++c)
            Joliet[c] = IsJolietReplaced(c) || c == 0x7F ? '_' : static_cast<char>(c);
    }
};
constexpr ByteTables Tables;

char GenisoimageChar(unsigned char c) {
    return Tables.Iso[c];
}

void AppendGenisoimageMapped(IsoText& out, std::string_view s) {
    MapBytes(out.Grow(s.size()), s, Tables.Iso);
}

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The dot genisoimage parts base and extension at: the last one, or the one before when the last
// ends the name or comes before a "~". 0 is a leading dot, which starts no extension.
std::size_t GenisoimageSeparator(std::string_view s) {
    const std::size_t last = s.rfind('.');
    if (last == npos)
        return npos;
    if (last > 0 && (last + 1 == s.size() || s[last + 1] == '~')) {
        const std::size_t before = s.rfind('.', last - 1);
        if (before != npos)
            return before;
    }
    return last;
}

// A name's part that genisoimage keeps whole where a file identifier is too long for both.
constexpr std::size_t HalfFileId = LongestFileId / 2; // 15

IsoId GenisoimageFileId(std::string_view s, bool shortened) {
    constexpr std::size_t longest = LongestFileId, half = HalfFileId;
    IsoId id;
    id.Dot = true;
    const std::size_t sep = GenisoimageSeparator(s);
    if (sep == npos || sep == 0) {
        // Without a dot: 29 bytes kept at 30, 30 beyond. A hidden name: 15 at most.
        std::size_t n = sep == 0 ? std::min<std::size_t>(s.size(), half) : s.size();
        if (sep == npos && n >= longest)
            n = n == longest ? longest - 1 : longest;
        AppendGenisoimageMapped(id.Text, s.substr(0, n));
        id.BaseLength = static_cast<std::uint8_t>(n);
        id.Text.push_back('.');
        return id;
    }
    // The extension runs to the end, a final dot (after the separator) included; a shortened
    // double extension counts as the 2 characters of "gz".
    const std::size_t b = sep, e = shortened ? 2 : s.size() - sep - 1;
    if (b + e < longest || (b + e == longest && e > half)) {
        AppendGenisoimageMapped(id.Text, s.substr(0, b));
        id.BaseLength = static_cast<std::uint8_t>(b);
        id.Text.push_back('.');
        AppendGenisoimageMapped(id.Text, s.substr(sep + 1));
        return id;
    }
    // Too long: 30 characters in all, the extension kept whole up to 15, the base whole up to 15,
    // else 15 each.
    std::size_t keepBase = b, budget = e;
    bool baseCut = true;
    if (e <= half) {
        keepBase = std::min(b, longest - e);
    } else if (b <= half) {
        budget = longest - b;
        baseCut = false;
    } else {
        keepBase = half;
        budget = half;
    }
    // Where the base is cut, every dot left out (of the base, or within the extension) still
    // takes a place of the extension.
    const auto cutDots =
        static_cast<std::size_t>(std::count(s.begin() + static_cast<std::ptrdiff_t>(keepBase),
                                            s.begin() + static_cast<std::ptrdiff_t>(b), '.'));
    budget -= std::min(cutDots, budget);
    AppendGenisoimageMapped(id.Text, s.substr(0, keepBase));
    id.BaseLength = static_cast<std::uint8_t>(keepBase);
    id.Text.push_back('.');
    for (std::size_t i = sep + 1; i < s.size() && budget > 0; ++i, --budget) {
        if (s[i] != '.' || !baseCut)
            id.Text.push_back(GenisoimageChar(static_cast<unsigned char>(s[i])));
    }
    return id;
}

IsoId GenisoimageDirId(std::string_view s) {
    const std::size_t sep = GenisoimageSeparator(s);
    const std::string_view kept = s.substr(0, LongestDirId);
    IsoId id;
    if (sep == npos || sep == 0 || sep >= kept.size()) {
        AppendGenisoimageMapped(id.Text, kept);
        id.BaseLength = static_cast<std::uint8_t>(id.Text.size());
        return id;
    }
    AppendGenisoimageMapped(id.Text, kept.substr(0, sep));
    id.BaseLength = static_cast<std::uint8_t>(sep);
    id.Dot = true;
    id.Text.push_back('.');
    AppendGenisoimageMapped(id.Text, kept.substr(sep + 1));
    return id;
}

} // namespace

IsoId GenisoimageIsoId(std::string_view name, bool dir) {
    // genisoimage shortens two double extensions before it maps a name ("x.tar.gz" is "X.TGZ").
    std::string shortened;
    const bool gz = !name.empty() && name.back() == 'z';
    const bool tgz = gz && EndsWith(name, ".tar.gz"), psz = gz && !tgz && EndsWith(name, ".ps.gz");
    if (tgz || psz) {
        shortened.assign(name.substr(0, name.size() - (tgz ? 7 : 6)));
        shortened += tgz ? ".tgz" : ".psz";
        name = shortened;
    }
    return dir ? GenisoimageDirId(name) : GenisoimageFileId(name, tgz || psz);
}

void GenisoimageJolietName(std::string_view name, Known known, JolietName& out) {
    out.Units = 0; // written over, not cleared: a name's room is large
    out.Bytes.clear();
    if (const std::string_view head = name.substr(0, JolietLimit);
        known == Known::Ascii || IsAscii(head)) {
        AppendAsciiJoliet(out, head, Tables.Joliet);
        return;
    }
    // A character beyond ASCII is written as it is read (valid UTF-8 is the shortest).
    char written[3 * JolietLimit];
    std::size_t size = 0, units = 0;
    for (std::size_t i = 0; i < name.size() && units < JolietLimit; ++units) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x80) {
            written[size++] = Tables.Joliet[byte];
            ++i;
            continue;
        }
        const std::size_t at = i;
        const char32_t c = NextCodePoint(name, i);
        if (c == InvalidByte || c >= BeyondUcs2) // the name ends at a character beyond UCS-2
            break;
        for (std::size_t k = at; k < i; ++k)
            written[size++] = name[k];
    }
    out.Bytes.append(std::string_view(written, size));
    out.Units = static_cast<std::uint8_t>(units);
}

JolietName GenisoimageJolietName(std::string_view name, Known known) {
    JolietName out;
    GenisoimageJolietName(name, known, out);
    return out;
}

namespace {

// The marks a key holds below every written character (those below U+0020 are written "_").
constexpr char32_t SemicolonMark = U'\x01'; // a ";", where the comparison ends
constexpr char32_t CutShortMark = U'\x02';  // a sequence that the end of the name cuts short

} // namespace

std::u32string GenisoimageJolietKey(std::string_view name) {
    const std::string_view head = name.substr(0, JolietLimit);
    std::u32string key;
    for (std::size_t i = 0; i < head.size();) {
        const std::size_t at = i;
        const char32_t c = NextCodePoint(head, i);
        if (c == InvalidByte) {
            if (IsCutShort(name.substr(at))) {
                key += CutShortMark;
                break;
            }
            std::size_t end = at;
            if (const char32_t whole = NextCodePoint(name, end);
                whole != InvalidByte && end > head.size()) {
                key += whole >= BeyondUcs2 ? NotUcs2 + whole : whole; // the last one it compares
                break;
            }
            key += NotUcs2;
        } else if (c >= BeyondUcs2) {
            key += NotUcs2 + c;
        } else if (c == ';') { // written as "_", yet it ends the comparison
            key += SemicolonMark;
            break;
        } else {
            key += IsJolietReplaced(c) || c == 0x7F ? U'_' : c;
        }
    }
    return key;
}

// Its converter stops without a word at a character beyond UCS-2, at a sequence cut short by the
// end of the name, and when it has written 64 characters and finds a 65th.
bool GenisoimageReadsName(std::string_view name) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < name.size() && units <= JolietLimit; ++units) {
        if (static_cast<unsigned char>(name[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t at = i;
        const char32_t c = NextCodePoint(name, i);
        if (c == InvalidByte)
            return IsCutShort(name.substr(at));
        if (c >= BeyondUcs2)
            return true;
    }
    return true;
}

bool SortsByJolietName(std::string_view name, Known known) {
    if (known == Known::Ascii || IsAscii(name))
        return name.substr(0, JolietLimit).find(';') == npos;
    if (known == Known::Utf8) // then a character beyond UCS-2 is one that takes four bytes or more
        return std::none_of(name.begin(), name.end(), [](char c) {
            return c == ';' || static_cast<unsigned char>(c) >= 0xF0;
        });
    for (std::size_t i = 0; i < name.size();) {
        if (name[i] == ';')
            return false;
        if (static_cast<unsigned char>(name[i]) < 0x80) {
            ++i;
            continue;
        }
        const char32_t c = NextCodePoint(name, i);
        if (c == InvalidByte || c >= BeyondUcs2)
            return false;
    }
    return true;
}

// --- clashes -------------------------------------------------------------------------------

namespace {

// Puts `entries` in the order of `sorted`, pointers into them.
void Reorder(std::vector<JolietEntry>& entries, const std::vector<const JolietEntry*>& sorted) {
    std::vector<JolietEntry> ordered;
    ordered.reserve(entries.size());
    for (const JolietEntry* e : sorted)
        ordered.push_back(*e);
    entries = std::move(ordered);
}

// Whether two names have the same first 64 bytes. genisoimage refuses two such names as one
// Joliet name when its sort compares them: always where they end up side by side, and for most
// of the orders in which it meets them where a name that compares alike with both (or, after
// a sequence that the end of a name cuts short, a name between them) ends up between. Both
// cases are refused here, wherever the two stand.
bool TwoAlikeHeads(const std::vector<JolietEntry>& entries) {
    std::vector<std::string_view> heads;
    for (const JolietEntry& e : entries) {
        if (e.Original.size() >= JolietLimit) // shorter names are alike only to themselves
            heads.push_back(e.Original.substr(0, JolietLimit));
    }
    return SortBy(
        heads, [](std::string_view head) { return head; }, [](std::string_view) { return 0; });
}

// What genisoimage compares of a name that sorts by its written Joliet name: the bytes of the
// characters that the name's first 64 bytes hold or begin, written byte for byte.
std::string_view ComparedBytes(const JolietEntry& e) {
    const std::string_view written = e.Name.Bytes.view();
    if (e.Original.size() <= JolietLimit)
        return written;
    std::size_t end = JolietLimit;
    while (end < written.size() && (static_cast<unsigned char>(written[end]) & 0xC0) == 0x80)
        ++end;
    return written.substr(0, end);
}

// A renamed identifier takes three base-36 digits.
constexpr std::size_t RenameDigits = 3;
constexpr unsigned RenameRadix = 36;
constexpr std::size_t RenameNumbers = std::size_t{RenameRadix} * RenameRadix * RenameRadix;

} // namespace

void GenisoimageSettleIsoNames(std::vector<IsoEntry>& entries) {
    const auto text = [](const IsoEntry& e) { return e.Id.Text.view(); };
    if (!SortBy(entries, text))
        return;
    // From the last met entry to the first, each name is held by one entry. On a clash the file
    // of a file and a directory is renamed, else the entry that held the name; a new name cuts
    // the base to leave room for three digits and takes the first number no entry met so far
    // holds (it may clash again with one met later).
    std::vector<IsoEntry*> met;
    met.reserve(entries.size());
    for (IsoEntry& e : entries)
        met.push_back(&e);
    std::sort(met.begin(), met.end(),
              [](const IsoEntry* a, const IsoEntry* b) { return a->Order > b->Order; });
    std::unordered_map<std::string, IsoEntry*> holders;
    holders.reserve(2 * entries.size()); // each entry's name and the new names
    // Names are only ever taken, so the first free number of a base and extension is never
    // below the one it took last time: each of them goes on from there (keyed by its name
    // numbered 000, which tells base and extension apart as neither holds a dot).
    std::unordered_map<std::string, std::size_t> nextNumber;
    const auto rename = [&](IsoEntry& renamed, const IsoEntry& other) {
        const IsoId old = renamed.Id;
        const std::size_t ext = old.Ext().size();
        const std::size_t room =
            renamed.Dir ? LongestDirId - (old.Dot ? 1 + ext : 0) : LongestFileId - ext;
        // No room for the digits beside the extension: the whole base stays (at 3, none).
        const std::size_t keep = room >= RenameDigits
                                     ? std::min<std::size_t>(old.BaseLength, room - RenameDigits)
                                     : old.BaseLength;
        const std::string base(old.Base().substr(0, keep));
        const auto numbered = [&](std::size_t number) {
            return IsoId::Make(base + Digits<std::string>(number, RenameDigits, RenameRadix),
                               old.Dot, old.Ext());
        };
        std::size_t& number = nextNumber.try_emplace(numbered(0).Text.str(), 0).first->second;
        bool found = false;
        for (; number < RenameNumbers && !found; ++number) {
            renamed.Id = numbered(number);
            found = holders.try_emplace(renamed.Id.Text.str(), &renamed).second;
        }
        if (!found) // every number held: it keeps the last one
            renamed.Id = numbered(RenameNumbers - 1);
        renamed.Versioned = !other.Dir;
    };
    for (IsoEntry* e : met) {
        auto [held, free] = holders.try_emplace(e->Id.Text.str(), e);
        if (free)
            continue;
        IsoEntry* holder = held->second;
        if (holder->Dir && !e->Dir) {
            rename(*e, *e);
        } else {
            held->second = e;
            rename(*holder, *e);
        }
    }
    SortBy(entries, text);
}

JolietProblem GenisoimageSettleJolietNames(std::vector<JolietEntry>& entries) {
    bool plain = true, cut = false;
    for (const JolietEntry& e : entries) {
        plain = SortsByJolietName(e.Original, e.Bytes);
        if (!plain)
            break;
        cut = cut || ComparedBytes(e).size() > JolietLimit;
    }
    JolietProblem problem = JolietProblem::None;
    if (plain) {
        // Sorted by the written bytes compared; only names whose compared bytes are written alike
        // can be alike in their first 64 bytes, or those that a character cuts in the middle.
        if (!SortBy(entries, ComparedBytes) && !cut)
            return problem;
        return TwoAlikeHeads(entries) ? JolietProblem::SameName : problem;
    }
    struct Keyed {
        std::u32string Written;
        const JolietEntry* Entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (const JolietEntry& e : entries)
        keyed.push_back({GenisoimageJolietKey(e.Original), &e});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (const int c = a.Written.compare(b.Written); c != 0)
            return c < 0;
        return a.Entry->Order < b.Entry->Order;
    });
    // Neighbours compared up to a character it cannot convert while both names go on.
    for (std::size_t k = 1; k < keyed.size() && problem == JolietProblem::None; ++k) {
        const std::u32string& a = keyed[k - 1].Written;
        const std::u32string& b = keyed[k].Written;
        std::size_t p = 0;
        while (p < a.size() && p < b.size() && a[p] == b[p] && a[p] < NotUcs2)
            ++p;
        if (p < a.size() && p < b.size()) {
            // A ";" in either ends the comparison before the other's character is converted.
            if ((a[p] >= NotUcs2 || b[p] >= NotUcs2) && a[p] != SemicolonMark &&
                b[p] != SemicolonMark)
                problem = JolietProblem::Unencodable;
        }
    }
    if (problem == JolietProblem::None && TwoAlikeHeads(entries))
        problem = JolietProblem::SameName;
    std::vector<const JolietEntry*> sorted;
    sorted.reserve(keyed.size());
    for (const Keyed& k : keyed)
        sorted.push_back(k.Entry);
    Reorder(entries, sorted);
    return problem;
}

// --- records -------------------------------------------------------------------------------

namespace {

// The System Use bytes genisoimage fills before it continues in the continuation area.
constexpr std::size_t SystemUseRoom = 156;

} // namespace

Record GenisoimageRecord(std::size_t idBytes, std::size_t nameBytes) {
    constexpr std::size_t room = SystemUseRoom;
    std::size_t used = RrEntryBytes;
    std::size_t continued = 0;
    bool spilled = false;
    if (used + NmEntryHeadBytes + nameBytes <= room) {
        used += NmEntryHeadBytes + nameBytes;
    } else {
        const std::size_t inRecord = room - used - NmEntryHeadBytes;
        used = room;
        continued = NmEntryHeadBytes + (nameBytes - inRecord);
        spilled = true;
    }
    for (const std::size_t entry : {PxEntryBytes, TfEntryBytes}) {
        if (!spilled && used + entry <= room) {
            used += entry;
        } else {
            spilled = true;
            continued += entry;
        }
    }
    if (spilled)
        used += CeEntryBytes;
    return {EvenRecord(DirectoryRecordHead(idBytes) + used), continued};
}

// --- layout --------------------------------------------------------------------------------

namespace {

// The "." and ".." records hold RR, PX and TF; the root's "." also SP first, and a CE entry for
// the ER entry in its continuation area.
constexpr std::size_t DotRecord =
    EvenRecord(DotRecordHead + RrEntryBytes + PxEntryBytes + TfEntryBytes); // 102
constexpr std::size_t RootDotRecord = EvenRecord(DotRecordHead + SpEntryBytes + RrEntryBytes +
                                                 PxEntryBytes + TfEntryBytes + CeEntryBytes); // 136

struct Layout {
    Figure IsoBlocks = 0, ContinuationBlocks = 0, JolietBlocks = 0;
    Figure IsoPathTable = RootPathTableRecord, JolietPathTable = RootPathTableRecord;
    std::string Refusal;
    RecordOrders* Orders = nullptr;
    const RememberedDirs* Remembered = nullptr;
};

bool EndsInBackslash(const std::string& name) {
    return !name.empty() && name.back() == '\\';
}

// Why genisoimage refuses a name of the directory, or "". `known` gets what is known of each
// name's bytes, by its place in the plan (the files, then the sub-directories).
// genisoimage reads a path list line whose image path ends in "\" as having no "=".
std::string NameRefusal(const ImageDir& dir, std::vector<Known>& known) {
    known.clear();
    known.reserve(dir.Files.size() + dir.Dirs.size());
    const auto utf8 = [&](const std::string& name) {
        const bool ascii = IsAscii(name);
        known.push_back(ascii ? Known::Ascii : IsValidUtf8(name) ? Known::Utf8 : Known::Nothing);
        return known.back() != Known::Nothing || GenisoimageReadsName(name);
    };
    for (const ImageFile& f : dir.Files) {
        if (EndsInBackslash(f.Name))
            return QT_TRANSLATE_NOOP(
                "ImageRefusals",
                "genisoimage cannot read a path list line for a file whose name ends in \"\\\".");
        if (!utf8(f.Name))
            return QT_TRANSLATE_NOOP("ImageRefusals",
                                     "genisoimage refuses a file name that is not UTF-8.");
    }
    for (const ImageDir& sub : dir.Dirs) {
        if (sub.Files.empty() && sub.Dirs.empty() && EndsInBackslash(sub.Name))
            return QT_TRANSLATE_NOOP(
                "ImageRefusals",
                "genisoimage cannot read a path list line for a folder whose name ends in "
                "\"\\\".");
        if (!utf8(sub.Name))
            return QT_TRANSLATE_NOOP("ImageRefusals",
                                     "genisoimage refuses a folder name that is not UTF-8.");
    }
    return {};
}

// The directory's entries (the files, then the sub-directories) with their ISO 9660
// identifiers settled, in record order.
std::vector<IsoEntry> SettledIsoEntries(const ImageDir& dir) {
    std::vector<IsoEntry> entries;
    entries.reserve(dir.Files.size() + dir.Dirs.size());
    for (const ImageFile& f : dir.Files)
        entries.push_back({f.Name, false, entries.size(), GenisoimageIsoId(f.Name, false), true});
    for (const ImageDir& d : dir.Dirs)
        entries.push_back({d.Name, true, entries.size(), GenisoimageIsoId(d.Name, true), false});
    GenisoimageSettleIsoNames(entries);
    return entries;
}

// Lays the ISO 9660 records of `entries` into the directory's extent and continuation area,
// counting its sub-directories' path table records. The Joliet entries, in the same order and
// with their names made (not yet settled), are returned.
std::vector<JolietEntry> LayIsoRecords(const std::vector<IsoEntry>& entries,
                                       const std::vector<Known>& known, bool root,
                                       DirFigures& figures) {
    BlockFill extent(GenisoimageBlockFill), continued(GenisoimageBlockFill, true);
    extent.Add(root ? RootDotRecord : DotRecord);
    extent.Add(DotRecord);
    std::vector<JolietEntry> joliet;
    joliet.reserve(entries.size());
    for (const IsoEntry& e : entries) {
        const Record record = GenisoimageRecord(RecordedIdLength(e), e.Original.size());
        extent.Add(record.Length);
        if (record.Continued > 0)
            continued.Add(record.Continued);
        if (e.Dir)
            figures.IsoPathTable += static_cast<Figure>(PathTableRecord(e.Id.Text.size()));
        JolietEntry j; // filled here: a new element of the vector would clear its name's room
        j.Original = e.Original;
        j.Dir = e.Dir;
        j.Order = joliet.size();
        j.Bytes = known[e.Order];
        GenisoimageJolietName(e.Original, j.Bytes, j.Name);
        joliet.push_back(j);
    }
    figures.IsoBlocks = extent.Blocks();
    figures.ContinuationBlocks = continued.Blocks();
    return joliet;
}

// Why genisoimage refuses the Joliet names of a directory with `problem`, or "".
std::string JolietRefusal(JolietProblem problem) {
    switch (problem) {
    case JolietProblem::SameName:
        return QT_TRANSLATE_NOOP(
            "ImageRefusals", "genisoimage refuses two names of one folder alike in their first 64 "
                             "characters (the Joliet limit).");
    case JolietProblem::Unencodable:
        return QT_TRANSLATE_NOOP(
            "ImageRefusals", "genisoimage refuses a name with a character beyond UCS-2 (such as an "
                             "emoji) that it has to compare with a similar name.");
    case JolietProblem::None:
        break;
    }
    return {};
}

// Lays the settled Joliet records into the directory's Joliet extent, counting its
// sub-directories' path table records.
void LayJolietRecords(const std::vector<JolietEntry>& joliet, DirFigures& figures) {
    BlockFill extent(GenisoimageBlockFill);
    extent.Add(JolietDotRecord);
    extent.Add(JolietDotRecord);
    for (const JolietEntry& j : joliet) {
        extent.Add(JolietRecord(j.Name.Units));
        if (j.Dir)
            figures.JolietPathTable += static_cast<Figure>(JolietPathTableRecord(j.Name.Units));
    }
    figures.JolietBlocks = extent.Blocks();
}

// The figures of the directory's own entries, and the order of their records.
void LayEntries(const ImageDir& dir, GenisoimageDir& out) {
    DirFigures& figures = out.Figures;
    std::vector<Known> known;
    if (std::string refusal = NameRefusal(dir, known); !refusal.empty()) {
        figures.Refusal = std::move(refusal);
        return;
    }
    const std::vector<IsoEntry> entries = SettledIsoEntries(dir);
    std::vector<JolietEntry> joliet = LayIsoRecords(entries, known, out.Root, figures);
    if (std::string refusal = JolietRefusal(GenisoimageSettleJolietNames(joliet));
        !refusal.empty()) {
        figures.Refusal = std::move(refusal);
        return;
    }
    out.Iso.reserve(entries.size());
    for (const IsoEntry& e : entries)
        out.Iso.push_back(static_cast<std::uint32_t>(e.Order));
    out.Joliet.reserve(joliet.size());
    for (const JolietEntry& j : joliet)
        out.Joliet.push_back(static_cast<std::uint32_t>(entries[j.Order].Order));
    LayJolietRecords(joliet, figures);
}

// The directories the walk lays, in its order (parents before their sub-directories), with
// their levels; none deeper than genisoimage takes.
void CollectDirs(const ImageDir& dir, std::size_t level,
                 std::vector<std::pair<const ImageDir*, std::size_t>>& dirs) {
    if (level > DeepestLevelBelowRoot)
        return;
    dirs.emplace_back(&dir, level);
    for (const ImageDir& sub : dir.Dirs)
        CollectDirs(sub, level + 1, dirs);
}

// Each directory's own figures, laid side by side: a directory's entries and whether it is the
// root are all its figures depend on. `fresh` holds those not kept in the memo.
std::vector<const GenisoimageDir*> LayDirs(const ImageTree& tree, Layout& layout,
                                           std::vector<GenisoimageDir>& fresh) {
    std::vector<std::pair<const ImageDir*, std::size_t>> dirs;
    CollectDirs(tree.Root, 0, dirs);
    fresh.resize(dirs.size());
    std::vector<const GenisoimageDir*> laid(dirs.size());
    LayEach(dirs.size(), [&](std::size_t k) {
        const ImageDir& dir = *dirs[k].first;
        // A directory laid before with the same entries, as the root or not, has the same
        // figures.
        const bool root = dirs[k].second == 0;
        laid[k] = &RecallOrLay(
            layout.Remembered, dir, &RememberedDir::Genisoimage, fresh[k],
            [&](const GenisoimageDir& kept) { return kept.Root == root; },
            [&](GenisoimageDir& into) {
                into.Root = root;
                LayEntries(dir, into);
            });
    });
    return laid;
}

// Adds the figures of `dir` and the directories below it to the layout, in the walk's order,
// taking each directory's own from `laidDirs` at `next`.
void LayDir(const ImageDir& dir, std::size_t level, Layout& layout,
            const std::vector<const GenisoimageDir*>& laidDirs, std::size_t& next) {
    if (level > DeepestLevelBelowRoot) {
        layout.Refusal = QT_TRANSLATE_NOOP(
            "ImageRefusals",
            "genisoimage takes folders at most 7 levels below the root of the image.");
        return;
    }
    const GenisoimageDir* laid = laidDirs[next++];
    const DirFigures& figures = laid->Figures;
    if (!figures.Refusal.empty()) {
        layout.Refusal = figures.Refusal;
        return;
    }
    if (RecordOrders* orders = layout.Orders) {
        orders->Iso.insert(orders->Iso.end(), laid->Iso.begin(), laid->Iso.end());
        orders->Joliet.insert(orders->Joliet.end(), laid->Joliet.begin(), laid->Joliet.end());
        orders->IsoEnd.push_back(orders->Iso.size());
        orders->JolietEnd.push_back(orders->Joliet.size());
    }
    layout.IsoPathTable += figures.IsoPathTable;
    layout.JolietPathTable += figures.JolietPathTable;
    layout.IsoBlocks += figures.IsoBlocks;
    layout.ContinuationBlocks += figures.ContinuationBlocks;
    layout.JolietBlocks += figures.JolietBlocks;
    for (const ImageDir& sub : dir.Dirs) {
        LayDir(sub, level + 1, layout, laidDirs, next);
        if (!layout.Refusal.empty())
            return;
    }
}

// genisoimage gives each path table whole pairs of sectors.
Figure PathTableSectors(Figure bytes) {
    constexpr auto pair = Figure{2} * static_cast<Figure>(BlockBytes);
    return (bytes + pair - 1) / pair * 2;
}

// After the volume descriptors genisoimage leaves one sector empty; after the Joliet extents it
// writes the ER entry in a sector of its own.
constexpr Figure EmptySectorAfterDescriptors = 1;
constexpr Figure ExtensionReferenceSector = 1;

} // namespace

ToolImageSize GenisoimageImageSize(const ImageTree& tree, const PlanFacts& facts,
                                   RecordOrders* orders, const RememberedDirs* remembered) {
    if (!facts.Refusal.empty())
        return Refused(facts.Refusal, facts.RefusalSubject);
    if (facts.LargestFile >= LargestExtentBytes) // one extent a file, and not its last byte
        return Refused(QT_TRANSLATE_NOOP(
            "ImageRefusals",
            "genisoimage cannot store a file of 4,294,967,295 bytes (4 GiB less 1 byte) or more."));
    Layout layout;
    layout.Orders = orders;
    layout.Remembered = remembered;
    std::vector<GenisoimageDir> fresh;
    const std::vector<const GenisoimageDir*> laid = LayDirs(tree, layout, fresh);
    std::size_t next = 0;
    LayDir(tree.Root, 0, layout, laid, next);
    if (!layout.Refusal.empty())
        return Refused(layout.Refusal);
    const Figure descriptors =
        SystemAreaSectors + VolumeDescriptorSectors + EmptySectorAfterDescriptors;
    const Figure pathTables = 2 * PathTableSectors(layout.IsoPathTable) +
                              2 * PathTableSectors(layout.JolietPathTable); // L and M each
    const Figure fileSystem = descriptors + pathTables + layout.IsoBlocks +
                              layout.ContinuationBlocks + layout.JolietBlocks +
                              ExtensionReferenceSector;
    return Writable(fileSystem, facts);
}

} // namespace tolvane::iso
