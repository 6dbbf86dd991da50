// The folder scan on a folder of 100,000 files: the scan core against find(1), and the whole
// file display (list filled and sorted) against the scan core. Run:
//   build/bench/bench/scan/bench_scan --benchmark_min_time=2
// TOLVANE_BENCH_DIR chooses where the folder is made (default: the system's temp folder).

#include <benchmark/benchmark.h>

#include <QApplication>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/main.h"
#include "model/folder_scan.h"
#include "toolkit/tapplication.h"

namespace {

constexpr int FileCount = 100000;

// The folder, made once for all benchmarks and removed at the end.
class BenchFolder {
public:
    BenchFolder() {
        const char* where = std::getenv("TOLVANE_BENCH_DIR");
        std::string pattern = std::string(where ? where : "/tmp") + "/tolvane-bench-XXXXXX";
        path_ = ::mkdtemp(pattern.data());
        files_ = path_ + "/files";
        std::filesystem::create_directory(files_);
        for (int i = 0; i < FileCount; ++i) {
            // Names out of order, sizes from 0 to a few sectors.
            const std::string name = files_ + "/file" + std::to_string((i * 48271L) % 100003);
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                if (i % 4 != 0)
                    (void)!::ftruncate(fd, (i % 7) * 1000);
                ::close(fd);
            }
        }
        std::ofstream(path_ + "/TOLVANE.INI") << "[Filer]\nAntal=999999999\n";
    }
    ~BenchFolder() { std::filesystem::remove_all(path_); }
    const std::string& Files() const { return files_; }
    std::string Settings() const { return path_ + "/TOLVANE.INI"; }

private:
    std::string path_;
    std::string files_;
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
    state.counters["files"] = FileCount;
}
BENCHMARK(BM_Find)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScanCore(benchmark::State& state) {
    tolvane::Figure rows = 0;
    for (auto _ : state) {
        tolvane::ScanResult r = tolvane::ScanFolderFiles(Folder().Files(), 999999999);
        rows = r.FileCount;
        benchmark::DoNotOptimize(r);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ScanCore)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    }
    if (form->FileCount != FileCount)
        state.SkipWithError("not every file was listed");

    // Memory: what a filled list keeps, and the peak while it is filled.
    form->ListView1->Clear();
    ::malloc_trim(0);
    const long before = StatusKb("VmRSS");
    ResetPeak();
    form->RefreshFileDisplay();
    QApplication::processEvents();
    const long peak = StatusKb("VmHWM");
    ::malloc_trim(0); // what the scan's temporary rows held goes back
    const long after = StatusKb("VmRSS");
    state.counters["rows"] = static_cast<double>(form->FileCount);
    state.counters["kept_bytes_per_row"] = 1024.0 * static_cast<double>(after - before) / FileCount;
    state.counters["peak_bytes_per_row"] = 1024.0 * static_cast<double>(peak - before) / FileCount;
}
BENCHMARK(BM_RefreshFileDisplay)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    tolvane::TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Folder();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
