#include "model/disc_split.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "model/disc_split_search.h"
#include "model/list_file.h"
#include "model/plan_reader.h"
#include "platform/directories.h"
#include "platform/folder_search.h"

namespace tolvane {

namespace {

// What every image holds whatever its files: the system area, the primary and the Joliet
// volume descriptor and the terminator of their set.
constexpr Figure LeastFileSystemSectors = 16 + 3;
// The least a file's ISO 9660 directory record takes: 33 bytes and a name of one byte.
constexpr Figure LeastRecordBytes = 34;
// What a disc's image may give back when a folder is added to it (see TryChange).
constexpr Figure GrowthSlack = 4;
// Disc images sized exactly in the search for a disc fewer, after first-fit decreasing.
constexpr std::size_t ImprovementEvaluations = 400;

struct PlannedFolder {
    std::string Name;
    ImageSize Own;                 // its image alone
    std::optional<Figure> Sectors; // DiscSectors(Own): none for a folder without files
    Figure UniqueData = 0; // sectors of the files no other planned folder shares (stored once)
    Figure Files = 0;
    Figure Share = 0; // its least share of a disc (LeastShare)
    bool Unreadable = false;
};

// The sectors a folder is ordered by: an unwritable one (no files to write) last.
Figure OrderSectors(const PlannedFolder& f) {
    return f.Sectors.value_or(0);
}

// A lower bound of the image of folders holding `data` sectors of files no two of them share
// and `files` file entries: the files' data, the fixed part, and one least record a file.
Figure LeastImageSectors(Figure data, Figure files) {
    const Figure records = CheckedMul(files, LeastRecordBytes);
    return CheckedAdd(CheckedAdd(data, LeastFileSystemSectors), SectorsForSize(records));
}

// The least image there is: the root and one empty file (of an identity of its own: one of
// none is a broken link).
ImageSize LeastImage() {
    ImageTree tree;
    tree.Root.Files.push_back(ImageFile{.Name = "a", .Device = 1, .Inode = 1});
    return ComputeImageSize(tree);
}

// What every disc needs at the least: the least image, by the tool for which it is least.
Figure LeastOverhead(const ImageSize& least) {
    std::optional<Figure> overhead;
    for (ImageTool tool : ImageTools)
        if (least.For(tool).Writable)
            overhead =
                std::min(overhead.value_or(least.For(tool).Sectors), least.For(tool).Sectors);
    return overhead.value_or(0);
}

// The least a folder adds to any disc that holds it: what its own image holds beyond the least
// image (by the tool for which that is least), less the data of its files that other planned
// folders hold too, which a disc may hold already. A folder added to a disc adds its own
// directories and files and never takes away more of the rest than the least image holds of
// it; the tests hold the tools' figures to this.
Figure LeastShare(const PlannedFolder& f, const ImageSize& least) {
    std::optional<Figure> beyond;
    for (ImageTool tool : ImageTools) {
        const ToolImageSize& own = f.Own.For(tool);
        const ToolImageSize& base = least.For(tool);
        if (own.Writable && base.Writable)
            beyond =
                std::min(beyond.value_or(own.Sectors - base.Sectors), own.Sectors - base.Sectors);
    }
    const Figure shared = f.Own.DataSectors - f.UniqueData;
    return std::max<Figure>(0, beyond.value_or(0) - shared);
}

class Packer {
public:
    Packer(std::vector<PlannedFolder>& folders, PlanScanCache& cache, Figure capacity,
           DiscSplit& result, bool checksums)
        : folders_(folders), cache_(cache), capacity_(capacity), result_(result),
          checksums_(checksums) {}

    struct Disc {
        std::vector<std::size_t> Items; // indices into the folders, ascending (the plan's order)
        ImageSize Size;
        Figure Sectors = 0;
        Figure Data = 0;  // the items' UniqueData
        Figure Files = 0; // the items' file entries
        ImageSizeMemo Memo;
    };

