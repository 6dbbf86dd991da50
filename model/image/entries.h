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

// A name to sort by: its first 16 bytes as two big-endian numbers (zeros beyond its end), which
// order most names of a directory without reading them again.
struct SortKey {
    std::uint64_t High = 0, Low = 0;
    std::uint32_t Tie = 0;
    std::uint32_t Index = 0;
};

inline std::uint64_t BigEndian(const unsigned char* b) {
    return std::uint64_t{b[0]} << 56 | std::uint64_t{b[1]} << 48 | std::uint64_t{b[2]} << 40 |
           std::uint64_t{b[3]} << 32 | std::uint64_t{b[4]} << 24 | std::uint64_t{b[5]} << 16 |
           std::uint64_t{b[6]} << 8 | std::uint64_t{b[7]};
}

inline SortKey KeyOf(std::string_view text, std::size_t tie, std::size_t index) {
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
} // namespace tolvane::iso
