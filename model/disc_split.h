#pragma once
// A plan bigger than one disc, divided over the fewest discs that can be found. Each planned folder
// stays whole on one disc; a disc's image is the image of its own folders (placed below the
// deepest folder that holds them all, so each disc has a base of its own), and its exact figure
// is within the medium for every tool that can write it.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/dir_list.h"
#include "model/figures.h"
#include "model/image/image_size.h"
#include "model/image_plan.h"

namespace tolvane {

// The sectors a disc with this image needs: the largest figure among the tools that can write
// it (an upper bound where a tool's figure is one). Nothing when no tool can write it.
std::optional<Figure> DiscSectors(const ImageSize& size);

struct SplitDisc {
    std::vector<std::string> Folders;       // in the order of the plan
    ImageSize Size;                         // the exact figures of this disc's own image
    Figure Sectors = 0;                     // DiscSectors(Size), at most the capacity
    std::vector<Figure> FolderSectors = {}; // each folder's files as read (FolderDataSectors)
};

// A planned folder that cannot go onto any disc of the medium.
struct LeftOutFolder {
    std::string Folder;
    Figure Sectors = 0;       // its image alone, bigger than the medium; 0 where there is no image
    std::string Reason;       // where there is none: why no tool writes it alone (a folder without
                              // files that no disc took), in the first tool's words; else empty
    std::string Subject = {}; // the file Reason names where it holds "%1"
};

struct DiscSplit {
    Figure Capacity = 0;
    std::vector<SplitDisc> Discs;
    std::vector<LeftOutFolder> LeftOut;  // in the order of the plan
    std::vector<std::string> Unreadable; // placed folders that could not be read (count as empty)
    // The image of every folder that was placed, on one disc, and the discs that figure needs at
    // the least (it rounded up over the capacity); 0 and 0 with nothing placed.
    Figure TotalSectors = 0;
    Figure TotalBound = 0;
    // The most discs known to be needed: TotalBound, the bound of the folders' least shares
    // (LeastFolderShares), or what the search proved; never more than the discs found.
    Figure LowerBound = 0;
    bool Proven = false;           // no split uses fewer discs: LowerBound is the discs found
    std::size_t FirstFitDiscs = 0; // what first-fit decreasing alone found
    std::size_t Evaluations = 0;   // disc images sized exactly on the way
    std::size_t SearchNodes = 0;   // partial splits the search for fewer discs went on from
};

// The additive model the split prunes by: a disc holding any of `folders` needs at least
// Overhead sectors (the least image there is, by the tool for which it is least) and the Shares
// of the folders it holds: each folder's own image beyond the least image, by the tool for which
// that is least, less the data of its files that another of `folders` holds too.
struct FolderShares {
    std::vector<Figure> Shares; // in the order of `folders`
    Figure Overhead = 0;
};
FolderShares LeastFolderShares(const std::vector<std::string>& folders, PlanScanCache& cache);

// How long the split searches for fewer discs, from when the folders have been read.
inline constexpr std::chrono::milliseconds SplitSearchBudget{2000};

// Divides `folders` (PlanFolders of a list) over discs of `capacity` sectors: first-fit
// decreasing by each folder's own image, then moves and swaps that try to empty the last disc,
// then a search for fewer discs (disc_split_search.h) that stops once `budget` is spent, every
// disc sized exactly with ComputeImageSize. Never more discs than first-fit decreasing found.
// Reads the folders through `cache` (those read already are not read again). With `checksums`
// each disc's image holds its checksum list (ComputePlanImageSize). The search also ends once
// `interrupted` says so. May throw IntegerOverflow.
DiscSplit SplitOverDiscs(const std::vector<std::string>& folders, PlanScanCache& cache,
                         Figure capacity, bool checksums = false,
                         std::chrono::milliseconds budget = SplitSearchBudget,
                         const std::function<bool()>& interrupted = {});

// The list of one disc: its folders, each with the sectors of its files as the split read them.
TDirList DiscList(const SplitDisc& disc);

// "NAME-K.TVL" for the disc numbered `k` (from 1), beside `name` (a path or a plain name; a
// ".TVL" at its end, in any case, is left off: "PLAN.TVL" gives "PLAN-1.TVL").
std::string DiscListPath(const std::string& name, std::size_t k);

// The entries among `entries` (names in the folder of `name`, without the folder) that are the
// lists of discs beyond the first `discs` in DiscListPath's naming for `name`: "NAME-K.TVL" with
// K a number beyond `discs`, written without leading zeros, as an earlier split over more discs
// left them. In the order of K.
std::vector<std::string> OlderDiscListNames(const std::string& name, std::size_t discs,
                                            const std::vector<std::string>& entries);

// The paths of the older lists beside `name` (OlderDiscListNames of the plain files in its
// folder, links to them included), in the form DiscListPath gives them. None where the folder
// cannot be read.
std::vector<std::string> OlderDiscLists(const std::string& name, std::size_t discs);

// Removes the lists at `paths` (a link itself, not its target). The first failure throws
// EInOutError (those removed before it stay removed).
void RemoveDiscLists(const std::vector<std::string>& paths);

// Writes each disc's list as DiscListPath(name, k), atomically as list files are written;
// returns the paths written. The first failure throws EInOutError (lists written before it
// stay).
std::vector<std::string> WriteDiscLists(const std::string& name, const DiscSplit& split);

} // namespace tolvane
