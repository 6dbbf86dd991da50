// The folder scan on a folder of 1,000,000 files: the scan core against a bare readdir + fstatat
// loop, and the whole file display (list filled and sorted) against the scan core, with its
// memory per row. Run:
//   build/bench/bench/scan/bench_scan --benchmark_repetitions=5
// TOLVANE_BENCH_DIR chooses where the folder is made (default /tmp); TOLVANE_BENCH_FILES its
// number of files (default 1000000, e.g. 100000 for a quick run).

#include <benchmark/benchmark.h>

#include <QApplication>

#include <dirent.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/main.h"
#include "bench/support/gui_bench.h"
#include "model/folder_scan.h"
#include "toolkit/tapplication.h"

namespace {

// Names are "file" and a number scattered over 0..Scatter-1 (a prime), so no two are alike.
constexpr long Scatter = 1000003;

long FileCount() {
    static const long count = [] {
        const char* text = std::getenv("TOLVANE_BENCH_FILES");
        const long n = text ? std::atol(text) : 1000000;
        return n > 0 && n < Scatter ? n : 1000000;
    }();
    return count;
}

// The folder, made once for all benchmarks and removed at the end; a file that cannot be made
// stops the program.
class BenchFolder {
public:
    BenchFolder() : files_(folder_ / "files") {
        tolvane::bench::MakeFolders(files_);
        for (long i = 0; i < FileCount(); ++i) {
            // Names out of order, sizes from 0 to a few sectors.
            const std::string name = "file" + std::to_string((i * 48271L) % Scatter);
            nameBytes_ += static_cast<std::int64_t>(name.size());
            tolvane::bench::MakeSparseFile(files_ + "/" + name, i % 4 != 0 ? (i % 7) * 1000 : 0);
        }
        tolvane::bench::WriteFile(Settings(), "[Filer]\nAntal=999999999\n");
    }
    const std::string& Files() const { return files_; }
    std::string Settings() const { return folder_ / "TOLVANE.INI"; }
    // The bytes of all the names together, as the file system holds them.
    std::int64_t NameBytes() const { return nameBytes_; }

private:
    tolvane::bench::ScratchFolder folder_{"tolvane-bench"};
    std::string files_;
    std::int64_t nameBytes_ = 0;
};

BenchFolder& Folder() {
    static BenchFolder folder;
    return folder;
}

long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return 0;
}

void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_Find(benchmark::State& state) {
    const std::string command =
        "find " + Folder().Files() + " -maxdepth 1 -type f -printf '%s\\n' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("find failed");
    state.counters["files"] = static_cast<double>(FileCount());
}
BENCHMARK(BM_Find)->Unit(benchmark::kMillisecond)->UseRealTime();

// The least any scan of the folder must do: read the entries and stat each one, summing the
// sizes of what is not a folder. Nothing is kept. Returns the number of files, -1 on failure.
std::int64_t BareLoop(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return -1;
    const int fd = ::dirfd(dir);
    std::int64_t bytes = 0;
    std::int64_t files = 0;
    while (const dirent* e = ::readdir(dir)) {
        struct stat st {};
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
            continue;
        if (::fstatat(fd, n, &st, 0) != 0 || S_ISDIR(st.st_mode))
            continue;
        bytes += st.st_size;
        ++files;
    }
    ::closedir(dir);
    benchmark::DoNotOptimize(bytes);
    return files;
}

// The scan core as the file display runs it; the rows are freed before it returns.
tolvane::Figure ScanCore(const std::string& folder) {
    tolvane::ScanResult r = tolvane::ScanFolderFiles(folder, 999999999);
    benchmark::DoNotOptimize(r);
    return r.FileCount;
}

void BM_BareLoop(benchmark::State& state) {
    std::int64_t files = 0;
    for (auto _ : state)
        files = BareLoop(Folder().Files());
    if (files != FileCount())
        state.SkipWithError("not every file was seen");
    state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScanCore(benchmark::State& state) {
    tolvane::Figure rows = 0;
    for (auto _ : state)
        rows = ScanCore(Folder().Files());
    if (rows != FileCount())
        state.SkipWithError("not every file was taken");
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ScanCore)->Unit(benchmark::kMillisecond)->UseRealTime();

// Seconds of real time and of this thread's processor time (user and system) since a start.
struct Stopwatch {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu = ThreadSeconds();
    static double ThreadSeconds() {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    }
    double Wall() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    }
    double Cpu() const { return ThreadSeconds() - cpu; }
};

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The two side by side: each iteration runs the bare loop and the scan core once each, in turns
// which goes first. `scan_over_bare` is the median of the iterations' ratios of real time,
// `scan_over_bare_cpu` the same of processor time, which leaves out the time the process waited
// for a processor: on a machine whose load drifts, both sides of each ratio move alike.
void BM_ScanCoreOverBareLoop(benchmark::State& state) {
    std::vector<double> wall, cpu;
    for (auto _ : state) {
        const bool scanFirst = wall.size() % 2 == 1;
        double bareWall = 0, bareCpu = 0, scanWall = 0, scanCpu = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool scan = (turn == 0) == scanFirst;
            const Stopwatch watch;
            if (scan)
                ScanCore(Folder().Files());
            else
                BareLoop(Folder().Files());
            (scan ? scanWall : bareWall) = watch.Wall();
            (scan ? scanCpu : bareCpu) = watch.Cpu();
        }
        state.SetIterationTime(bareWall + scanWall);
        wall.push_back(scanWall / bareWall);
        cpu.push_back(scanCpu / bareCpu);
    }
    state.counters["scan_over_bare"] = Median(wall);
    state.counters["scan_over_bare_cpu"] = Median(cpu);
}
BENCHMARK(BM_ScanCoreOverBareLoop)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15)
    ->Repetitions(1);

