#include "model/disc_check.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "model/catalog.h"
#include "model/checksum_list.h"
#include "model/image/format.h"
#include "platform/sha256.h"
#include "platform/translatable.h"
#include "platform/work_threads.h"

namespace tolvane {

namespace {

// Large reads keep a drive streaming and the hash busy; four of them on threads fit in caches.
constexpr std::size_t PieceBytes = std::size_t{1} << 20;
// A checksum list is one line a file: this holds millions of them.
constexpr std::uint64_t LargestListBytes = std::uint64_t{256} << 20;

// The whole data of `file`; nothing where it cannot be read.
std::optional<std::string> ReadWhole(const DiscBytes& disc, const DiscFile& file) {
    if (file.Size > LargestListBytes)
        return std::nullopt;
    for (const DiscExtent& e : file.Extents)
        if (e.Block * iso::BlockBytes + e.Bytes > disc.Size())
            return std::nullopt;
    std::string text;
    for (const DiscExtent& e : file.Extents) {
        const std::size_t at = text.size();
        text.resize(at + static_cast<std::size_t>(e.Bytes));
        const BlockRead read =
            disc.Read(e.Block * iso::BlockBytes, static_cast<std::size_t>(e.Bytes),
                      reinterpret_cast<unsigned char*>(text.data() + at));
        if (read.Error != 0 || read.Bytes != e.Bytes)
            return std::nullopt;
    }
    return text;
}

// The listed hashes by path: the disc's own list, else the catalog's record.
std::map<std::string, std::string> Expected(const DiscBytes& disc, const DiscTree& tree,
                                            const std::string& catalogFolder, DiscCheck& check) {
    std::map<std::string, std::string> expected;
    const auto list = std::find_if(tree.Files.begin(), tree.Files.end(),
                                   [](const DiscFile& f) { return f.Path == ChecksumListName; });
    if (list != tree.Files.end()) {
        if (const std::optional<std::string> text = ReadWhole(disc, *list)) {
            ChecksumList parsed = ParseChecksumList(*text);
            check.BadLines = std::move(parsed.BadLines);
            for (ChecksumEntry& entry : parsed.Entries)
                expected.emplace(std::move(entry.Path), std::move(entry.Sha256));
            check.Source = ChecksumSource::Disc;
            return expected;
        }
        check.ListUnreadable = true;
    }
    const Catalog catalog = ReadCatalog(catalogFolder);
    if (const CatalogRecord* record = FindDiscRecord(catalog, tree.VolumeId, tree.Sectors)) {
        for (const CatalogFile& file : record->Files)
            if (!file.Sha256.empty())
                expected.emplace(file.Path, file.Sha256);
        if (!expected.empty()) {
            check.Source = ChecksumSource::Catalog;
            for (const CatalogEntry& entry : catalog.Entries)
                if (&entry.Record == record)
                    check.CatalogRecord = entry.File;
        }
    }
    return expected;
}

} // namespace

std::string_view VerdictWord(FileVerdict verdict) {
    switch (verdict) {
    case FileVerdict::Ok:
        return "ok";
    case FileVerdict::Damaged:
        return "damaged";
    case FileVerdict::Missing:
        return "missing";
    case FileVerdict::Unlisted:
        break;
    }
    return "unlisted";
}

bool DiscCheck::Passed() const {
    return Source != ChecksumSource::None && !ListUnreadable && BadLines.empty() &&
           Unreadable.empty() && Count(FileVerdict::Ok) == Files.size();
}

FileHash HashDiscFile(const DiscBytes& disc, const DiscFile& file,
                      std::vector<unsigned char>& buffer, std::atomic<std::uint64_t>& done,
                      const Interruption& interrupted) {
    FileHash hash;
    for (const DiscExtent& e : file.Extents)
        if (e.Block * iso::BlockBytes + e.Bytes > disc.Size()) {
            hash.Result = FileHash::BeyondEnd; // an image cut short
            return hash;
        }
    Sha256 sha;
    for (const DiscExtent& e : file.Extents) {
        for (std::uint64_t at = 0; at < e.Bytes;) {
            if (interrupted && interrupted()) {
                hash.Result = FileHash::Interrupted;
                return hash;
            }
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(PieceBytes, e.Bytes - at));
            if (buffer.size() < want)
                buffer.resize(want);
            const BlockRead read = disc.Read(e.Block * iso::BlockBytes + at, want, buffer.data());
            done += read.Bytes;
            if (read.Error != 0) {
                hash.Result = FileHash::ReadFailed;
                return hash;
            }
            if (read.Bytes != want) {
                hash.Result = FileHash::BeyondEnd; // the source ended sooner than it said
                return hash;
            }
            sha.Update(buffer.data(), want);
            at += want;
        }
    }
    hash.Sha256 = sha.HexDigest();
    return hash;
}