    // The exact figure of a disc of `items`, sized with `memo`.
    std::optional<Figure> Measure(const std::vector<std::size_t>& items, ImageSizeMemo* memo,
                                  ImageSize& size) {
        ++result_.Evaluations;
        std::vector<std::string> names;
        names.reserve(items.size());
        for (std::size_t i : items)
            names.push_back(folders_[i].Name);
        ImageTree tree = BuildImageTree(names, cache_);
        size = ComputePlanImageSize(tree, checksums_, memo);
        return DiscSectors(size);
    }

    // Whether `disc` less `out` and with `in` (either may be none) could fit by the lower
    // bound; if so, sizes it exactly and, when it fits, makes it so.
    bool TryChange(Disc& disc, std::optional<std::size_t> in, std::optional<std::size_t> out) {
        Figure data = disc.Data, files = disc.Files;
        std::vector<std::size_t> items = disc.Items;
        if (out) {
            data = CheckedSub(data, folders_[*out].UniqueData);
            files = CheckedSub(files, folders_[*out].Files);
            std::erase(items, *out);
        }
        if (in) {
            data = CheckedAdd(data, folders_[*in].UniqueData);
            files = CheckedAdd(files, folders_[*in].Files);
            items.insert(std::upper_bound(items.begin(), items.end(), *in), *in);
        }
        if (items.empty()) {
            disc.Items.clear();
            disc.Sectors = disc.Data = disc.Files = 0;
            return true;
        }
        if (LeastImageSectors(data, files) > capacity_)
            return false;
        // A folder added to a disc adds at least its own files' data: the rest of the image
        // only grows (more records, more path table entries), but for the little that moves
        // when the disc's base climbs (the root's own entries). The tests hold the tools'
        // figures to this.
        if (in && !out && !disc.Items.empty() &&
            CheckedAdd(disc.Sectors, folders_[*in].UniqueData) - GrowthSlack > capacity_)
            return false;
        ImageSize size;
        const std::optional<Figure> sectors = Measure(items, &disc.Memo, size);
        if (!sectors || *sectors > capacity_)
            return false;
        disc.Items = std::move(items);
        disc.Size = std::move(size);
        disc.Sectors = *sectors;
        disc.Data = data;
        disc.Files = files;
        return true;
    }

    void FirstFitDecreasing(const std::vector<std::size_t>& order) {
        for (std::size_t i : order) {
            const bool placed = std::any_of(discs_.begin(), discs_.end(),
                                            [&](Disc& d) { return TryChange(d, i, std::nullopt); });
            if (placed)
                continue;
            if (!folders_[i].Sectors) {
                // No other disc takes it, and alone it is no image (it has no files to write).
                const PlannedFolder& f = folders_[i];
                result_.LeftOut.push_back(
                    {f.Name, 0, f.Own.For(ImageTools[0]).Reason, f.Own.For(ImageTools[0]).Subject});
                continue;
            }
            Disc& disc = discs_.emplace_back();
            disc.Items = {i};
            disc.Size = folders_[i].Own;
            disc.Sectors = *folders_[i].Sectors;
            disc.Data = folders_[i].UniqueData;
            disc.Files = folders_[i].Files;
        }
    }

    // Moves and swaps that try to empty the last disc, within a budget of exact sizings. Each
    // step makes the last disc's image strictly smaller or takes a folder off it, so the search
    // ends even without the budget.
    void EmptyLastDiscs(Figure lowerBound) {
        const std::size_t budget = result_.Evaluations + ImprovementEvaluations;
        const auto spent = [&] { return result_.Evaluations >= budget; };
        while (discs_.size() > 1 && static_cast<Figure>(discs_.size()) > lowerBound && !spent()) {
            if (MoveFromLast(spent) || discs_.back().Items.empty()) {
                discs_.pop_back();
                continue;
            }
            if (!SwapWithLast(spent) && !MakeRoomForLast(spent))
                break;
        }
    }

