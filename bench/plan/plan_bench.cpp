// The disc image of a plan of 250 folders with 100,000 files (400 each): reading the folders and
// sizing the image against find(1) listing the same folders, and against the two burning tools
// printing the size from the exported path list. Run:
//   build/release/bench/plan/bench_plan
// TOLVANE_BENCH_DIR chooses where the folders are made (default: the system's temp folder).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "model/image/image_size.h"
#include "model/image/tools.h"
#include "model/image_plan.h"
#include "model/path_list.h"

namespace {

constexpr int FolderCount = 250;
constexpr int FilesPerFolder = 400;

// The folders, made once and removed at the end; a file that cannot be made stops the program.
class PlanFolders {
public:
    PlanFolders() {
        for (int f = 0; f < FolderCount; ++f) {
            // Two levels, as a music or photo collection is kept: artist/album.
            const std::string folder =
                folder_ / ("group" + std::to_string(f / 10) + "/Album " + std::to_string(f));
            tolvane::bench::MakeFolders(folder);
            folders_.push_back(folder);
            for (int i = 0; i < FilesPerFolder; ++i)
                tolvane::bench::MakeSparseFile(
                    folder + "/" + std::to_string(i) + " - Track title number " +
                        std::to_string((i * 48271L) % 100003) + (i % 3 ? ".flac" : ".jpeg"),
                    i % 4 != 0 ? (i % 7) * 1000 + i : 0);
        }
        tolvane::PlanScanCache cache;
        tree_ = tolvane::BuildImageTree(folders_, cache);
        pathList_ = folder_ / "PLAN.PTH";
        tolvane::WritePathList(pathList_, tree_);
    }
    const std::vector<std::string>& Folders() const { return folders_; }
    const tolvane::ImageTree& Tree() const { return tree_; }
    const std::string& PathList() const { return pathList_; }

private:
    tolvane::bench::ScratchFolder folder_{"tolvane-plan"};
    std::vector<std::string> folders_;
    tolvane::ImageTree tree_;
    std::string pathList_;
};

PlanFolders& Plan() {
    static PlanFolders plan;
    return plan;
}

void Run(benchmark::State& state, const std::string& command) {
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError(command.c_str());
}

void BM_Find(benchmark::State& state) {
    std::string command = "find";
    for (const std::string& folder : Plan().Folders())
        command += " " + tolvane::ShellQuote(folder);
    command += " -maxdepth 1 -type f -printf '%s\\n' > /dev/null";
    Run(state, command);
}
BENCHMARK(BM_Find)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every folder read again and the image sized, as the window does when it reads the plan again
// (Rescan): the folders' files are read, four folders at a time, and the layout of a directory
// whose entries came back the same is the one worked out last time.
void BM_RescanAndSize(benchmark::State& state) {
    tolvane::PlanScanCache cache;
    tolvane::ComputeImageSize(tolvane::BuildImageTree(Plan().Folders(), cache), &cache.SizeMemo());
    for (auto _ : state) {
        cache.MarkAllStale();
        const tolvane::ImageTree tree = tolvane::BuildImageTree(Plan().Folders(), cache);
        benchmark::DoNotOptimize(tolvane::ComputeImageSize(tree, &cache.SizeMemo()));
    }
}
BENCHMARK(BM_RescanAndSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with nothing known before: every folder read and every directory laid out (a plan
// just loaded).
void BM_FirstScanAndSize(benchmark::State& state) {
    for (auto _ : state) {
        tolvane::PlanScanCache cache;
        const tolvane::ImageTree tree = tolvane::BuildImageTree(Plan().Folders(), cache);
        benchmark::DoNotOptimize(tolvane::ComputeImageSize(tree, &cache.SizeMemo()));
    }
}
BENCHMARK(BM_FirstScanAndSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// The folders unchanged since they were read (as after Add or Remove): each folder's own state
// is looked at, and the image sized with what the last computation remembered.
void BM_CachedPlanAndSize(benchmark::State& state) {
    tolvane::PlanScanCache cache;
    tolvane::ComputeImageSize(tolvane::BuildImageTree(Plan().Folders(), cache), &cache.SizeMemo());
    for (auto _ : state) {
        const tolvane::ImageTree tree = tolvane::BuildImageTree(Plan().Folders(), cache);
        benchmark::DoNotOptimize(tolvane::ComputeImageSize(tree, &cache.SizeMemo()));
    }
}
BENCHMARK(BM_CachedPlanAndSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// The image of a tree in memory sized from nothing.
void BM_SizeOnly(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(tolvane::ComputeImageSize(Plan().Tree()));
}
BENCHMARK(BM_SizeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void RunTool(benchmark::State& state, tolvane::ImageTool tool) {
    std::string command;
    for (const std::string& word : tolvane::BurnArguments(tool, Plan().PathList()))
        command += tolvane::ShellQuote(word) + " ";
    Run(state, command + "-print-size > /dev/null 2>&1");
}

void BM_GenisoimagePrintSize(benchmark::State& state) {
    RunTool(state, tolvane::ImageTool::Genisoimage);
}
BENCHMARK(BM_GenisoimagePrintSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_XorrisoPrintSize(benchmark::State& state) {
    RunTool(state, tolvane::ImageTool::Xorriso);
}
BENCHMARK(BM_XorrisoPrintSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Keeps each benchmark's real time (the median of its repetitions where there are some), to
// print the figures against their yardsticks measured in the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // In colour on a terminal alone, as the library's own reporter.
    RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median)
                times_[run.run_name.function_name] = run.GetAdjustedRealTime(); // milliseconds
        }
    }
    void PrintRatios() const {
        std::printf("\nIn this run:\n");
        Ratio("BM_RescanAndSize", "BM_Find", "of find");
        Ratio("BM_FirstScanAndSize", "BM_Find", "of find");
        for (const char* tool : {"BM_GenisoimagePrintSize", "BM_XorrisoPrintSize"})
            for (const char* ours :
                 {"BM_FirstScanAndSize", "BM_RescanAndSize", "BM_CachedPlanAndSize"})
                Ratio(tool, ours, "times");
    }

private:
    void Ratio(const std::string& figure, const std::string& yardstick, const char* as) const {
        const auto a = times_.find(figure), b = times_.find(yardstick);
        if (a != times_.end() && b != times_.end() && b->second > 0)
            std::printf("  %-24s %9.1f ms = %6.2f %s %s (%.1f ms)\n", figure.c_str(), a->second,
                        a->second / b->second, as, yardstick.c_str(), b->second);
    }
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    const int status = tolvane::bench::RunBenchmarks(
        argc, argv, [] { Plan(); }, &reporter);
    if (status == 0)
        reporter.PrintRatios();
    return status;
}
