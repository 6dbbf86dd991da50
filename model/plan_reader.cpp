#include "model/plan_reader.h"

namespace tolvane {

namespace {

// The planned folders the tree stands for, as the cache knows them.
void CollectSources(const ImageDir& dir, std::vector<std::string>& sources) {
    if (!dir.Source.empty())
        sources.push_back(dir.Source);
    for (const ImageDir& sub : dir.Dirs)
        CollectSources(sub, sources);
}

} // namespace

std::optional<ImageFigures> ComputeImageFigures(const std::vector<std::string>& folders,
                                                PlanScanCache& cache,
                                                const Interruption& interrupted,
                                                const PlanOptions& options) {
    // Reading the folders is what takes the time: a newer plan or the end of the program waits
    // for the folders being read, not for all of them. The tree then finds them read.
    std::vector<std::string> absolute;
    for (const std::string& folder : folders)
        if (!folder.empty() && folder.front() == '/')
            absolute.push_back(folder);
    if (!cache.ReadFolders(absolute, interrupted) || interrupted())
        return std::nullopt;
    ImageFigures figures;
    figures.Folders = folders;
    figures.Tree = BuildImageTree(folders, cache);
    std::vector<std::string> sources;
    CollectSources(figures.Tree.Root, sources);
    cache.Keep(sources);
    figures.Size = ComputePlanImageSize(figures.Tree, options.Checksums, &cache.SizeMemo());
    return figures;
}

ImageFigures ReadPlanAgain(const TDirList& list, const PlanOptions& options) {
    return ReadPlanAgain(PlanFolders(list), options);
}

ImageFigures ReadPlanAgain(const std::vector<std::string>& folders, const PlanOptions& options) {
    // The cache is used once: its files move into the tree, and no memo is kept for a next
    // computation (the figures are the same without it). BuildImageTree reads the folders, a few
    // at a time.
    PlanScanCache cache;
    ImageFigures figures;
    figures.Folders = folders;
    figures.Tree = BuildImageTree(folders, cache, true);
    figures.Size = ComputePlanImageSize(figures.Tree, options.Checksums);
    return figures;
}

LargestFigure LargestOf(const ImageSize& size, Figure ToolImageSize::*of) {
    LargestFigure l;
    for (ImageTool tool : ImageTools) {
        const ToolImageSize& t = size.For(tool);
        if (!t.Writable)
            continue;
        const Figure v = t.*of;
        if (!l.Any || v > l.Value) {
            l = {true, v, t.Exact};
        } else if (v == l.Value && t.Exact) {
            l.Exact = true;
        }
    }
    return l;
}

Figure FolderDataSectors(const FolderFiles& files) {
    Figure sectors = 0;
    for (const ImageFile& file : files.Files)
        sectors = CheckedAdd(sectors, SectorsForSize(file.Size));
    return sectors;
}

} // namespace tolvane
