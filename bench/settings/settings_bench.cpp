// The settings store on a 100 MB settings file of 25 million short lines: the start of the
// program (LoadSettings), the opening of the settings dialog (ReadSettingTexts) and its OK
// (SaveSettings). The program's own keys come last, so every read and write goes through the
// whole file. Each benchmark also reports its peak resident memory over the resident memory
// before it, in MiB and as a multiple of the file's size.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "model/settings.h"

namespace {

namespace fs = std::filesystem;
using namespace tolvane;

constexpr long ShortLines = 25'000'000;
const std::string Tail = "[Filer]\nAntal=3000\n[CD]\nTid=74\n[Lista]\nLika=Nej\n";

// The file, made once in $TOLVANE_BENCH_DIR (default /tmp) and removed at exit.
class BigFile {
public:
    BigFile() {
        const char* base = std::getenv("TOLVANE_BENCH_DIR");
        std::string folder = std::string(base && *base ? base : "/tmp") + "/tolvane-ini-XXXXXX";
        if (!::mkdtemp(folder.data()))
            std::abort();
        folder_ = folder;
        path_ = folder + "/TOLVANE.INI";
        std::ofstream out(path_, std::ios::binary);
        out << "[Other]\n";
        const std::string block = [] {
            std::string b;
            for (int i = 0; i < 1000; ++i)
                b += "k=1\n";
            return b;
        }();
        for (long i = 0; i < ShortLines / 1000; ++i)
            out << block;
        out << Tail;
        size_ = static_cast<double>(out.tellp());
    }
    ~BigFile() {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    const std::string& Path() const { return path_; }
    double Size() const { return size_; }

private:
    std::string folder_;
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
            std::abort();
    });
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ReadSettingTexts(benchmark::State& state) {
    Measure(state, [] {
        if (ReadSettingTexts(File().Path()).FileCount != "3000")
            std::abort();
    });
}
BENCHMARK(BM_ReadSettingTexts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The same three values as the file holds, so that every iteration writes the same file.
void BM_SaveSettings(benchmark::State& state) {
    Measure(state, [] {
        TSettings s;
        if (SaveSettings(File().Path(), {"3000", "74", false}, s))
            std::abort();
    });
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