    // The search for fewer discs (disc_split_search.h) over the folders the discs hold, from
    // these discs; takes the split it found where it has fewer discs, each measured again.
    // Returns the discs proved needed at the least.
    std::size_t SearchFewerDiscs(Figure overhead, const std::function<bool()>& stop) {
        std::vector<std::size_t> placed; // the search's items, in the plan's order
        for (const Disc& d : discs_)
            placed.insert(placed.end(), d.Items.begin(), d.Items.end());
        std::sort(placed.begin(), placed.end());
        const auto item = [&](std::size_t folder) {
            return static_cast<std::size_t>(std::lower_bound(placed.begin(), placed.end(), folder) -
                                            placed.begin());
        };
        DiscModel model;
        model.Overhead = overhead;
        model.Capacity = capacity_;
        std::vector<std::optional<Figure>> alone;
        for (std::size_t folder : placed) {
            model.Weights.push_back(folders_[folder].Share);
            alone.push_back(folders_[folder].Sectors);
        }
        std::vector<std::vector<std::size_t>> start;
        std::vector<Figure> startSectors;
        for (const Disc& d : discs_) {
            start.emplace_back();
            for (std::size_t folder : d.Items)
                start.back().push_back(item(folder));
            startSectors.push_back(d.Sectors);
        }
        std::vector<ImageSizeMemo> memos;
        const DiscMeasure measure = [&](std::size_t slot, const std::vector<std::size_t>& items) {
            if (memos.size() <= slot)
                memos.resize(slot + 1);
            std::vector<std::size_t> folders;
            folders.reserve(items.size());
            for (std::size_t k : items)
                folders.push_back(placed[k]);
            ImageSize size;
            return Measure(folders, &memos[slot], size);
        };
        const DiscSearch found =
            tolvane::SearchFewerDiscs(model, std::move(start), startSectors, alone, measure, stop);
        result_.SearchNodes += found.Nodes;
        if (found.Discs.size() < discs_.size())
            TakeDiscs(found.Discs, placed);
        return found.LowerBound;
    }

    std::vector<Disc>& Discs() { return discs_; }

private:
    // The discs of `found` (the search's items, which stand for the folders `placed`), each
    // measured again; where one does not fit (a folder changed meanwhile), the discs stay.
    void TakeDiscs(const std::vector<std::vector<std::size_t>>& found,
                   const std::vector<std::size_t>& placed) {
        std::vector<Disc> discs(found.size());
        for (std::size_t d = 0; d < found.size(); ++d) {
            Disc& disc = discs[d];
            for (std::size_t k : found[d]) {
                const std::size_t folder = placed[k];
                disc.Items.push_back(folder);
                disc.Data = CheckedAdd(disc.Data, folders_[folder].UniqueData);
                disc.Files = CheckedAdd(disc.Files, folders_[folder].Files);
            }
            const std::optional<Figure> sectors = Measure(disc.Items, &disc.Memo, disc.Size);
            if (!sectors || *sectors > capacity_)
                return;
            disc.Sectors = *sectors;
        }
        discs_ = std::move(discs);
    }

    // The last disc's items, largest first.
    std::vector<std::size_t> LargestFirst(const Disc& disc) const {
        std::vector<std::size_t> items = disc.Items;
        std::stable_sort(items.begin(), items.end(), [&](std::size_t a, std::size_t b) {
            return OrderSectors(folders_[a]) > OrderSectors(folders_[b]);
        });
        return items;
    }

    // Moves what it can of the last disc to the others; true when the last disc is empty.
    template <class Spent> bool MoveFromLast(const Spent& spent) {
        Disc& last = discs_.back();
        for (std::size_t x : LargestFirst(last)) {
            for (std::size_t d = 0; d + 1 < discs_.size() && !spent(); ++d) {
                if (!TryChange(discs_[d], x, std::nullopt))
                    continue;
                // Less a folder the last disc still fits; its figure is measured anew.
                if (!TryChange(last, std::nullopt, x)) {
                    TryChange(discs_[d], std::nullopt, x); // undo: it fitted before
                    continue;
                }
                break;
            }
        }
        return last.Items.empty();
    }

