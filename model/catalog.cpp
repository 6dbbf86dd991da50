#include "model/catalog.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/atomic_file.h"
#include "platform/bounded_read.h"
#include "platform/directories.h"
#include "platform/folder_search.h"
#include "platform/io_error.h"

namespace tolvane {

namespace {

constexpr std::string_view RecordSuffix = ".txt";
// A record of a disc of 1,000,000 files with long paths stays well under this.
constexpr std::size_t RecordBound = std::size_t{1} << 30;

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string NameStem(const CatalogRecord& record) {
    std::string stem = record.Disc.empty() ? std::string("disc") : record.Disc;
    for (char& c : stem) {
        if (c == '/' || c == '\n' || c == '\r')
            c = '_';
    }
    if (stem.front() == '.')
        stem.front() = '_';
    std::string digits;
    for (const char c : record.Date.substr(0, 19)) {
        if (std::isdigit(static_cast<unsigned char>(c)) || c == 'T')
            digits += c;
    }
    if (!digits.empty())
        stem += " " + digits;
    return stem;
}

} // namespace

std::string CatalogFolder(const std::string& dataFolder) {
    return JoinPath(dataFolder, "catalog");
}

std::string CatalogRecordName(const CatalogRecord& record) {
    return NameStem(record) + std::string(RecordSuffix);
}

std::string WriteCatalogRecord(const std::string& folder, const CatalogRecord& record) {
    if (!CreateDirectory(folder)) {
        const int error = errno;
        if (!EntryExists(folder))
            throw EInOutError(error);
    }
    const std::string stem = JoinPath(folder, NameStem(record));
    std::string path = stem + std::string(RecordSuffix);
    for (int k = 2; EntryExists(path); ++k) {
        path = stem + "-" + std::to_string(k) + std::string(RecordSuffix);
    }
    ReplaceFileAtomically(path, FormatCatalogRecord(record));
    return path;
}

Catalog ReadCatalog(const std::string& folder) {
    Catalog catalog;
    std::vector<std::string> names = ListRegularFiles(folder);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (!EndsWith(name, RecordSuffix))
            continue;
        const std::string path = JoinPath(folder, name);
        try {
            const FileHead head = ReadFileHead(path, RecordBound);
            auto record = head.Whole ? ParseCatalogRecord(head.Bytes) : std::nullopt;
            if (record) {
                catalog.Entries.push_back({path, std::move(*record)});
                continue;
            }
        } catch (const EInOutError&) {
        }
        catalog.Unreadable.push_back(path);
    }
    return catalog;
}

const CatalogRecord* FindDiscRecord(const Catalog& catalog, const std::string& disc,
                                    Figure sectors) {
    const CatalogRecord* found = nullptr;
    for (const CatalogEntry& entry : catalog.Entries) {
        const CatalogRecord& record = entry.Record;
        if (record.Disc == disc && record.Sectors == sectors &&
            (found == nullptr || record.Date > found->Date)) {
            found = &record;
        }
    }
    return found;
}

} // namespace tolvane
