#include "model/disc_split_search.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <unordered_map>
#include <utility>

namespace tolvane {

namespace {

Figure CeilDiv(Figure a, Figure b) {
    return a <= 0 ? 0 : (a - 1) / b + 1;
}

// A set of items, a bit each: the key of what a disc of them measured.
using ItemSet = std::vector<std::uint64_t>;

struct ItemSetHash {
    std::size_t operator()(const ItemSet& set) const {
        std::uint64_t h = 0xCBF29CE484222325ULL;
        for (std::uint64_t word : set)
            h = (h ^ word) * 0x100000001B3ULL;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

void Flip(ItemSet& set, std::size_t item) {
    set[item / 64] ^= std::uint64_t{1} << (item % 64);
}

class Searcher {
public:
    Searcher(const DiscModel& model, const DiscMeasure& measure, const std::function<bool()>& stop)
        : model_(model), measure_(measure), stop_(stop), room_(model.Capacity - model.Overhead),
          words_((model.Weights.size() + 63) / 64), order_(model.Weights.size()) {
        std::iota(order_.begin(), order_.end(), std::size_t{0});
        std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
            return model.Weights[a] > model.Weights[b];
        });
        // The total does not overflow, so no sum of some of the weights does.
        total_ = std::accumulate(model.Weights.begin(), model.Weights.end(), Figure{0}, CheckedAdd);
    }

    // What a disc of `items` measured: kept, and the model's error learnt from it.
    void Learn(const std::vector<std::size_t>& items, std::optional<Figure> sectors) {
        Learn(SetOf(items), items.size(), LoadOf(items), sectors);
    }

    // A split over at most `discs` discs, each measured to fit, into Found(); false where there
    // is none, the time ran out (OutOfTime()) or a disc's choices were too many to try them all
    // (Partial()).
    bool Split(std::size_t discs) {
        discs_ = discs;
        bins_.clear();
        failed_.reset();
        partial_ = false;
        slack_ = static_cast<Figure>(discs) * room_ - total_;
        return slack_ >= 0 && Complete(order_, 0);
    }

    const std::vector<std::vector<std::size_t>>& Found() const { return found_; }
    bool OutOfTime() const { return outOfTime_; }
    bool Partial() const { return partial_; }
    std::size_t Nodes() const { return nodes_; }
    std::size_t Measured() const { return measured_; }

private:
    struct Bin {
        std::vector<std::size_t> Items; // ascending
        ItemSet Set;
        Figure Load = 0;       // the model's sum of its items' weights
        bool Measured = false; // measured to fit (else only likely to)
    };
    enum class Fit { No, Likely, Yes };
    // The most completions of one disc tried: beyond them a failed search proves nothing.
    static constexpr std::size_t MostCompletions = 20000;

    ItemSet SetOf(const std::vector<std::size_t>& items) const {
        ItemSet set(words_);
        for (std::size_t i : items)
            Flip(set, i);
        return set;
    }
    Figure LoadOf(const std::vector<std::size_t>& items) const {
        Figure load = 0;
        for (std::size_t i : items)
            load += model_.Weights[i];
        return load;
    }

    void Learn(const ItemSet& set, std::size_t count, Figure load, std::optional<Figure> sectors) {
        known_[set] = sectors;
        if (!sectors)
            return;
        const double error =
            static_cast<double>(*sectors - load - model_.Overhead) / static_cast<double>(count);
        perItemError_ = std::max(perItemError_, error);
        if (count > 1)
            leastError_ = std::min(leastError_.value_or(error), error);
    }

    // The model with the least error it made of a disc of several items: a disc beyond the
    // capacity so is unlikely to fit.
    bool LikelyTooBig(const Bin& bin) const {
        return static_cast<double>(bin.Load + model_.Overhead) +
                   leastError_.value_or(0) * static_cast<double>(bin.Items.size()) >
               static_cast<double>(model_.Capacity);
    }

    bool Spent() {
        if (!outOfTime_ && stop_())
            outOfTime_ = true;
        return outOfTime_;
    }

    bool Fits(const std::optional<Figure>& sectors) const {
        return sectors && *sectors <= model_.Capacity;
    }

    bool Measure(std::size_t slot, const Bin& bin) {
        ++measured_;
        const std::optional<Figure> sectors = measure_(slot, bin.Items);
        Learn(bin.Set, bin.Items.size(), bin.Load, sectors);
        return Fits(sectors);
    }