    // One swap of a folder of the last disc with a smaller one of another disc, where both
    // discs fit afterwards and the last disc's image is smaller.
    template <class Spent> bool SwapWithLast(const Spent& spent) {
        Disc& last = discs_.back();
        for (std::size_t x : LargestFirst(last)) {
            for (std::size_t d = 0; d + 1 < discs_.size(); ++d) {
                Disc& other = discs_[d];
                for (std::size_t y : std::vector<std::size_t>(other.Items)) {
                    if (spent())
                        return false;
                    if (OrderSectors(folders_[y]) >= OrderSectors(folders_[x]))
                        continue;
                    Disc trial;
                    trial.Items = last.Items;
                    trial.Data = last.Data;
                    trial.Files = last.Files;
                    if (!TryChange(trial, y, x) || trial.Sectors >= last.Sectors)
                        continue;
                    if (!TryChange(other, x, y))
                        continue;
                    Take(last, std::move(trial));
                    return true;
                }
            }
        }
        return false;
    }

    // A disc like `disc`, without its memo.
    static Disc Copy(const Disc& disc) {
        Disc copy;
        copy.Items = disc.Items;
        copy.Size = disc.Size;
        copy.Sectors = disc.Sectors;
        copy.Data = disc.Data;
        copy.Files = disc.Files;
        return copy;
    }
    static void Take(Disc& into, Disc&& from) {
        into.Items = std::move(from.Items);
        into.Size = std::move(from.Size);
        into.Sectors = from.Sectors;
        into.Data = from.Data;
        into.Files = from.Files;
    }

    // One swap between two other discs that leaves one of them room for a folder of the last
    // disc, which then moves there. The data of the folders picks the candidates; each of the
    // three discs changed is sized exactly.
    template <class Spent> bool MakeRoomForLast(const Spent& spent) {
        const std::size_t others = discs_.size() - 1;
        Disc& last = discs_.back();
        for (std::size_t x : LargestFirst(last)) {
            const Figure xData = folders_[x].UniqueData;
            for (std::size_t i = 0; i < others; ++i) {
                for (std::size_t a : discs_[i].Items) {
                    for (std::size_t j = 0; j < others; ++j) {
                        if (j == i)
                            continue;
                        for (std::size_t b : discs_[j].Items) {
                            if (spent())
                                return false;
                            const Figure aData = folders_[a].UniqueData;
                            const Figure bData = folders_[b].UniqueData;
                            // Room in i after the swap, and in j, by the data alone.
                            if (bData >= aData ||
                                discs_[i].Sectors - aData + bData + xData > capacity_ ||
                                discs_[j].Sectors - bData + aData > capacity_)
                                continue;
                            Disc newI = Copy(discs_[i]), newJ = Copy(discs_[j]);
                            if (!TryChange(newI, b, a) || !TryChange(newJ, a, b) ||
                                !TryChange(newI, x, std::nullopt))
                                continue;
                            Disc newLast = Copy(last);
                            if (!TryChange(newLast, std::nullopt, x))
                                continue;
                            Take(discs_[i], std::move(newI));
                            Take(discs_[j], std::move(newJ));
                            Take(last, std::move(newLast));
                            return true;
                        }
                    }
                }
            }
        }
        return false;
    }

