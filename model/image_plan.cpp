#include "model/image_plan.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <optional>
#include <unordered_set>

#include "model/checksum_list.h"
#include "platform/directories.h"
#include "platform/folder_paths.h"
#include "platform/translatable.h"
#include "platform/work_threads.h"

namespace tolvane {

namespace {

// Folders read at the same time.
constexpr std::size_t ReadingThreads = 4;

// The normal form of a planned folder's name, by which the image reads and places it: "/a//b/./c"
// is "/a/b/c", and a ".." is followed as the system follows it ("/a/link/../b" is the folder
// beside the link's target). "" for a relative name, one whose ".." leads nowhere, and one
// holding a NUL byte: the system would take the part before the NUL for the folder, which is
// not what was planned.
std::string PlanFolderPath(const std::string& folder) {
    if (folder.find('\0') != std::string::npos)
        return {};
    return ReachedFolderPath(folder);
}

// The components of a normal folder path ("/" has none).
void SplitNormalPath(std::string_view path, std::vector<std::string_view>& parts) {
    parts.clear();
    for (std::size_t at = 1; at < path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        parts.push_back(path.substr(at, end - at));
        at = end + 1;
    }
}

std::string JoinParts(const std::vector<std::string_view>& parts, std::size_t count) {
    if (count == 0)
        return "/";
    std::string path;
    for (std::size_t i = 0; i < count; ++i)
        path.append("/").append(parts[i]);
    return path;
}

ImageDir& ChildDir(ImageDir& dir, std::string_view name) {
    const auto it = std::find_if(dir.Dirs.begin(), dir.Dirs.end(),
                                 [&](const ImageDir& d) { return d.Name == name; });
    if (it != dir.Dirs.end())
        return *it;
    ImageDir& child = dir.Dirs.emplace_back();
    child.Name = name;
    return child;
}

} // namespace

std::vector<std::string> PlanFolders(const TDirList& list) {
    // The names alone: no sum of the sectors, which could leave the range and is not needed.
    std::vector<std::string> folders;
    std::unordered_set<std::string_view> seen;
    for (int slot = 1; slot <= MaxDirs && !TDirList::IsFree(list[slot]); ++slot)
        if (seen.insert(list[slot].Name).second)
            folders.push_back(list[slot].Name);
    return folders;
}

namespace {

// The deepest folder that holds the normal paths `normals` ("" ones left out).
std::string CommonBaseOfNormals(const std::vector<std::string>& normals) {
    std::vector<std::string_view> common, parts;
    bool any = false;
    for (const std::string& normal : normals) {
        if (normal.empty())
            continue;
        SplitNormalPath(normal, parts);
        if (!any) {
            common = parts;
            any = true;
            continue;
        }
        const auto diff = std::mismatch(common.begin(), common.end(), parts.begin(), parts.end());
        common.erase(diff.first, common.end());
    }
    return any ? JoinParts(common, common.size()) : std::string();
}

std::vector<std::string> PlanFolderPaths(const std::vector<std::string>& folders) {
    std::vector<std::string> normals;
    normals.reserve(folders.size());
    for (const std::string& folder : folders)
        normals.push_back(PlanFolderPath(folder));
    return normals;
}

} // namespace

std::string CommonBase(const std::vector<std::string>& folders) {
    return CommonBaseOfNormals(PlanFolderPaths(folders));
}

FolderFiles ReadFolderFiles(const std::string& folder) {
    FolderFiles result;
    if (!ReadFolderState(folder, result.State)) {
        result.Readable = false;
        return result;
    }
    FolderSearch search(folder, FolderSearchThreads());
    if (search.Error() != 0) {
        result.Readable = false;
        return result;
    }
    FolderEntry entry;
    while (search.Next(entry))
        result.Files.push_back({std::move(entry.Name), entry.Size, entry.Device, entry.Inode,
                                entry.Readable, entry.Special, entry.Owner, entry.Group, entry.Mode,
                                entry.ModifiedNs});
    return result;
}

bool PlanScanCache::NeedsReading(const std::string& folder) const {
    const auto it = entries_.find(folder);
    if (it == entries_.end() || it->second.Stale || !it->second.Files.Readable)
        return true;
    FolderState now;
    return !ReadFolderState(folder, now) || now != it->second.Files.State;
}

const FolderFiles& PlanScanCache::Files(const std::string& folder) {
    if (!NeedsReading(folder))
        return entries_.find(folder)->second.Files;
    Entry& entry = entries_[folder];
    entry.Files = ReadFolderFiles(folder);
    entry.Stale = false;
    return entry.Files;
}

FolderFiles PlanScanCache::TakeFiles(const std::string& folder) {
    if (NeedsReading(folder)) {
        entries_.erase(folder);
        return ReadFolderFiles(folder);
    }
    const auto it = entries_.find(folder);
    FolderFiles files = std::move(it->second.Files);
    entries_.erase(it);
    return files;
}

bool PlanScanCache::ReadFolders(const std::vector<std::string>& folders,
                                const std::function<bool()>& interrupted) {
    std::vector<std::string> wanted;
    std::unordered_set<std::string_view> seen;
    for (const std::string& folder : folders)
        if (seen.insert(folder).second && NeedsReading(folder))
            wanted.push_back(folder);
    // Reading a folder is mostly waiting for the file system, for one file after another: a
    // few folders read at once take a fraction of the time.
    std::vector<std::optional<FolderFiles>> read(wanted.size());
    std::atomic<std::size_t> next = 0;
    std::atomic<bool> stop = false;
    const auto readSome = [&] {
        try {
            for (std::size_t k; !stop && (k = next++) < wanted.size();) {
                if (interrupted && interrupted()) {
                    stop = true;
                    break;
                }
                read[k] = ReadFolderFiles(wanted[k]);
            }
        } catch (...) {
            stop = true;
            throw;
        }
    };
    RunOnThreads(std::min(ReadingThreads, wanted.size()), readSome);
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        if (read[k]) {
            Entry& entry = entries_[wanted[k]];
            entry.Files = std::move(*read[k]);
            entry.Stale = false;
        }
    }
    return !stop;
}

