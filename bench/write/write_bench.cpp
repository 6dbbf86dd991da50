// "Write image" against the same tool run directly on the same plan: the image of a plan of
// 20 folders of 25 files of 1 MiB (500 MiB), written by the job the window runs (the path list
// written fresh, the tool, the size and listing check, the rename) and by the tool alone from a
// path list written once. Run:
//   build/release/bench/write/bench_write
// TOLVANE_BENCH_DIR chooses where the plan and the images are made (default /dev/shm, so that
// the disk's own pace does not swamp the difference).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "jobs/image_job.h"
#include "model/dir_list.h"
#include "model/image/tools.h"
#include "model/path_list.h"

namespace {

namespace fs = std::filesystem;
using tolvane::ImageTool;

constexpr int FolderCount = 20;
constexpr int FilesPerFolder = 25;
constexpr std::size_t FileSize = 1 << 20;

// The plan, made once and removed at the end; a file that cannot be made stops the program.
class Plan {
public:
    Plan() {
        tolvane::TDirList list;
        tolvane::ResetDirList(list);
        for (const std::string& folder :
             tolvane::bench::MakeAlbums(folder_ / "src", FolderCount, FilesPerFolder, FileSize))
            tolvane::AppendDir(list, folder, 1, false);
        plan_ = tolvane::ReadPlanAgain(list);
        if (plan_.Size.Files != FolderCount * FilesPerFolder)
            throw tolvane::bench::BenchFailure("the plan read back is not the plan made");
        pathList_ = folder_ / "PLAN.LST";
        tolvane::WritePathList(pathList_, plan_.Tree);
    }
    const tolvane::ImageFigures& Fresh() const { return plan_; }
    const std::string& PathList() const { return pathList_; }
    std::string Image(const char* name) const { return folder_ / name; }

private:
    tolvane::bench::ScratchFolder folder_{"tolvane-write", "/dev/shm"};
    std::string pathList_;
    tolvane::ImageFigures plan_;
};

const Plan& ThePlan() {
    static const Plan plan;
    return plan;
}

// The tool run directly, as a shell would run the export's command line.
bool RunToolDirectly(ImageTool tool, const std::string& image) {
    std::vector<std::string> args = tolvane::BurnArguments(tool, ThePlan().PathList());
    args.emplace_back("-o");
    args.push_back(image);
    return tolvane::bench::RunQuietly(std::move(args));
}

// What "Write image" runs, to its end.
bool RunWriteImage(ImageTool tool, const std::string& image) {
    tolvane::WriteRequest request;
    request.Tool = tool;
    request.Output = image;
    tolvane::TImageJob job(ThePlan().Fresh(), request);
    QEventLoop loop;
    QObject::connect(&job, &tolvane::TImageJob::Finished, &loop, &QEventLoop::quit);
    job.Start();
    if (job.Running())
        loop.exec();
    return job.Succeeded();
}

double Seconds(const std::function<bool()>& run, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    ok = run() && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Pairs of runs, in turns which goes first; the median of the pairs' ratios, so that a drift of
// the machine's load moves both sides alike.
void BM_WriteImageOverTool(benchmark::State& state) {
    const auto tool = static_cast<ImageTool>(state.range(0));
    const std::string direct = ThePlan().Image("DIRECT.ISO"), ours = ThePlan().Image("OURS.ISO");
    std::vector<double> ratios, toolTimes, jobTimes;
    bool ok = true;
    for (auto _ : state) {
        const bool jobFirst = ratios.size() % 2 == 1;
        double toolTime = 0, jobTime = 0;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == jobFirst)
                jobTime = Seconds([&] { return RunWriteImage(tool, ours); }, ok);
            else
                toolTime = Seconds([&] { return RunToolDirectly(tool, direct); }, ok);
        }
        fs::remove(direct);
        fs::remove(ours);
        state.SetIterationTime(jobTime + toolTime);
        ratios.push_back(jobTime / toolTime);
        toolTimes.push_back(toolTime);
        jobTimes.push_back(jobTime);
    }
    if (!ok)
        state.SkipWithError("a write failed");
    state.SetLabel(std::string(tolvane::ImageToolName(tool)));
    state.counters["tool_ms"] = 1000 * Median(toolTimes);
    state.counters["write_image_ms"] = 1000 * Median(jobTimes);
    state.counters["write_image_over_tool"] = Median(ratios);
}
BENCHMARK(BM_WriteImageOverTool)
    ->Arg(static_cast<int>(ImageTool::Genisoimage))
    ->Arg(static_cast<int>(ImageTool::Xorriso))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(21)
    ->Repetitions(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return tolvane::bench::RunBenchmarks(argc, argv, [] { ThePlan(); });
}