    std::vector<PlannedFolder>& folders_;
    PlanScanCache& cache_;
    const Figure capacity_;
    DiscSplit& result_;
    const bool checksums_;
    std::vector<Disc> discs_;
};

// Sets each folder's UniqueData and Files from its files.
void CountFolderFiles(std::vector<PlannedFolder>& folders, PlanScanCache& cache) {
    // How many planned folders hold each identity: a file that two of them hold is stored once,
    // so it counts for neither in a lower bound.
    struct Key {
        std::uint64_t Device, Inode;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::uint64_t>()(k.Inode * 0x9E3779B97F4A7C15ULL ^ k.Device);
        }
    };
    std::unordered_map<Key, std::size_t, Hash> holders;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        for (const ImageFile& f : cache.Files(folders[i].Name).Files) {
            auto [it, added] = holders.try_emplace(Key{f.Device, f.Inode}, i);
            if (!added && it->second != i)
                it->second = folders.size(); // held by more than one folder
        }
    }
    for (std::size_t i = 0; i < folders.size(); ++i) {
        std::unordered_map<Key, Figure, Hash> own;
        const std::vector<ImageFile>& files = cache.Files(folders[i].Name).Files;
        folders[i].Files = static_cast<Figure>(files.size());
        for (const ImageFile& f : files)
            if (holders[Key{f.Device, f.Inode}] == i)
                own[Key{f.Device, f.Inode}] = SectorsForSize(f.Size);
        for (const auto& [key, sectors] : own)
            folders[i].UniqueData = CheckedAdd(folders[i].UniqueData, sectors);
    }
}

// Each folder alone: left out when no disc can hold it. A folder that no tool can write alone
// (it has no files) may still go with others.
std::vector<PlannedFolder> PlaceableFolders(const std::vector<std::string>& folders,
                                            PlanScanCache& cache, DiscSplit& result,
                                            bool checksums) {
    std::vector<PlannedFolder> placeable;
    for (std::size_t position = 0; position < folders.size(); ++position) {
        PlannedFolder planned;
        planned.Name = folders[position];
        ImageTree tree = BuildImageTree({planned.Name}, cache);
        planned.Own = ComputePlanImageSize(tree, checksums);
        ++result.Evaluations;
        planned.Sectors = DiscSectors(planned.Own);
        if (planned.Sectors && *planned.Sectors > result.Capacity) {
            result.LeftOut.push_back({planned.Name, *planned.Sectors, {}});
            continue;
        }
        planned.Unreadable = !tree.Unreadable.empty();
        placeable.push_back(std::move(planned));
    }
    return placeable;
}

// Leaves out every one of `placeable`, with the first tool's reason where it has one.
void LeaveOut(const std::vector<PlannedFolder>& placeable, DiscSplit& result) {
    for (const PlannedFolder& f : placeable)
        result.LeftOut.push_back(
            {f.Name, 0, f.Own.For(ImageTools[0]).Reason, f.Own.For(ImageTools[0]).Subject});
}

void SortLeftOutInPlanOrder(const std::vector<std::string>& folders, DiscSplit& result) {
    const auto position = [&](const std::string& folder) {
        return std::find(folders.begin(), folders.end(), folder) - folders.begin();
    };
    std::stable_sort(result.LeftOut.begin(), result.LeftOut.end(),
                     [&](const LeftOutFolder& a, const LeftOutFolder& b) {
                         return position(a.Folder) < position(b.Folder);
                     });
}

// The image of every placed folder together: the total and the lower bound of the discs.
void MeasureAllTogether(const std::vector<PlannedFolder>& placeable, Packer& packer,
                        DiscSplit& result) {
    std::vector<std::size_t> all(placeable.size());
    Figure data = 0, files = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i] = i;
        data = CheckedAdd(data, placeable[i].UniqueData);
        files = CheckedAdd(files, placeable[i].Files);
    }
    ImageSize size;
    result.TotalSectors =
        packer.Measure(all, nullptr, size).value_or(LeastImageSectors(data, files));
    result.TotalBound = CheckedAdd(result.TotalSectors, result.Capacity - 1) / result.Capacity;
}

// The places of the folders, the largest first (an unwritable one last), ties in plan order.
std::vector<std::size_t> LargestFirst(const std::vector<PlannedFolder>& placeable) {
    std::vector<std::size_t> order(placeable.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return OrderSectors(placeable[a]) > OrderSectors(placeable[b]);
    });
    return order;
}

