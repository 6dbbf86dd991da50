#include "model/list_file_name.h"

#include <algorithm>

#include "platform/atomic_file.h"
#include "platform/directories.h"
#include "platform/folder_search.h"
#include "platform/io_error.h"

namespace tolvane {

namespace {

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiUpper(x) == AsciiUpper(y);
           });
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

} // namespace

std::optional<std::string> FileTypeMask(std::string_view fileType) {
    std::optional<std::string> mask;
    if (Contains(fileType, TvlPattern))
        mask = "*.TVL";
    if (Contains(fileType, TxtPattern))
        mask = "*.TXT";
    if (Contains(fileType, AllPattern))
        mask = "*.*";
    return mask;
}

std::string ListFileName(std::string_view typed, std::string_view fileType) {
    if (Contains(fileType, AllPattern))
        return std::string(typed);
    std::string name(typed.substr(0, typed.find('.')));
    if (Contains(fileType, TvlPattern))
        name += ".TVL";
    if (Contains(fileType, TxtPattern))
        name += ".TXT";
    return name;
}

void CheckTypedListFileName(std::string_view typed) {
    if (Contains(typed, "/") || Contains(typed, std::string_view("\0", 1)) || typed == "." ||
        typed == "..")
        throw InvalidFilename();
}

std::string ResolveListFileName(const std::string& folder, const std::string& name) {
    if (name.empty())
        return name;
    if (EntryExists(JoinPath(folder, name)))
        return name;
    std::optional<std::string> found;
    for (const std::string& file : ListRegularFiles(folder)) {
        if (IsTemporaryFileName(file) || !EqualsIgnoringAsciiCase(file, name))
            continue;
        if (found)
            return name; // more than one: none of them is "the" file
        found = file;
    }
    return found.value_or(name);
}

std::string ListFilePath(const std::string& folder, std::string_view typed,
                         std::string_view fileType) {
    std::string name = ListFileName(typed, fileType);
    if (!typed.empty()) {
        CheckTypedListFileName(typed);
        if (name.empty() || name == "." || name == "..")
            throw InvalidFilename();
        name = ResolveListFileName(folder, name);
    }
    return JoinPath(folder, name);
}

bool ListFileExists(const std::string& path) {
    return CanOpenForReadAndWrite(path);
}

bool ListFileReadable(const std::string& path) {
    return CanOpenForReading(path);
}

std::vector<std::string> ListMatchingFiles(const std::string& folder, std::string_view mask) {
    std::vector<std::string> names = ListRegularFiles(folder);
    std::erase_if(names, [&](const std::string& n) {
        return IsTemporaryFileName(n) || !MatchesMask(n, mask);
    });
    const auto key = [](const std::string& n) {
        std::string upper = n;
        std::transform(upper.begin(), upper.end(), upper.begin(), AsciiUpper);
        return std::pair{upper, n};
    };
    std::sort(names.begin(), names.end(),
              [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
    return names;
}

} // namespace tolvane
