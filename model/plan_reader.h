#pragma once
// The one reader of a plan: its folders read from the disk, the tree of its image, each tool's
// figure or refusal, the folders that could not be read and the data sectors. Every window and
// every command takes its facts from here, so no two of them disagree.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/dir_list.h"
#include "model/figures.h"
#include "model/image/image_size.h"
#include "model/image/image_tree.h"
#include "model/image_plan.h"

namespace tolvane {

// What the user chose for the disc beyond its folders.
struct PlanOptions {
    bool Checksums = false; // the disc's root holds the checksum list of its files
    bool operator==(const PlanOptions&) const = default;
};

struct ImageFigures {
    std::vector<std::string> Folders; // the planned folders they are for
    ImageTree Tree;                   // their image; Tree.Unreadable count as empty
    ImageSize Size;                   // each tool's figure or refusal; Size.DataSectors
    std::string Failure;              // not empty: the figures could not be computed, and why
};

// True once the computation under way is no longer wanted. The folders' reading threads ask it,
// several at once.
using Interruption = std::function<bool()>;

// The facts of the planned `folders` (PlanFolders of a list), read with the files `cache`
// keeps: the folders read a few at a time (asking `interrupted` before each), the tree (with
// the checksum list where `options` ask for it), then the image size with the cache's memo
// (ComputePlanImageSize). The cache keeps the folders of this plan only. Nothing once
// `interrupted` says so. May throw (IntegerOverflow, std::bad_alloc).
std::optional<ImageFigures> ComputeImageFigures(const std::vector<std::string>& folders,
                                                PlanScanCache& cache,
                                                const Interruption& interrupted,
                                                const PlanOptions& options = {});

// The plan of `list` read anew from the disk, as a job reads it before it hands the plan to a
// tool. May throw as ComputeImageFigures does.
ImageFigures ReadPlanAgain(const TDirList& list, const PlanOptions& options = {});
ImageFigures ReadPlanAgain(const std::vector<std::string>& folders,
                           const PlanOptions& options = {});

// The larger of the tools' figures `of` among the tools that can write the plan, and whether it
// is exact (a bound that another tool's exact figure reaches is exact).
struct LargestFigure {
    bool Any = false; // some tool can write the plan
    Figure Value = 0;
    bool Exact = true;
};
LargestFigure LargestOf(const ImageSize& size, Figure ToolImageSize::*of);

// The sectors of one folder's files as the list counts them: each file rounded up to whole
// sectors, every file of the folder (not only those the file display shows).
Figure FolderDataSectors(const FolderFiles& files);

} // namespace tolvane
