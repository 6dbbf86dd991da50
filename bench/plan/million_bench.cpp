// The image size of a plan of 1,000,000 files in 250 folders, as `tolvane --image-size` reads it
// (every folder read, the tree built, both tools' figures), against the two burning tools
// printing the size from the exported path list in the same run. One file in seven is named as a
// photo program names a holiday's pictures, 64 characters alike in their first 24. Run:
//   build/release/bench/plan/bench_million
// TOLVANE_BENCH_DIR chooses where the folders are made (default: the system's temp folder);
// TOLVANE_BENCH_FILES another number of files (e.g. 100000 for a quick run), 250 folders still;
// TOLVANE_BENCH_SHORT_NAMES=1 names every file shortly.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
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
#include "model/plan_reader.h"

namespace {

constexpr int FolderCount = 250;

int FilesPerFolder() {
    const char* files = std::getenv("TOLVANE_BENCH_FILES");
    const long count = files && *files ? std::atol(files) : 1000000;
    return static_cast<int>(std::max(1L, count / FolderCount));
}

bool ShortNames() {
    const char* names = std::getenv("TOLVANE_BENCH_SHORT_NAMES");
    return names && std::string(names) == "1";
}

// The folders, made once and removed at the end; a file that cannot be made stops the program.
class PlanFolders {
public:
    PlanFolders() {
        const int files = FilesPerFolder();
        const bool shortNames = ShortNames();
        for (int f = 0; f < FolderCount; ++f) {
            // Two levels, as a photo collection is kept: year/summer.
            const std::string folder =
                folder_ / ("group" + std::to_string(f / 10) + "/Album " + std::to_string(f));
            tolvane::bench::MakeFolders(folder);
            folders_.push_back(folder);
            for (int i = 0; i < files; ++i) {
                char name[160];
                if (!shortNames && i % 7 == 0)
                    std::snprintf(name, sizeof name,
                                  "Semester p\xc3\xa5 \xc3\x85land, bild %05d av sommarens foton "
                                  "fr\xc3\xa5n stugan.jpg",
                                  i / 7);
                else
                    std::snprintf(name, sizeof name, "%d - Track title number %ld%s", i,
                                  (i * 48271L) % 100003, i % 3 ? ".flac" : ".jpeg");
                tolvane::bench::MakeSparseFile(folder + "/" + name,
                                               i % 4 != 0 ? (i % 7) * 1000 + i : 0);
            }
        }
        const tolvane::ImageFigures figures = tolvane::ReadPlanAgain(folders_);
        for (const tolvane::ImageTool tool : tolvane::ImageTools)
            if (!figures.Size.For(tool).Writable || !figures.Size.For(tool).Exact)
                throw tolvane::bench::BenchFailure("a tool refuses the plan");
        pathList_ = folder_ / "PLAN.PTH";
        tolvane::WritePathList(pathList_, figures.Tree);
    }
    const std::vector<std::string>& Folders() const { return folders_; }
    const std::string& PathList() const { return pathList_; }

private:
    tolvane::bench::ScratchFolder folder_{"tolvane-million"};
    std::vector<std::string> folders_;
    std::string pathList_;
};

PlanFolders& Plan() {
    static PlanFolders plan;
    return plan;
}

// What `--image-size` does once it has the list: every folder read (four at a time), the tree
// built, the survey and both tools' figures, with a new cache.
void BM_ReadPlanAndSize(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(tolvane::ReadPlanAgain(Plan().Folders()));
}
BENCHMARK(BM_ReadPlanAndSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void RunTool(benchmark::State& state, tolvane::ImageTool tool) {
    std::string command;
    for (const std::string& word : tolvane::BurnArguments(tool, Plan().PathList()))
        command += tolvane::ShellQuote(word) + " ";
    command += "-print-size > /dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError(command.c_str());
}

void BM_GenisoimagePrintSize(benchmark::State& state) {
    RunTool(state, tolvane::ImageTool::Genisoimage);
}
BENCHMARK(BM_GenisoimagePrintSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_XorrisoPrintSize(benchmark::State& state) {
    RunTool(state, tolvane::ImageTool::Xorriso);
}
BENCHMARK(BM_XorrisoPrintSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Keeps each benchmark's real time (the median of its repetitions where there are some), to
// print each tool's time over the plan's read and size in the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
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
        const auto ours = times_.find("BM_ReadPlanAndSize");
        if (ours == times_.end() || ours->second <= 0)
            return;
        std::printf("\nIn this run (%d files):\n", FilesPerFolder() * FolderCount);
        for (const char* tool : {"BM_GenisoimagePrintSize", "BM_XorrisoPrintSize"})
            if (const auto it = times_.find(tool); it != times_.end())
                std::printf("  %-24s %9.1f ms = %6.1f times BM_ReadPlanAndSize (%.1f ms)\n", tool,
                            it->second, it->second / ours->second, ours->second);
    }

private:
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
