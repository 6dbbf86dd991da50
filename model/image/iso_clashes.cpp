#include "model/image/iso_clashes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>

namespace tolvane::iso {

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

template <class Str> Str Digits(std::size_t value, std::size_t count, unsigned radix) {
    Str digits(count, static_cast<typename Str::value_type>('0'));
    for (std::size_t k = count; k-- > 0; value /= radix) {
        const auto d = static_cast<unsigned>(value % radix);
        digits[k] = static_cast<typename Str::value_type>(d < 10 ? '0' + d : 'A' + d - 10);
    }
    return digits;
}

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
    std::size_t keep = 31 - count; // of the base
    if (from.Dot && from.Ext.size() + count >= 30) {
        numbered.Ext = from.Ext.substr(0, 29 - count);
        keep = 1;
    } else if (from.Dot) {
        keep = 30 - from.Ext.size() - count;
    }
    numbered.Base = from.Base.substr(0, keep) + Digits<std::string>(value, count, 10);
    return numbered;
}

// The names a directory's entries hold now, each with how many hold it.
template <class Str> using Held = std::map<Str, std::size_t>;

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

// A name to sort by: its first 16 bytes as two big-endian numbers (zeros beyond its end), which
// order most names of a directory without reading them again.
struct SortKey {
    std::uint64_t High = 0, Low = 0;
    std::uint32_t Tie = 0;
    std::uint32_t Index = 0;
};

std::uint64_t BigEndian(const unsigned char* b) {
    return std::uint64_t{b[0]} << 56 | std::uint64_t{b[1]} << 48 | std::uint64_t{b[2]} << 40 |
           std::uint64_t{b[3]} << 32 | std::uint64_t{b[4]} << 24 | std::uint64_t{b[5]} << 16 |
           std::uint64_t{b[6]} << 8 | std::uint64_t{b[7]};
}

SortKey KeyOf(std::string_view text, std::size_t tie, std::size_t index) {
    SortKey key;
    unsigned char head[16] = {};
    const unsigned char* from = head;
    if (text.size() >= sizeof head)
        from = reinterpret_cast<const unsigned char*>(text.data());
    else if (!text.empty())
        std::memcpy(head, text.data(), text.size());
    key.High = BigEndian(from);
    key.Low = BigEndian(from + 8);
    key.Tie = static_cast<std::uint32_t>(tie);
    key.Index = static_cast<std::uint32_t>(index);
    return key;
}

// Sorts `entries` by `text` (byte by byte), alike ones by `tie`, moving each entry once; true
// when two (or more) have the same text.
template <class Entry, class TextOf, class TieOf>
bool SortBy(std::vector<Entry>& entries, TextOf text, TieOf tie) {
    if (entries.size() > 0xFFFFFFFF)
        throw std::length_error("a directory of more than 4294967295 entries");
    std::vector<SortKey> keys(entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k)
        keys[k] = KeyOf(text(entries[k]), tie(entries[k]), k);
    const auto alike = [&](const SortKey& a, const SortKey& b) {
        return a.High == b.High && a.Low == b.Low &&
               text(entries[a.Index]) == text(entries[b.Index]);
    };
    const auto before = [&](const SortKey& a, const SortKey& b) {
        if (a.High != b.High)
            return a.High < b.High;
        if (a.Low != b.Low)
            return a.Low < b.Low;
        if (const int c = text(entries[a.Index]).compare(text(entries[b.Index])); c != 0)
            return c < 0;
        return a.Tie < b.Tie;
    };
    const bool sorted = std::is_sorted(keys.begin(), keys.end(), before);
    if (!sorted)
        std::sort(keys.begin(), keys.end(), before);
    const bool someAlike = std::adjacent_find(keys.begin(), keys.end(), alike) != keys.end();
    if (!sorted) {
        std::vector<Entry> ordered;
        ordered.reserve(entries.size());
        for (const SortKey& key : keys)
            ordered.push_back(std::move(entries[key.Index]));
        entries = std::move(ordered);
    }
    return someAlike;
}

template <class Entry, class TextOf> bool SortBy(std::vector<Entry>& entries, TextOf text) {
    return SortBy(entries, text, [](const Entry& e) { return e.Order; });
}