void BM_RefreshFileDisplay(benchmark::State& state) {
    tolvane::ProgramState program;
    program.SettingsPath = Folder().Settings();
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(Folder().Files());
    auto form = std::make_unique<tolvane::TForm1>(program);
    std::filesystem::current_path(cwd);
    form->setWindowState(Qt::WindowNoState);
    form->resize(800, 600);
    form->show();
    QApplication::processEvents();

    for (auto _ : state) {
        form->RefreshFileDisplay();
        QApplication::processEvents(); // the list is laid out and painted
        if (!tolvane::bench::RefusedModals().empty()) {
            state.SkipWithError("the file display asked a question");
            break;
        }
    }
    if (state.error_occurred())
        return;
    if (form->FileCount != FileCount()) {
        state.SkipWithError("not every file was listed");
        return;
    }

    // Memory: what a filled list keeps, and the peak while it is filled, both over the resident
    // set of the empty list. The names' own bytes (their total length as the file system holds
    // them, once) are taken off each row's share: what is left is the cost of the path itself.
    form->ListView1->Clear();
    ::malloc_trim(0);
    const long before = StatusKb("VmRSS");
    ResetPeak();
    form->RefreshFileDisplay();
    QApplication::processEvents();
    const long peak = StatusKb("VmHWM");
    ::malloc_trim(0); // what the scan's temporary rows held goes back
    const long after = StatusKb("VmRSS");
    const double rows = static_cast<double>(form->FileCount);
    const double nameBytes = static_cast<double>(Folder().NameBytes()) / rows;
    state.counters["rows"] = rows;
    state.counters["name_bytes_per_row"] = nameBytes;
    state.counters["kept_bytes_per_row"] =
        1024.0 * static_cast<double>(after - before) / rows - nameBytes;
    state.counters["peak_bytes_per_row"] =
        1024.0 * static_cast<double>(peak - before) / rows - nameBytes;
}
BENCHMARK(BM_RefreshFileDisplay)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console report, then the ratios of the medians (of the mean when there is one run each).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string& name = run.run_name.function_name;
            if (const auto it = run.counters.find("scan_over_bare"); it != run.counters.end())
                paired_ = it->second.value;
            if (const auto it = run.counters.find("scan_over_bare_cpu"); it != run.counters.end())
                pairedCpu_ = it->second.value;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                singles_[name] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nratios of %s real times:\n", medians_.empty() ? "the" : "the median");
        PrintRatio("BM_ScanCore", "BM_BareLoop");
        PrintRatio("BM_ScanCore", "BM_Find");
        PrintRatio("BM_RefreshFileDisplay", "BM_ScanCore");
        if (paired_ > 0)
            std::printf("  %-22s / %-12s %.3f real, %.3f processor time (medians of the pairs)\n",
                        "BM_ScanCore", "bare loop", paired_, pairedCpu_);
    }

private:
    double Time(const std::string& name) const {
        if (const auto it = medians_.find(name); it != medians_.end())
            return it->second;
        const auto it = singles_.find(name);
        return it != singles_.end() ? it->second : 0;
    }
    void PrintRatio(const std::string& a, const std::string& b) const {
        const double ta = Time(a);
        const double tb = Time(b);
        if (ta > 0 && tb > 0)
            std::printf("  %-22s / %-12s %.3f\n", a.c_str(), b.c_str(), ta / tb);
    }
    std::map<std::string, double> medians_;
    std::map<std::string, double> singles_;
    double paired_ = 0;
    double pairedCpu_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    tolvane::TApplication app(argc, argv);
    RatioReporter reporter;
    return tolvane::bench::RunGuiBenchmarks(
        argc, argv, [] { Folder(); }, &reporter);
}