// The packer's discs into the result, and the unreadable folders they hold.
void CollectDiscs(const std::vector<PlannedFolder>& placeable, PlanScanCache& cache, Packer& packer,
                  DiscSplit& result) {
    std::vector<bool> placed(placeable.size());
    for (auto& disc : packer.Discs()) {
        SplitDisc out;
        for (std::size_t i : disc.Items) {
            out.Folders.push_back(placeable[i].Name);
            out.FolderSectors.push_back(FolderDataSectors(cache.Files(placeable[i].Name)));
            placed[i] = true;
        }
        out.Size = std::move(disc.Size);
        out.Sectors = disc.Sectors;
        result.Discs.push_back(std::move(out));
    }
    for (std::size_t i = 0; i < placeable.size(); ++i)
        if (placed[i] && placeable[i].Unreadable)
            result.Unreadable.push_back(placeable[i].Name);
}

} // namespace

std::optional<Figure> DiscSectors(const ImageSize& size) {
    std::optional<Figure> largest;
    for (ImageTool tool : ImageTools) {
        const ToolImageSize& t = size.For(tool);
        if (t.Writable && (!largest || t.Sectors > *largest))
            largest = t.Sectors;
    }
    return largest;
}

FolderShares LeastFolderShares(const std::vector<std::string>& folders, PlanScanCache& cache) {
    std::vector<PlannedFolder> planned(folders.size());
    for (std::size_t i = 0; i < folders.size(); ++i) {
        planned[i].Name = folders[i];
        planned[i].Own = ComputeImageSize(BuildImageTree({folders[i]}, cache));
    }
    CountFolderFiles(planned, cache);
    const ImageSize least = LeastImage();
    FolderShares shares;
    shares.Overhead = LeastOverhead(least);
    for (const PlannedFolder& f : planned)
        shares.Shares.push_back(LeastShare(f, least));
    return shares;
}

DiscSplit SplitOverDiscs(const std::vector<std::string>& folders, PlanScanCache& cache,
                         Figure capacity, bool checksums, std::chrono::milliseconds budget,
                         const std::function<bool()>& interrupted) {
    DiscSplit result;
    result.Capacity = capacity;
    cache.ReadFolders(folders);
    const auto deadline = std::chrono::steady_clock::now() + budget;
    const std::function<bool()> stop = [&] {
        return std::chrono::steady_clock::now() >= deadline || (interrupted && interrupted());
    };
    std::vector<PlannedFolder> placeable = PlaceableFolders(folders, cache, result, checksums);
    if (placeable.empty() || capacity <= 0) {
        LeaveOut(placeable, result);
        SortLeftOutInPlanOrder(folders, result);
        return result;
    }
    CountFolderFiles(placeable, cache);
    const ImageSize least = LeastImage();
    std::vector<Figure> shares;
    shares.reserve(placeable.size());
    for (PlannedFolder& f : placeable)
        shares.push_back(f.Share = LeastShare(f, least));
    const Figure overhead = LeastOverhead(least);
    Packer packer(placeable, cache, capacity, result, checksums);
    MeasureAllTogether(placeable, packer, result);
    result.LowerBound =
        std::max(result.TotalBound, static_cast<Figure>(LeastBins(shares, capacity - overhead)));
    packer.FirstFitDecreasing(LargestFirst(placeable));
    result.FirstFitDiscs = packer.Discs().size();
    packer.EmptyLastDiscs(result.LowerBound);
    if (static_cast<Figure>(packer.Discs().size()) > result.LowerBound)
        result.LowerBound = std::max(result.LowerBound,
                                     static_cast<Figure>(packer.SearchFewerDiscs(overhead, stop)));
    const auto discs = static_cast<Figure>(packer.Discs().size());
    result.Proven = result.LowerBound >= discs;
    result.LowerBound = std::min(result.LowerBound, discs);
    SortLeftOutInPlanOrder(folders, result);
    CollectDiscs(placeable, cache, packer, result);
    return result;
}