    // Whether a disc of `bin` fits: known from a disc of these items measured before; likely
    // where the model with the largest error it made so far says so; else measured now.
    Fit Check(std::size_t slot, const Bin& bin) {
        if (const auto known = known_.find(bin.Set); known != known_.end())
            return Fits(known->second) ? Fit::Yes : Fit::No;
        if (static_cast<double>(bin.Load + model_.Overhead) +
                perItemError_ * static_cast<double>(bin.Items.size()) <=
            static_cast<double>(model_.Capacity))
            return Fit::Likely;
        if (Spent())
            return Fit::No;
        return Measure(slot, bin) ? Fit::Yes : Fit::No;
    }

    // A disc that one more of the items left was measured to fit beside is not worth trying:
    // whatever split it takes part in, the one with that item moved over to it is as good.
    bool Dominated(const Bin& bin, const std::vector<std::size_t>& left) {
        ItemSet more = bin.Set;
        for (std::size_t y : left) {
            if (bin.Load + model_.Weights[y] > room_ || (more[y / 64] >> (y % 64) & 1U))
                continue;
            Flip(more, y);
            const auto known = known_.find(more);
            Flip(more, y);
            if (known != known_.end() && Fits(known->second))
                return true;
        }
        return false;
    }

    // The discs that hold the heaviest item left (`left` is in the order of weights), each with
    // some of the others such that the disc wastes at most `waste` of its room, the least waste
    // first.
    std::vector<Bin> Completions(const std::vector<std::size_t>& left, Figure waste) {
        const std::size_t first = left.front();
        std::vector<Figure> after(left.size() + 1, 0); // the weights from each place on
        for (std::size_t k = left.size(); k-- > 1;)
            after[k] = after[k + 1] + model_.Weights[left[k]];
        std::vector<Bin> out;
        std::vector<std::size_t> chosen = {first};
        const std::function<void(std::size_t, Figure)> add = [&](std::size_t from, Figure free) {
            if (free <= waste) {
                if (out.size() == MostCompletions) {
                    partial_ = true;
                    return;
                }
                out.push_back({chosen, {}, room_ - free, false});
            }
            for (std::size_t k = from; k < left.size() && free - after[k] <= waste; ++k) {
                const Figure w = model_.Weights[left[k]];
                if (w > free)
                    continue;
                chosen.push_back(left[k]);
                add(k + 1, free - w);
                chosen.pop_back();
                if (partial_ && out.size() == MostCompletions)
                    return;
            }
        };
        add(1, room_ - model_.Weights[first]);
        std::stable_sort(out.begin(), out.end(),
                         [](const Bin& a, const Bin& b) { return a.Load > b.Load; });
        for (Bin& bin : out) {
            std::sort(bin.Items.begin(), bin.Items.end());
            bin.Set = SetOf(bin.Items);
        }
        return out;
    }

    // Every item placed: each disc not measured as it is is measured. The first that does not
    // fit is told in failed_, so that the search goes back to where it was filled.
    bool Verify() {
        for (std::size_t slot = 0; slot < bins_.size(); ++slot) {
            Bin& bin = bins_[slot];
            if (bin.Measured)
                continue;
            const auto known = known_.find(bin.Set);
            if (Spent())
                return false;
            if (known != known_.end() ? !Fits(known->second) : !Measure(slot, bin)) {
                failed_ = slot;
                return false;
            }
            bin.Measured = true;
        }
        found_.clear();
        for (const Bin& bin : bins_)
            found_.push_back(bin.Items);
        return true;
    }

    // Fills one disc after another, each with the heaviest item left: every way of filling it
    // that wastes no more than the room the discs have to spare (`wasted` of it gone already),
    // the fullest first.
    bool Complete(const std::vector<std::size_t>& left, Figure wasted) {
        ++nodes_;
        if (Spent())
            return false;
        if (left.empty())
            return Verify();
        std::vector<Figure> weights;
        weights.reserve(left.size());
        for (std::size_t i : left)
            weights.push_back(model_.Weights[i]);
        if (bins_.size() + LeastBins(weights, room_) > discs_)
            return false;
        std::vector<Bin> completions = Completions(left, slack_ - wasted);
        // Those likely to fit first, so that few are measured to find one that does.
        std::stable_partition(completions.begin(), completions.end(),
                              [&](const Bin& bin) { return !LikelyTooBig(bin); });
        for (Bin& bin : completions) {
            if (Dominated(bin, left))
                continue;
            const Fit fit = Check(bins_.size(), bin);
            if (fit == Fit::No)
                continue;
            bin.Measured = fit == Fit::Yes;
            std::vector<std::size_t> rest;
            for (std::size_t i : left)
                if (!(bin.Set[i / 64] >> (i % 64) & 1U))
                    rest.push_back(i);
            const Figure waste = room_ - bin.Load;
            bins_.push_back(std::move(bin));
            if (Complete(rest, wasted + waste))
                return true;
            bins_.pop_back();
            if (outOfTime_)
                return false;
            if (failed_) {
                if (*failed_ < bins_.size())
                    return false; // a disc filled before this one does not fit
                failed_.reset();
            }
        }
        return false;
    }

