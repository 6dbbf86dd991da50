#pragma once
// A directory's entries as both tools record them, ISO 9660 and Joliet, and how they are put in
// record order: sorted by their recorded names, clashes found and numbered. Each tool's rules for
// a clash are in genisoimage.h and xorriso.h.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/image/format.h"
#include "model/image/names.h"

namespace tolvane::iso {

// One entry of a directory in the ISO 9660 tree.
struct IsoEntry {
    std::string_view Original; // its name on disk (the Rock Ridge name)
    bool Dir = false;
    std::size_t Order = 0; // when the tool met it: the path list's order
    IsoId Id;
    bool Versioned =
        false; // the identifier ends in ";1" (files; genisoimage drops it now and then)
};

// The bytes of the identifier in the entry's directory record.
inline std::size_t RecordedIdLength(const IsoEntry& entry) {
    return entry.Id.Text.size() + (entry.Versioned ? VersionBytes : 0);
}

// One entry of a directory in the Joliet tree.
struct JolietEntry {
    std::string_view Original;
    bool Dir = false;
    std::size_t Order = 0;        // its place among the directory's ISO 9660 records
    Known Bytes = Known::Nothing; // of Original
    JolietName Name;              // last: only its first bytes are in use
};

// `value` in `count` digits of base `radix` (digits beyond 9 are capitals).
template <class Str> Str Digits(std::size_t value, std::size_t count, unsigned radix) {
    Str digits(count, static_cast<typename Str::value_type>('0'));
    for (std::size_t k = count; k-- > 0; value /= radix) {
        const auto d = static_cast<unsigned>(value % radix);
        digits[k] = static_cast<typename Str::value_type>(d < 10 ? '0' + d : 'A' + d - 10);
    }
    return digits;
}

// A name to sort by: 16 of its bytes from where the names it is sorted among begin to differ, as
// two big-endian numbers (zeros beyond its end), and how many bytes it has from there (17 for
// more than 16). Keys compare in one step whatever the names share before.
struct SortKey {
    std::uint64_t High = 0, Low = 0;
    std::uint32_t Rest = 0;
    std::uint32_t Tie = 0;
    std::uint32_t Index = 0;
};

inline constexpr std::size_t SortKeyBytes = 16;

inline std::uint64_t BigEndian(const unsigned char* b) {
    return std::uint64_t{b[0]} << 56 | std::uint64_t{b[1]} << 48 | std::uint64_t{b[2]} << 40 |
           std::uint64_t{b[3]} << 32 | std::uint64_t{b[4]} << 24 | std::uint64_t{b[5]} << 16 |
           std::uint64_t{b[6]} << 8 | std::uint64_t{b[7]};
}

// The key of `text` from byte `from` on.
inline void SetKey(SortKey& key, std::string_view text, std::size_t from) {
    const std::string_view rest = from < text.size() ? text.substr(from) : std::string_view();
    unsigned char head[SortKeyBytes] = {};
    const unsigned char* bytes = head;
    if (rest.size() >= sizeof head)
        bytes = reinterpret_cast<const unsigned char*>(rest.data());
    else if (!rest.empty())
        std::memcpy(head, rest.data(), rest.size());
    key.High = BigEndian(bytes);
    key.Low = BigEndian(bytes + 8);
    key.Rest = static_cast<std::uint32_t>(std::min(rest.size(), SortKeyBytes + 1));
}

inline bool SameBytes(const SortKey& a, const SortKey& b) {
    return a.High == b.High && a.Low == b.Low && a.Rest == b.Rest;
}

// Sorts `entries` by `text` (byte by byte), alike ones by `tie`, moving each entry once; true
// when two (or more) have the same text. The keys are sorted by 16 bytes at a time: those alike
// in all 16 (and longer) again by their next 16, so that a comparison costs the same however long
// the names begin alike, and each name is read once for each 16 bytes it shares with another.
template <class Entry, class TextOf, class TieOf>
bool SortBy(std::vector<Entry>& entries, TextOf text, TieOf tie) {
    if (entries.size() > 0xFFFFFFFF)
        throw std::length_error("a directory of more than 4294967295 entries");
    std::vector<SortKey> keys(entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        SetKey(keys[k], text(entries[k]), 0);
        keys[k].Tie = static_cast<std::uint32_t>(tie(entries[k]));
        keys[k].Index = static_cast<std::uint32_t>(k);
    }
    const auto before = [](const SortKey& a, const SortKey& b) {
        if (a.High != b.High)
            return a.High < b.High;
        if (a.Low != b.Low)
            return a.Low < b.Low;
        if (a.Rest != b.Rest)
            return a.Rest < b.Rest;
        return a.Tie < b.Tie;
    };
    struct Run {
        std::size_t Begin, End, From; // keys [Begin, End) alike in their bytes before From
    };
    std::vector<Run> runs{{0, keys.size(), 0}};
    bool someAlike = false, moved = false;
    while (!runs.empty()) {
        const Run run = runs.back();
        runs.pop_back();
        const auto first = keys.begin() + static_cast<std::ptrdiff_t>(run.Begin);
        const auto last = keys.begin() + static_cast<std::ptrdiff_t>(run.End);
        if (run.From > 0) {
            for (auto k = first; k != last; ++k)
                SetKey(*k, text(entries[k->Index]), run.From);
        }
        if (!std::is_sorted(first, last, before)) {
            std::sort(first, last, before);
            moved = true;
        }
        // Keys alike in these bytes: the same text where it ends here, else to be sorted on.
        for (std::size_t i = run.Begin; i < run.End;) {
            std::size_t j = i + 1;
            while (j < run.End && SameBytes(keys[i], keys[j]))
                ++j;
            if (j - i > 1) {
                if (keys[i].Rest > SortKeyBytes)
                    runs.push_back({i, j, run.From + SortKeyBytes});
                else
                    someAlike = true;
            }
            i = j;
        }
    }
    if (moved) {
        // In place, a cycle of the order at a time: entry `keys[p].Index` goes to `p` (marked
        // done as `p` itself).
        for (std::size_t start = 0; start < keys.size(); ++start) {
            if (keys[start].Index == start)
                continue;
            Entry first = std::move(entries[start]);
            std::size_t p = start;
            for (;;) {
                const std::size_t from = keys[p].Index;
                keys[p].Index = static_cast<std::uint32_t>(p);
                if (from == start) {
                    entries[p] = std::move(first);
                    break;
                }
                entries[p] = std::move(entries[from]);
                p = from;
            }
        }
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
} // namespace tolvane::iso
