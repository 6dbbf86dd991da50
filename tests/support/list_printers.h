#pragma once
// Readable directory lists in test failure messages.

#include <ostream>
#include <string>

#include "model/dir_list.h"

namespace tolvane {

// Failures show a slot as its name (printable, cut short) and its sectors.
inline void PrintTo(const TDirEntry& e, std::ostream* os) {
    std::string name;
    for (unsigned char c : e.Name.substr(0, 60))
        name +=
            c >= 32 && c < 127 ? std::string(1, static_cast<char>(c)) : "\\x" + std::to_string(c);
    *os << '"' << name << (e.Name.size() > 60 ? "...\"" : "\"") << ", " << e.Sectors;
}

// A list as its total and its slots that are not plain free slots.
inline void PrintTo(const TDirList& list, std::ostream* os) {
    *os << "ListSectors " << list.ListSectors;
    int shown = 0;
    for (int k = 1; k <= MaxDirs; ++k) {
        if (list[k] == TDirEntry{})
            continue;
        if (++shown > 12) {
            *os << " ...";
            break;
        }
        *os << "; " << k << ": ";
        PrintTo(list[k], os);
    }
}

} // namespace tolvane
