// The live figures of a 100,000-file plan (100 folders of 1,000 files) in the program's own main
// window with its disc image window open, on the offscreen platform: the time from a change in a
// planned folder (a file grown by 4 KiB) to the new figure on show, against genisoimage's
// -print-size on the same plan; and the processor time the idle windows take over 3 seconds, as
// a share of one core.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/main.h"
#include "bench/support/gui_bench.h"
#include "model/image/tools.h"
#include "model/image_plan.h"
#include "model/path_list.h"
#include "windows/DiscImage.h"

namespace {

using namespace tolvane;
namespace fs = std::filesystem;

constexpr int Folders = 100;
constexpr int FilesPerFolder = 1000;

// Waits, at most a minute, until `done`; a figure that never comes stops the program.
template <class Done> void WaitFor(Done done, const char* what) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            throw bench::BenchFailure(std::string("no ") + what + " within a minute");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
    }
}

// The working folder as it was, back when this goes.
struct WorkingFolder {
    fs::path Was = fs::current_path();
    ~WorkingFolder() {
        std::error_code ignored;
        fs::current_path(Was, ignored);
    }
};

// The plan and its windows, made before the first benchmark that needs them and gone before the
// application, also when making them failed: the windows with the watch and the worker thread
// first, then the folder with everything in it.
struct Plan {
    bench::ScratchFolder Root{"tolvane-live-bench"};
    WorkingFolder Cwd;
    std::vector<std::string> FolderPaths;
    ProgramState State;
    std::unique_ptr<TForm1> Main;

    Plan() {
        bench::MakeFolders(Root / "start");
        for (int f = 0; f < Folders; ++f) {
            const std::string folder = Root / ("plan/folder " + std::to_string(f));
            bench::MakeFolders(folder);
            for (int i = 0; i < FilesPerFolder; ++i)
                bench::WriteFile(folder + "/file number " + std::to_string(i) + ".dat",
                                 std::string(static_cast<std::size_t>((i * 37) % 3000), 'x'));
            FolderPaths.push_back(folder);
        }
        State.SettingsPath = Root / "TOLVANE.INI";
        fs::current_path(Root / "start");
        Main = std::make_unique<TForm1>(State); // starts with an empty list
        for (int f = 0; f < Folders; ++f)
            State.DirList[f + 1] = {FolderPaths[static_cast<std::size_t>(f)], 1};
        // The list is in place; the designed panel write makes the figures follow it.
        Main->SpeedButton11->Click();
        Main->DiscImageButton->Click();
        if (!Main->DiscImageWindow)
            throw bench::BenchFailure("the disc image window did not open");
        WaitFor([this] { return Main->ImageWorker->Current() != nullptr; }, "first figures");
    }
};

std::unique_ptr<Plan> thePlan;

Plan& ThePlan() {
    if (!thePlan)
        thePlan = std::make_unique<Plan>();
    return *thePlan;
}

std::string GenisoimageLine() {
    return ThePlan().Main->DiscImageWindow->LineText(TDiscImageForm::GenisoimageLine).toStdString();
}

double changeSeconds = 0; // the mean of BM_ChangeToNewFigure, for the ratio

void BM_ChangeToNewFigure(benchmark::State& state) {
    Plan& plan = ThePlan();
    int round = 0;
    double total = 0;
    for (auto _ : state) {
        const std::string before = GenisoimageLine();
        const std::string file =
            plan.FolderPaths[static_cast<std::size_t>(round % Folders)] + "/file number 7.dat";
        ++round;
        const auto start = std::chrono::steady_clock::now();
        bench::WriteFile(file, std::string(4096, 'g'), true);
        WaitFor(
            [&] {
                const std::string now = GenisoimageLine();
                return now != before && now.find("counting") == std::string::npos;
            },
            "new figure");
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        total += seconds;
        state.SetIterationTime(seconds);
    }
    changeSeconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChangeToNewFigure)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GenisoimagePrintSize(benchmark::State& state) {
    Plan& plan = ThePlan();
    PlanScanCache cache;
    const std::string list = plan.Root / "PLAN.LST";
    WritePathList(list, BuildImageTree(plan.FolderPaths, cache));
    std::vector<std::string> args = BurnArguments(ImageTool::Genisoimage, list);
    args.push_back("-print-size");
    args.push_back("-quiet");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("genisoimage failed");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // How many times the live figure comes faster than the tool's (goal: at least 20).
    if (changeSeconds > 0)
        state.counters["live_figure_faster"] =
            total / static_cast<double>(state.iterations()) / changeSeconds;
}
BENCHMARK(BM_GenisoimagePrintSize)->Unit(benchmark::kMillisecond)->Iterations(5);

double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_IdleWindows(benchmark::State& state) {
    ThePlan();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const double cpu = ProcessorSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        state.counters["core_percent"] =
            100.0 * (ProcessorSeconds() - cpu) / (static_cast<double>(wall.elapsed()) / 1000.0);
    }
}
BENCHMARK(BM_IdleWindows)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status = bench::RunGuiBenchmarks(argc, argv);
    thePlan.reset(); // while the application is there; also after a failure
    return status;
}
