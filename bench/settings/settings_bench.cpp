// The settings store on a 100 MB settings file of 25 million short lines: the start of the
// program (LoadSettings), the opening of the settings dialog (ReadSettingTexts) and its OK
// (SaveSettings). The program's own keys come last, so every read and write goes through the
// whole file. Each benchmark also reports its peak resident memory over the resident memory
// before it, in MiB and as a multiple of the file's size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bench/support/bench_support.h"
#include "model/settings.h"

namespace {

namespace fs = std::filesystem;
using namespace tolvane;

constexpr long ShortLines = 25'000'000;
const std::string Tail = "[Filer]\nAntal=3000\n[CD]\nTid=74\n[Lista]\nLika=Nej\n";

// The file, made once in $TOLVANE_BENCH_DIR (default /tmp) and removed at exit; a file that
// cannot be written whole stops the program.
class BigFile {
public:
    BigFile() : path_(folder_ / "TOLVANE.INI") {
        const std::string block = [] {
            std::string b;
            for (int i = 0; i < 1000; ++i)
                b += "k=1\n";
            return b;
        }();
        bench::WriteFile(path_, "[Other]\n");
        for (long i = 0; i < ShortLines / 1000; ++i)
            bench::WriteFile(path_, block, true);
        bench::WriteFile(path_, Tail, true);
        size_ = static_cast<double>(fs::file_size(path_));
    }
    const std::string& Path() const { return path_; }
    double Size() const { return size_; }

private:
    bench::ScratchFolder folder_{"tolvane-ini"};
    std::string path_;
    double size_ = 0;
};

const BigFile& File() {
    static const BigFile file;
    return file;
}

double StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    double kb = 0;
    while (status >> name) {
        if (name == field) {
            status >> kb;
            return kb;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

// Runs `work` once per iteration and reports the highest peak resident memory above the
// resident memory before it (the peak is reset first through /proc/self/clear_refs).
void Measure(benchmark::State& state, const std::function<void()>& work) {
    const BigFile& file = File();
    double peakKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream("/proc/self/clear_refs") << "5";
        const double before = StatusKb("VmRSS:");
        state.ResumeTiming();
        work();
        state.PauseTiming();
        peakKb = std::max(peakKb, StatusKb("VmHWM:") - before);
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = peakKb / 1024;
    state.counters["peak_per_file_size"] = peakKb * 1024 / file.Size();
    state.counters["file_MB"] = file.Size() / 1e6;
}

void BM_LoadSettings(benchmark::State& state) {
    Measure(state, [] {
        TSettings s;
        LoadSettings(File().Path(), s);
        if (s.MaxFiles != 3000 || s.CdMinutes != 74 || s.AcceptSameDir)
            throw bench::BenchFailure("the settings read back are not the file's");
    });
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ReadSettingTexts(benchmark::State& state) {
    Measure(state, [] {
        if (ReadSettingTexts(File().Path()).FileCount != "3000")
            throw bench::BenchFailure("the settings read back are not the file's");
    });
}
BENCHMARK(BM_ReadSettingTexts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The same three values as the file holds, so that every iteration writes the same file.
void BM_SaveSettings(benchmark::State& state) {
    Measure(state, [] {
        TSettings s;
        if (const auto failure = SaveSettings(File().Path(), {"3000", "74", false}, s))
            throw bench::BenchFailure("the settings could not be written: " +
                                      std::string(failure->what()));
    });
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return tolvane::bench::RunBenchmarks(argc, argv);
}