TDirList DiscList(const SplitDisc& disc) {
    TDirList list;
    for (std::size_t k = 0; k < disc.Folders.size() && k < static_cast<std::size_t>(MaxDirs); ++k) {
        TDirEntry& entry = list[static_cast<int>(k) + 1];
        entry.Name = disc.Folders[k];
        entry.Sectors = k < disc.FolderSectors.size() ? disc.FolderSectors[k] : 0;
        list.ListSectors = CheckedAdd(list.ListSectors, entry.Sectors);
    }
    return list;
}

std::string DiscListPath(const std::string& name, std::size_t k) {
    std::string stem = name;
    constexpr std::string_view Tvl = ".tvl";
    if (stem.size() > Tvl.size() &&
        std::equal(Tvl.begin(), Tvl.end(), stem.end() - Tvl.size(),
                   [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); }))
        stem.resize(stem.size() - Tvl.size());
    return stem + "-" + std::to_string(k) + ".TVL";
}

namespace {

// DiscListPath(name, k) cut before its K: the folder part as it gives it ("" for a plain name)
// and the start of the file name ("PLAN-").
std::pair<std::string, std::string> DiscListParts(const std::string& name) {
    std::string first = DiscListPath(name, 1);
    first.resize(first.size() - std::string_view("1.TVL").size());
    const std::size_t slash = first.rfind('/');
    if (slash == std::string::npos)
        return {"", first};
    return {first.substr(0, slash + 1), first.substr(slash + 1)};
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Numbers written without leading zeros, compared as numbers however long they are.
bool NumberBefore(std::string_view a, std::string_view b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

} // namespace

std::vector<std::string> OlderDiscListNames(const std::string& name, std::size_t discs,
                                            const std::vector<std::string>& entries) {
    const std::string prefix = DiscListParts(name).second;
    constexpr std::string_view Tvl = ".TVL";
    const std::string last = std::to_string(discs);
    std::vector<std::pair<std::string_view, const std::string*>> older; // K, entry
    for (const std::string& entry : entries) {
        if (entry.size() <= prefix.size() + Tvl.size() || !entry.starts_with(prefix) ||
            !entry.ends_with(Tvl))
            continue;
        const std::string_view k = std::string_view(entry).substr(
            prefix.size(), entry.size() - prefix.size() - Tvl.size());
        if (AllDigits(k) && k.front() != '0' && NumberBefore(last, k))
            older.emplace_back(k, &entry);
    }
    std::sort(older.begin(), older.end(),
              [](const auto& a, const auto& b) { return NumberBefore(a.first, b.first); });
    std::vector<std::string> names;
    names.reserve(older.size());
    for (const auto& [k, entry] : older)
        names.push_back(*entry);
    return names;
}

std::vector<std::string> OlderDiscLists(const std::string& name, std::size_t discs) {
    const auto [folderPart, prefix] = DiscListParts(name);
    const std::string folder = folderPart.empty() ? std::string(".")
                               : folderPart.size() == 1
                                   ? folderPart
                                   : folderPart.substr(0, folderPart.size() - 1);
    std::vector<std::string> paths = OlderDiscListNames(name, discs, ListRegularFiles(folder));
    for (std::string& path : paths)
        path.insert(0, folderPart);
    return paths;
}

void RemoveDiscLists(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        RemoveFile(path);
}

std::vector<std::string> WriteDiscLists(const std::string& name, const DiscSplit& split) {
    std::vector<std::string> written;
    for (std::size_t k = 0; k < split.Discs.size(); ++k) {
        const std::string path = DiscListPath(name, k + 1);
        WriteListFile(path, DiscList(split.Discs[k]));
        written.push_back(path);
    }
    return written;
}

} // namespace tolvane
