// A plan of 250 folders with 100,000 files in all, split over DVD+R discs with the folders
// already counted (as the disc image window has them): every candidate disc sized exactly. Then
// the same plan on discs it nearly fills, where the exact search for fewer discs runs until its
// budget (SplitSearchBudget) is spent or it proves the optimum.
// Run:
//   build/release/bench/split/bench_split
// TOLVANE_BENCH_DIR chooses where the folders are made (default: the system's temp folder).
// The files are sparse: their sizes are real, their data takes no room.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "model/disc_split.h"
#include "model/image_plan.h"
#include "model/media.h"

namespace {

constexpr int FolderCount = 250;
constexpr int FileCount = 100000;

// The folders, made once and removed at the end; a file that cannot be made stops the program.
class SplitPlan {
public:
    SplitPlan() {
        int made = 0;
        for (int f = 0; f < FolderCount; ++f) {
            // 100 to 700 files a folder, 400 on average; folders of a few MB to over 1 GB.
            const int files = f + 1 == FolderCount ? FileCount - made : 100 + (f * 37) % 601;
            const std::string folder =
                folder_ / ("group" + std::to_string(f % 7) + "/Album " + std::to_string(f));
            tolvane::bench::MakeFolders(folder);
            folders_.push_back(folder);
            const long scale = 1 + (f * 7919L) % 23; // mean file sizes of 12 KB to 280 KB
            for (int i = 0; i < files; ++i, ++made)
                tolvane::bench::MakeSparseFile(
                    folder + "/" + std::to_string(i) + " - Track title " +
                        std::to_string((i * 48271L) % 100003) + (i % 3 ? ".flac" : ".jpeg"),
                    scale * (1000 + (i * 104729L) % 23000));
        }
        cache_.ReadFolders(folders_);
    }
    const std::vector<std::string>& Folders() const { return folders_; }
    tolvane::PlanScanCache& Cache() { return cache_; }

private:
    tolvane::bench::ScratchFolder folder_{"tolvane-split"};
    std::vector<std::string> folders_;
    tolvane::PlanScanCache cache_;
};

SplitPlan& Plan() {
    static SplitPlan plan;
    return plan;
}

void BM_SplitForDvdPlusR(benchmark::State& state) {
    SplitPlan& plan = Plan();
    const tolvane::Figure capacity = tolvane::FixedMediumByKey("dvd+r").value().Sectors;
    tolvane::DiscSplit split;
    for (auto _ : state) {
        split = tolvane::SplitOverDiscs(plan.Folders(), plan.Cache(), capacity);
        benchmark::DoNotOptimize(split.Discs.data());
    }
    state.counters["discs"] = static_cast<double>(split.Discs.size());
    state.counters["lower_bound"] = static_cast<double>(split.LowerBound);
    state.counters["first_fit_decreasing"] = static_cast<double>(split.FirstFitDiscs);
    state.counters["exact_sizings"] = static_cast<double>(split.Evaluations);
    state.counters["left_out"] = static_cast<double>(split.LeftOut.size());
}
BENCHMARK(BM_SplitForDvdPlusR)->Unit(benchmark::kMillisecond)->UseRealTime();

// Discs of which ten would hold the image of every folder at 99.95 or 99.98 % (the argument, in
// ten thousandths of ten discs): first-fit decreasing takes eleven, and the search looks for ten.
void BM_SearchNearlyFullDiscs(benchmark::State& state) {
    SplitPlan& plan = Plan();
    const tolvane::Figure total =
        tolvane::DiscSectors(
            tolvane::ComputeImageSize(tolvane::BuildImageTree(plan.Folders(), plan.Cache())))
            .value();
    const tolvane::Figure capacity = total * 1000 / state.range(0) + 1;
    tolvane::DiscSplit split;
    for (auto _ : state) {
        split = tolvane::SplitOverDiscs(plan.Folders(), plan.Cache(), capacity);
        benchmark::DoNotOptimize(split.Discs.data());
    }
    state.counters["capacity"] = static_cast<double>(capacity);
    state.counters["discs"] = static_cast<double>(split.Discs.size());
    state.counters["lower_bound"] = static_cast<double>(split.LowerBound);
    state.counters["proven"] = split.Proven ? 1 : 0;
    state.counters["first_fit_decreasing"] = static_cast<double>(split.FirstFitDiscs);
    state.counters["search_nodes"] = static_cast<double>(split.SearchNodes);
    state.counters["exact_sizings"] = static_cast<double>(split.Evaluations);
}
BENCHMARK(BM_SearchNearlyFullDiscs)
    ->Arg(9995)
    ->Arg(9998)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return tolvane::bench::RunBenchmarks(argc, argv, [] { Plan(); });
}