// Calls `clash(first, last)` for each run of two or more sorted entries with the same text.
template <class Entry, class TextOf, class Clash>
void ForEachClash(std::vector<Entry>& entries, TextOf text, Clash clash) {
    for (std::size_t i = 0; i < entries.size();) {
        std::size_t j = i + 1;
        while (j < entries.size() && text(entries[j]) == text(entries[i]))
            ++j;
        if (j - i > 1)
            clash(i, j);
        i = j;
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

// Puts `entries` in the order of `sorted`, pointers into them.
void Reorder(std::vector<JolietEntry>& entries, const std::vector<const JolietEntry*>& sorted) {
    std::vector<JolietEntry> ordered;
    ordered.reserve(entries.size());
    for (const JolietEntry* e : sorted)
        ordered.push_back(*e);
    entries = std::move(ordered);
}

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
    std::map<std::string, IsoEntry*> holders;
    const auto rename = [&](IsoEntry& renamed, const IsoEntry& other) {
        const IsoId old = renamed.Id;
        const std::size_t ext = old.Ext().size();
        const std::size_t room = renamed.Dir ? 31 - (old.Dot ? 1 + ext : 0) : 30 - ext;
        // No room for the digits beside the extension: the whole base stays (at 3, none).
        const std::size_t keep =
            room >= 3 ? std::min<std::size_t>(old.BaseLength, room - 3) : old.BaseLength;
        const std::string base(old.Base().substr(0, keep));
        for (std::size_t number = 0; number < std::size_t{36} * 36 * 36; ++number) {
            renamed.Id = IsoId::Make(base + Digits<std::string>(number, 3, 36), old.Dot, old.Ext());
            if (holders.try_emplace(renamed.Id.Text.str(), &renamed).second)
                break;
        }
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

void XorrisoSettleIsoNames(std::vector<IsoEntry>& entries) {
    const auto text = [](const IsoEntry& e) { return e.Id.Text.view(); };
    if (!SortBy(entries, text))
        return;
    Held<std::string> held;
    for (const IsoEntry& e : entries)
        ++held[e.Id.Text.str()];
    ForEachClash(entries, text, [&](std::size_t first, std::size_t last) {
        std::vector<IsoEntry*> clash;
        for (std::size_t k = first; k < last; ++k)
            clash.push_back(&entries[k]);
        std::sort(clash.begin(), clash.end(),
                  [](const IsoEntry* a, const IsoEntry* b) { return a->Original < b->Original; });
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

JolietProblem GenisoimageSettleJolietNames(std::vector<JolietEntry>& entries) {
    const bool plain = std::all_of(entries.begin(), entries.end(), [](const JolietEntry& e) {
        return SortsByJolietName(e.Original, e.Bytes);
    });
    JolietProblem problem = JolietProblem::None;
    if (plain) {
        // Sorted by their written names; alike ones clash when alike in their first 64 bytes.
        if (!SortBy(entries, [](const JolietEntry& e) { return e.Name.Bytes.view(); }))
            return problem;
        for (std::size_t k = 1; k < entries.size(); ++k) {
            if (entries[k].Name == entries[k - 1].Name &&
                entries[k].Original.substr(0, JolietLimit) ==
                    entries[k - 1].Original.substr(0, JolietLimit))
                problem = JolietProblem::SameName;
        }
        return problem;
    }
    struct Keyed {
        std::u32string Written;
        std::string_view Raw;
        const JolietEntry* Entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (const JolietEntry& e : entries)
        keyed.push_back({GenisoimageJolietKey(e.Original), e.Original.substr(0, JolietLimit), &e});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return a.Written != b.Written ? a.Written < b.Written : a.Entry->Order < b.Entry->Order;
    });
    // Neighbours compared up to a character it cannot convert while both names go on, or alike
    // in their first 64 bytes.
    for (std::size_t k = 1; k < keyed.size() && problem == JolietProblem::None; ++k) {
        const std::u32string& a = keyed[k - 1].Written;
        const std::u32string& b = keyed[k].Written;
        std::size_t p = 0;
        while (p < a.size() && p < b.size() && a[p] == b[p] && a[p] < NotUcs2)
            ++p;
        if (p < a.size() && p < b.size()) {
            if (a[p] >= NotUcs2 || b[p] >= NotUcs2)
                problem = JolietProblem::Unencodable;
        } else if (a == b && keyed[k - 1].Raw == keyed[k].Raw) {
            problem = JolietProblem::SameName;
        }
    }
    std::vector<const JolietEntry*> sorted;
    sorted.reserve(keyed.size());
    for (const Keyed& k : keyed)
        sorted.push_back(k.Entry);
    Reorder(entries, sorted);
    return problem;
}

void XorrisoSettleJolietNames(std::vector<JolietEntry>& entries) {
    const auto text = [](const JolietEntry& e) { return e.Name.Bytes.view(); };
    if (!SortBy(entries, text))
        return;
    // Numbered in UCS-2, as the names' lengths count code units.
    Held<std::u16string> held;
    for (const JolietEntry& e : entries)
        ++held[Ucs2(e.Name)];
    ForEachClash(entries, text, [&](std::size_t first, std::size_t last) {
        std::vector<JolietEntry*> clash;
        for (std::size_t k = first; k < last; ++k)
            clash.push_back(&entries[k]);
        std::sort(clash.begin(), clash.end(), [](const JolietEntry* a, const JolietEntry* b) {
            return a->Original < b->Original;
        });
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

} // namespace tolvane::iso
