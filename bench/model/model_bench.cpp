// A full list to and from a real file, and an append that walks 249 entries.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/bench_support.h"
#include "model/dir_list.h"
#include "model/list_file.h"

namespace {

using namespace tolvane;

// 250 folders of a typical depth, about 40 bytes a line.
TDirList FullList(int entries = MaxDirs) {
    TDirList list;
    for (int k = 1; k <= entries; ++k)
        list[k] = TDirEntry{"/home/user/Music/Album " + std::to_string(k) + "/CD1", 1000 + k};
    WalkResult w = WalkLeadingRun(list);
    list.ListSectors = w.Total;
    return list;
}

void BM_WriteListFile(benchmark::State& state) {
    const TDirList list = FullList();
    const bench::ScratchFolder dir("tolvane-bench");
    const std::string path = dir / "FULL.TVL";
    for (auto _ : state)
        WriteListFile(path, list);
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(FormatListFile(list).size()));
}
BENCHMARK(BM_WriteListFile)->Unit(benchmark::kMicrosecond);

void BM_ReadListFile(benchmark::State& state) {
    const TDirList list = FullList();
    const bench::ScratchFolder dir("tolvane-bench");
    const std::string path = dir / "FULL.TVL";
    WriteListFile(path, list);
    for (auto _ : state) {
        TDirList read = ReadListFile(path);
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(FormatListFile(list).size()));
}
BENCHMARK(BM_ReadListFile)->Unit(benchmark::kMicrosecond);

void BM_FormatListFile(benchmark::State& state) {
    const TDirList list = FullList();
    for (auto _ : state) {
        std::string bytes = FormatListFile(list);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_FormatListFile)->Unit(benchmark::kMicrosecond);

void BM_ParseListFile(benchmark::State& state) {
    const std::string bytes = FormatListFile(FullList());
    for (auto _ : state) {
        TDirList list = ParseListFile(bytes);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_ParseListFile)->Unit(benchmark::kMicrosecond);

// Adds into slot 250 after walking 249 entries; each round frees slot 250 again.
void BM_AppendDir249(benchmark::State& state) {
    TDirList list = FullList(MaxDirs - 1);
    const std::string name = "/home/user/Music/Album new/CD1";
    for (auto _ : state) {
        AppendResult r = AppendDir(list, name, 1234, false);
        benchmark::DoNotOptimize(r);
        list[MaxDirs] = TDirEntry{};
    }
}
BENCHMARK(BM_AppendDir249);

// The same walk ending in Duplicate: nothing is written.
void BM_AppendDir249Duplicate(benchmark::State& state) {
    TDirList list = FullList(MaxDirs - 1);
    const std::string name = list[1].Name;
    for (auto _ : state) {
        AppendResult r = AppendDir(list, name, 1234, false);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_AppendDir249Duplicate);

} // namespace

int main(int argc, char** argv) {
    return tolvane::bench::RunBenchmarks(argc, argv);
}
