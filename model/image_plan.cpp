#include "model/image_plan.h"

#include <algorithm>
#include <unordered_set>

namespace tolvane {

namespace {

// The components of an absolute folder path ("/a//b/./c" gives a, b, c; "/" gives none);
// false for a relative name or one that climbs with "..".
bool SplitFolderPath(std::string_view path, std::vector<std::string_view>& parts) {
    parts.clear();
    if (path.empty() || path.front() != '/')
        return false;
    std::size_t at = 0;
    while (at < path.size()) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string_view part = path.substr(at, end - at);
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            parts.push_back(part);
        at = end + 1;
    }
    return true;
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

std::string CommonBase(const std::vector<std::string>& folders) {
    std::vector<std::string_view> common, parts;
    bool any = false;
    for (const std::string& folder : folders) {
        if (!SplitFolderPath(folder, parts))
            continue;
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

FolderFiles ReadFolderFiles(const std::string& folder) {
    FolderFiles result;
    if (!ReadFolderState(folder, result.State)) {
        result.Readable = false;
        return result;
    }
    FolderSearch search(folder);
    if (search.Error() != 0) {
        result.Readable = false;
        return result;
    }
    FolderEntry entry;
    while (search.Next(entry))
        result.Files.push_back({std::move(entry.Name), entry.Size, entry.Device, entry.Inode});
    return result;
}

const FolderFiles& PlanScanCache::Files(const std::string& folder) {
    const auto it = entries_.find(folder);
    if (it != entries_.end() && !it->second.Stale && it->second.Files.Readable) {
        FolderState now;
        if (ReadFolderState(folder, now) && now == it->second.Files.State)
            return it->second.Files;
    }
    Entry& entry = entries_[folder];
    entry.Files = ReadFolderFiles(folder);
    entry.Stale = false;
    return entry.Files;
}

void PlanScanCache::MarkStale(const std::string& folder) {
    const auto it = entries_.find(folder);
    if (it != entries_.end())
        it->second.Stale = true;
}

void PlanScanCache::MarkAllStale() {
    for (auto& [folder, entry] : entries_)
        entry.Stale = true;
}

void PlanScanCache::Keep(const std::vector<std::string>& keep) {
    const std::unordered_set<std::string_view> kept(keep.begin(), keep.end());
    std::erase_if(entries_, [&](const auto& item) { return !kept.contains(item.first); });
}

ImageTree BuildImageTree(const std::vector<std::string>& folders, PlanScanCache& cache) {
    ImageTree tree;
    tree.Base = CommonBase(folders);
    std::vector<std::string_view> baseParts, parts;
    SplitFolderPath(tree.Base, baseParts);
    std::unordered_set<std::string> placed;
    for (const std::string& folder : folders) {
        if (!SplitFolderPath(folder, parts)) {
            tree.Unreadable.push_back(folder);
            continue;
        }
        // "/a//b" and "/a/b" are one folder of the image.
        const std::string normal = JoinParts(parts, parts.size());
        if (!placed.insert(normal).second)
            continue;
        ImageDir* dir = &tree.Root;
        for (std::size_t i = baseParts.size(); i < parts.size(); ++i)
            dir = &ChildDir(*dir, parts[i]);
        dir->Source = normal;
        const FolderFiles& files = cache.Files(normal);
        dir->Files = files.Files;
        if (!files.Readable)
            tree.Unreadable.push_back(folder);
    }
    return tree;
}

} // namespace tolvane
