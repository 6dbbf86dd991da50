// The disc image of a plan of 250 folders with 100,000 files (400 each): reading the folders and
// sizing the image against find(1) listing the same folders, and against the two burning tools
// printing the size from the exported path list. Run:
//   build/release/bench/plan/bench_plan
// TOLVANE_BENCH_DIR chooses where the folders are made (default: the system's temp folder).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "model/image_plan.h"
#include "model/image_size.h"
#include "model/path_list.h"

namespace {

constexpr int FolderCount = 250;
constexpr int FilesPerFolder = 400;

class PlanFolders {
public:
    PlanFolders() {
        const char* where = std::getenv("TOLVANE_BENCH_DIR");
        std::string pattern = std::string(where ? where : "/tmp") + "/tolvane-plan-XXXXXX";
        path_ = ::mkdtemp(pattern.data());
        for (int f = 0; f < FolderCount; ++f) {
            // Two levels, as a music or photo collection is kept: artist/album.
            const std::string folder =
                path_ + "/group" + std::to_string(f / 10) + "/Album " + std::to_string(f);
            std::filesystem::create_directories(folder);
            folders_.push_back(folder);
            for (int i = 0; i < FilesPerFolder; ++i) {
                const std::string name =
                    folder + "/" + std::to_string(i) + " - Track title number " +
                    std::to_string((i * 48271L) % 100003) + (i % 3 ? ".flac" : ".jpeg");
                const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd >= 0) {
                    if (i % 4 != 0)
                        (void)!::ftruncate(fd, (i % 7) * 1000 + i);
                    ::close(fd);
                }
            }
        }
        tolvane::PlanScanCache cache;
        tree_ = tolvane::BuildImageTree(folders_, cache);
        pathList_ = path_ + "/PLAN.PTH";
        tolvane::WritePathList(pathList_, tree_);
    }
    ~PlanFolders() { std::filesystem::remove_all(path_); }
    const std::vector<std::string>& Folders() const { return folders_; }
    const tolvane::ImageTree& Tree() const { return tree_; }
    const std::string& PathList() const { return pathList_; }

private:
    std::string path_;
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

// Every folder read again (as after Load) and the image sized.
void BM_RescanAndSize(benchmark::State& state) {
    tolvane::PlanScanCache cache;
    for (auto _ : state) {
        cache.MarkAllStale();
        const tolvane::ImageTree tree = tolvane::BuildImageTree(Plan().Folders(), cache);
        benchmark::DoNotOptimize(tolvane::ComputeImageSize(tree));
    }
}
BENCHMARK(BM_RescanAndSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// The folders unchanged since they were read (as after Add or Remove): each folder's own state
// is looked at, and the image sized.
void BM_CachedPlanAndSize(benchmark::State& state) {
    tolvane::PlanScanCache cache;
    tolvane::BuildImageTree(Plan().Folders(), cache);
    for (auto _ : state) {
        const tolvane::ImageTree tree = tolvane::BuildImageTree(Plan().Folders(), cache);
        benchmark::DoNotOptimize(tolvane::ComputeImageSize(tree));
    }
}
BENCHMARK(BM_CachedPlanAndSize)->Unit(benchmark::kMillisecond)->UseRealTime();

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

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Plan();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
