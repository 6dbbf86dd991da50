// The export of a large plan: the path list of 1,000,000 files (1000 folders of 1000, named as a
// music collection is kept, so that a line is about as long as a real one) written with
// WritePathList, and the process's memory while it writes, against the memory that holds the
// plan. Run:
//   build/release/bench/export/bench_export --benchmark_repetitions=3
// TOLVANE_BENCH_DIR chooses where the list is written, in a folder of its own (default /tmp);
// TOLVANE_BENCH_FILES the number of files (default 1000000).

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/bench_support.h"
#include "model/image/image_tree.h"
#include "model/path_list.h"

namespace {

long FileCount() {
    const char* text = std::getenv("TOLVANE_BENCH_FILES");
    const long n = text ? std::atol(text) : 1000000;
    return n > 0 ? n : 1000000;
}

long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(key) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return 0;
}

// The plan: Music/Artist A/Album B/NN - Title of track N.flac under /home/listener.
tolvane::ImageTree MakePlan(long files) {
    tolvane::ImageTree tree;
    tree.Base = "/home/listener/Music";
    tolvane::ImageDir* artist = nullptr;
    const long perAlbum = 1000;
    for (long album = 0; album * perAlbum < files; ++album) {
        if (album % 10 == 0) {
            artist = &tree.Root.Dirs.emplace_back();
            artist->Name = "Artist with a longer name " + std::to_string(album / 10);
        }
        tolvane::ImageDir& dir = artist->Dirs.emplace_back();
        dir.Name = "Album title number " + std::to_string(album) + " (remastered)";
        dir.Source = tree.Base + "/" + artist->Name + "/" + dir.Name;
        for (long i = 0; i < perAlbum && album * perAlbum + i < files; ++i)
            dir.Files.push_back({std::to_string(i % 100) + " - The title of track number " +
                                     std::to_string(album * perAlbum + i) + ".flac",
                                 4000000 + i, 1, static_cast<std::uint64_t>(album * perAlbum + i)});
    }
    return tree;
}

void BM_WritePathList(benchmark::State& state) {
    const tolvane::bench::ScratchFolder folder("tolvane-export"); // goes with the list
    const std::string list = folder / "PLAN.pth";
    const tolvane::ImageTree plan = MakePlan(FileCount());
    ::malloc_trim(0);
    const long withPlan = StatusKb("VmRSS");
    long peak = 0;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5"; // VmHWM from here
        tolvane::WritePathList(list, plan);
        peak = std::max(peak, StatusKb("VmHWM"));
    }
    state.counters["files"] = static_cast<double>(FileCount());
    state.counters["list_MB"] = static_cast<double>(std::filesystem::file_size(list)) / 1e6;
    state.counters["rss_with_plan_MB"] = static_cast<double>(withPlan) / 1024;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024;
    state.counters["peak_over_plan"] = static_cast<double>(peak) / static_cast<double>(withPlan);
}
BENCHMARK(BM_WritePathList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return tolvane::bench::RunBenchmarks(argc, argv);
}