std::optional<DiscCheck> CheckDisc(const DiscBytes& disc, const std::string& catalogFolder,
                                   std::size_t threads, CheckProgress& progress,
                                   const Interruption& interrupted) {
    const std::optional<DiscTree> tree = ReadDiscTree(disc);
    if (!tree)
        throw std::runtime_error(NoIsoVolumeText);
    DiscCheck check;
    check.VolumeId = tree->VolumeId;
    check.Sectors = tree->Sectors;
    check.Unreadable = tree->Unreadable;
    std::map<std::string, std::string> expected = Expected(disc, *tree, catalogFolder, check);
    if (check.Source == ChecksumSource::None)
        return check;

    // The files to hash, and each file's place in the report.
    std::vector<const DiscFile*> hashed;
    std::vector<std::size_t> slots;
    for (const DiscFile& file : tree->Files) {
        const auto listed = expected.find(file.Path);
        if (file.Path == ChecksumListName && listed == expected.end())
            continue; // the list is no file it lists
        if (listed == expected.end()) {
            check.Files.push_back({file.Path, FileVerdict::Unlisted});
            continue;
        }
        slots.push_back(check.Files.size());
        check.Files.push_back({file.Path, FileVerdict::Ok});
        hashed.push_back(&file);
        progress.Total += file.Size;
    }
    std::set<std::string_view> onDisc;
    for (const DiscFile& file : tree->Files)
        onDisc.insert(file.Path);
    for (const auto& [path, sha] : expected)
        if (!onDisc.contains(path))
            check.Files.push_back({path, FileVerdict::Missing});

    std::atomic<std::size_t> next{0};
    std::atomic<bool> stopped{false};
    const Interruption stop = [&] { return stopped.load() || (interrupted && interrupted()); };
    RunOnThreads(disc.SeeksCost() ? 1 : threads, [&] {
        std::vector<unsigned char> buffer;
        for (std::size_t k; (k = next++) < hashed.size();) {
            const FileHash hash = HashDiscFile(disc, *hashed[k], buffer, progress.Done, stop);
            FileVerdict& verdict = check.Files[slots[k]].Verdict;
            switch (hash.Result) {
            case FileHash::Hashed:
                verdict = hash.Sha256 == expected.at(hashed[k]->Path) ? FileVerdict::Ok
                                                                      : FileVerdict::Damaged;
                break;
            case FileHash::ReadFailed:
                verdict = FileVerdict::Damaged;
                break;
            case FileHash::BeyondEnd:
                verdict = FileVerdict::Missing;
                break;
            case FileHash::Interrupted:
                stopped = true;
                return;
            }
        }
    });
    if (stop())
        return std::nullopt;
    std::sort(check.Files.begin(), check.Files.end(),
              [](const CheckedFile& a, const CheckedFile& b) { return a.Path < b.Path; });
    for (const CheckedFile& file : check.Files)
        ++check.Counts[static_cast<std::size_t>(file.Verdict)];
    return check;
}

} // namespace tolvane