    const DiscModel& model_;
    const DiscMeasure& measure_;
    const std::function<bool()>& stop_;
    const Figure room_;
    const std::size_t words_;
    std::vector<std::size_t> order_; // the items, the heaviest first
    Figure total_ = 0;
    std::unordered_map<ItemSet, std::optional<Figure>, ItemSetHash> known_;
    // The most the model fell short of a measured figure, an item of the disc: a disc the
    // model with this error puts within the capacity is taken as likely to fit, and measured
    // once every item is placed.
    double perItemError_ = 0;
    std::optional<double> leastError_;
    std::size_t discs_ = 0;
    Figure slack_ = 0; // the room of the discs less all the items' weights
    std::vector<Bin> bins_;
    std::optional<std::size_t> failed_; // the disc that was likely to fit and does not
    std::vector<std::vector<std::size_t>> found_;
    bool outOfTime_ = false;
    bool partial_ = false;
    std::size_t nodes_ = 0;
    std::size_t measured_ = 0;
};

} // namespace

std::size_t LeastBins(const std::vector<Figure>& weights, Figure room) {
    if (weights.empty())
        return 0;
    if (room <= 0)
        return weights.size();
    std::vector<Figure> w = weights;
    std::sort(w.begin(), w.end(), std::greater<>());
    const Figure total = std::accumulate(w.begin(), w.end(), Figure{0}, CheckedAdd);
    std::size_t best = static_cast<std::size_t>(CeilDiv(total, room));
    // For each alpha up to half the room: the items bigger than room - alpha share a bin with
    // none of alpha or more; those bigger than half the room with no other such; the items from
    // alpha to half the room fill what the latter leave, then bins of their own.
    std::vector<Figure> alphas = {0};
    for (Figure x : w)
        if (2 * x <= room && x != alphas.back())
            alphas.push_back(x);
    for (Figure alpha : alphas) {
        std::size_t big = 0, half = 0;
        Figure halfLoad = 0, small = 0;
        for (Figure x : w) {
            if (x > room - alpha)
                ++big;
            else if (2 * x > room) {
                ++half;
                halfLoad += x;
            } else if (x >= alpha)
                small += x;
        }
        const Figure left = static_cast<Figure>(half) * room - halfLoad;
        best = std::max(best, big + half + static_cast<std::size_t>(CeilDiv(small - left, room)));
    }
    return best;
}

DiscSearch SearchFewerDiscs(const DiscModel& model, std::vector<std::vector<std::size_t>> start,
                            const std::vector<Figure>& startSectors,
                            const std::vector<std::optional<Figure>>& alone,
                            const DiscMeasure& measure, const std::function<bool()>& stop) {
    DiscSearch outcome;
    outcome.LowerBound = LeastBins(model.Weights, model.Capacity - model.Overhead);
    outcome.Discs = std::move(start);
    Searcher searcher(model, measure, stop);
    for (std::size_t i = 0; i < alone.size(); ++i)
        searcher.Learn({i}, alone[i]);
    for (std::size_t d = 0; d < outcome.Discs.size() && d < startSectors.size(); ++d)
        searcher.Learn(outcome.Discs[d], startSectors[d]);
    while (outcome.Discs.size() > outcome.LowerBound && !searcher.OutOfTime()) {
        const std::size_t fewer = outcome.Discs.size() - 1;
        if (searcher.Split(fewer))
            outcome.Discs = searcher.Found();
        else if (searcher.Partial() || searcher.OutOfTime())
            break;
        else
            outcome.LowerBound = fewer + 1; // every split over `fewer` was tried
    }
    outcome.Nodes = searcher.Nodes();
    outcome.Measured = searcher.Measured();
    return outcome;
}

} // namespace tolvane