void PlanScanCache::MarkStale(const std::string& folder) {
    // The image reads each folder by its normal name ("/a/b" for "/a//b/"), which a plan's own
    // name need not be.
    const std::string normal = PlanFolderPath(folder);
    for (const std::string& name : {folder, normal.empty() ? folder : normal}) {
        const auto it = entries_.find(name);
        if (it != entries_.end())
            it->second.Stale = true;
    }
}

void PlanScanCache::MarkAllStale() {
    for (auto& [folder, entry] : entries_)
        entry.Stale = true;
}

void PlanScanCache::Keep(const std::vector<std::string>& keep) {
    const std::unordered_set<std::string_view> kept(keep.begin(), keep.end());
    std::erase_if(entries_, [&](const auto& item) { return !kept.contains(item.first); });
}

ImageTree BuildImageTree(const std::vector<std::string>& folders, PlanScanCache& cache,
                         bool takeFiles) {
    ImageTree tree;
    // "/a//b", "/a/./b", "/a/c/../b" and "/a/b" are one folder of the image.
    const std::vector<std::string> normals = PlanFolderPaths(folders);
    tree.Base = CommonBaseOfNormals(normals);
    std::vector<std::string_view> baseParts, parts;
    SplitNormalPath(tree.Base, baseParts);
    std::vector<std::string> readable;
    std::copy_if(normals.begin(), normals.end(), std::back_inserter(readable),
                 [](const std::string& normal) { return !normal.empty(); });
    cache.ReadFolders(readable);
    std::unordered_set<std::string> placed;
    for (std::size_t k = 0; k < folders.size(); ++k) {
        const std::string& folder = folders[k];
        const std::string& normal = normals[k];
        if (normal.empty()) {
            tree.Unreadable.push_back(folder);
            continue;
        }
        SplitNormalPath(normal, parts);
        if (!placed.insert(normal).second)
            continue;
        ImageDir* dir = &tree.Root;
        for (std::size_t i = baseParts.size(); i < parts.size(); ++i)
            dir = &ChildDir(*dir, parts[i]);
        dir->Source = normal;
        bool filesRead = true;
        if (takeFiles) {
            FolderFiles files = cache.TakeFiles(normal);
            dir->Files = std::move(files.Files);
            filesRead = files.Readable;
        } else {
            const FolderFiles& files = cache.Files(normal);
            dir->Files = files.Files;
            filesRead = files.Readable;
        }
        if (!filesRead)
            tree.Unreadable.push_back(folder);
    }
    return tree;
}

namespace {

void CollectFilePaths(const ImageDir& dir, const std::string& prefix,
                      std::vector<std::string>& paths) {
    for (const ImageFile& file : dir.Files)
        paths.push_back(prefix + file.Name);
    for (const ImageDir& sub : dir.Dirs)
        CollectFilePaths(sub, prefix + sub.Name + "/", paths);
}

bool RootHolds(const ImageDir& root, std::string_view name) {
    return std::any_of(root.Files.begin(), root.Files.end(),
                       [&](const ImageFile& f) { return f.Name == name; }) ||
           std::any_of(root.Dirs.begin(), root.Dirs.end(),
                       [&](const ImageDir& d) { return d.Name == name; });
}

// The list's identity: no file of the disk has it, so it is never taken for one reached twice,
// nor for a broken link (which has none).
constexpr std::uint64_t ChecksumListIdentity = ~std::uint64_t{0};
// A regular file the user may read and write (S_IFREG | 0644), as the job writes it.
constexpr std::uint32_t ChecksumListMode = 0100644;

} // namespace

std::vector<std::string> ImageFilePaths(const ImageTree& tree) {
    std::vector<std::string> paths;
    CollectFilePaths(tree.Root, "", paths);
    if (tree.ChecksumList)
        std::erase(paths, std::string(ChecksumListName));
    return paths;
}

bool AddChecksumList(ImageTree& tree) {
    if (tree.ChecksumList)
        return true;
    if (RootHolds(tree.Root, ChecksumListName))
        return false;
    Figure bytes = 0;
    for (const std::string& path : ImageFilePaths(tree))
        bytes = CheckedAdd(bytes, static_cast<Figure>(ChecksumListLineBytes(path)));
    ImageFile list;
    list.Name = ChecksumListName;
    list.Size = bytes;
    list.Device = list.Inode = ChecksumListIdentity;
    list.Mode = ChecksumListMode;
    tree.Root.Files.push_back(std::move(list));
    tree.ChecksumList = true;
    return true;
}

ImageSize ComputePlanImageSize(ImageTree& tree, bool checksums, ImageSizeMemo* memo) {
    const bool clash = checksums && !AddChecksumList(tree);
    ImageSize size = ComputeImageSize(tree, memo);
    if (!clash)
        return size;
    const std::string& folder = tree.Root.Source.empty() ? tree.Base : tree.Root.Source;
    for (ToolImageSize& tool : size.Tools) {
        if (!tool.Writable)
            continue;
        tool.Writable = false;
        tool.Reason =
            QT_TRANSLATE_NOOP("ImageRefusals", "%1 is planned at the disc's root, where the "
                                               "checksum list goes: rename it, or write the disc "
                                               "without checksums.");
        tool.Subject = JoinPath(folder, std::string(ChecksumListName));
    }
    return size;
}

} // namespace tolvane
