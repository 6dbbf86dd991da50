#pragma once
// The search for a split over fewer discs than one already found: branch and bound that fills
// one disc after another with the heaviest item left and the others that fill it best (bin
// completion), pruned by a model that adds up each item's least share of a disc, so that it
// never says a disc that fits would not; every disc it settles on is measured exactly.

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "model/figures.h"

namespace tolvane {

// A disc holding items S needs at least Overhead + the sum of their Weights sectors, and holds
// Capacity.
struct DiscModel {
    std::vector<Figure> Weights;
    Figure Overhead = 0;
    Figure Capacity = 0;
};

// The fewest bins of `room` that items of these weights (each at most `room`) need at the
// least: the larger of the total over the room and Martello and Toth's bound L2, which gives
// each item bigger than half a bin one of its own and fills what they leave with the items that
// could share a bin with them. 0 for no items.
std::size_t LeastBins(const std::vector<Figure>& weights, Figure room);

// The exact figure of a disc holding `items` (indices into the model's Weights, ascending);
// none where no tool writes it. `slot` is the place (from 0) of the disc the search fills item
// by item, so that the sizing may keep what it worked out of that disc before.
using DiscMeasure =
    std::function<std::optional<Figure>(std::size_t slot, const std::vector<std::size_t>& items)>;

struct DiscSearch {
    // The split over the fewest discs found, each measured within the capacity, each disc's
    // items ascending; the start where none fewer was found.
    std::vector<std::vector<std::size_t>> Discs;
    std::size_t LowerBound = 0; // no split of the items uses fewer discs (model or search)
    std::size_t Nodes = 0;      // partial splits the search went on from
    std::size_t Measured = 0;   // discs measured exactly
};

// Searches splits of the items over fewer discs than `start` (every item on one of its discs,
// each within the capacity; `startSectors` their exact figures) until one over as few as the
// lower bound is found, an exhaustive search proves that none over fewer exists, or `stop` says
// so (it is asked often: the time is up, or the split is no longer wanted). `alone` is each item's
// own figure (none where no tool writes it alone). A disc is only taken when `measure` gives its
// figure within the capacity; the model, and that a disc that does not fit never fits with more
// items, only prune.
DiscSearch SearchFewerDiscs(const DiscModel& model, std::vector<std::vector<std::size_t>> start,
                            const std::vector<Figure>& startSectors,
                            const std::vector<std::optional<Figure>>& alone,
                            const DiscMeasure& measure, const std::function<bool()>& stop);

} // namespace tolvane
