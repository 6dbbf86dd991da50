// `tolvane --find TEXT` against `grep -rFi TEXT` over the same catalog of 100 discs of 10,000
// files each (DATA/catalog, about 94 MB), both run as processes from the folder that holds
// DATA, in pairs in turns which goes first. Run:
//   build/release/bench/find/bench_find
// TOLVANE_BENCH_DIR chooses where the catalog is made (default /tmp); TOLVANE_BENCH_DISCS and
// TOLVANE_BENCH_FILES make another catalog (discs, files a disc). The window "Find on discs..."
// is typed into on the offscreen platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QString>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "bench/support/gui_bench.h"
#include "jobs/catalog_search.h"
#include "model/catalog.h"
#include "model/catalog_record.h"
#include "model/program_state.h"
#include "platform/program_paths.h"
#include "windows/FindDiscs.h"

extern char** environ;

namespace {

std::size_t FromEnvironment(const char* name, std::size_t fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

// A disc's files, one in seven a photo with a long name beyond ASCII, the others music tracks;
// every other disc with checksums.
tolvane::CatalogRecord MakeDisc(std::size_t disc, std::size_t files) {
    tolvane::CatalogRecord record;
    char name[64];
    std::snprintf(name, sizeof name, "ARKIV_%03zu", disc);
    record.Disc = name;
    std::snprintf(name, sizeof name, "2026-%02zu-%02zuT12:00:00+01:00", disc % 12 + 1,
                  disc % 28 + 1);
    record.Date = name;
    record.Medium = "dvd+r";
    record.Tool = "xorriso";
    record.Sectors = 2000000;
    std::uint64_t x = disc + 1;
    for (std::size_t k = 0; k < files; ++k) {
        char path[200];
        if (k % 7 == 0)
            std::snprintf(path, sizeof path,
                          "Foton/%04zu/Semester på Åland, bild %05zu av sommarens foton från "
                          "stugan.jpg",
                          2000 + disc % 25, k);
        else
            std::snprintf(path, sizeof path,
                          "Musik/Artist %03zu/Album %02zu/%02zu - Track %05zu.flac",
                          (disc * 7 + k / 100) % 1000, k / 10 % 100, k % 10 + 1, k);
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        std::string sha;
        if (disc % 2 == 0) {
            for (int i = 0; i < 64; ++i)
                sha += "0123456789abcdef"[(x >> (i % 60)) & 15];
        }
        record.Files.push_back({path, x >> 40, sha});
    }
    return record;
}

class Catalog {
public:
    Catalog() {
        discs = FromEnvironment("TOLVANE_BENCH_DISCS", 100);
        const std::size_t files = FromEnvironment("TOLVANE_BENCH_FILES", 10000);
        const std::string data = tolvane::DataFolder(folder_.Path());
        tolvane::bench::MakeFolders(data);
        folder = tolvane::CatalogFolder(data);
        for (std::size_t d = 0; d < discs; ++d) {
            try {
                tolvane::WriteCatalogRecord(folder, MakeDisc(d, files));
            } catch (const std::exception& e) {
                throw tolvane::bench::BenchFailure("cannot make a record in " + folder + ": " +
                                                   e.what());
            }
        }
        // Every record read back whole, as the search reads it.
        const tolvane::CatalogTexts texts = tolvane::ReadCatalogTexts(folder);
        if (texts.Records.size() != discs || !texts.Unreadable.empty())
            throw tolvane::bench::BenchFailure("the catalog read back is not the catalog made");
        for (const tolvane::CatalogText& text : texts.Records)
            bytes += text.Bytes.size();
    }
    const std::string& Base() const { return folder_.Path(); }

    std::string folder;
    std::size_t discs = 0;
    std::size_t bytes = 0;

private:
    tolvane::bench::ScratchFolder folder_{"tolvane-find"};
};

const Catalog& TheCatalog() {
    static const Catalog catalog;
    return catalog;
}

// Runs `args` in the folder that holds DATA, its output to a file there (not /dev/null, where grep
// stops at the first line found); its exit status, or -1.
int Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, TheCatalog().Base().c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "found.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) < 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

double Seconds(const std::vector<std::string>& args, int& status) {
    const auto start = std::chrono::steady_clock::now();
    status = Run(args);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

const char* const Texts[] = {"BILD 00042 AV", "ÅLAND, BILD 0004", "track 0999"};

// Pairs of runs, in turns which goes first; the median of the pairs' ratios, so that a drift of
// the machine's load moves both sides alike. Both find the same files (exit status 0).
void BM_FindOverGrep(benchmark::State& state) {
    const std::string text = Texts[state.range(0)];
    const std::vector<std::string> find = {TOLVANE_PROGRAM, "--find", text};
    const std::vector<std::string> grep = {"grep", "-rFi", text, "DATA/catalog"};
    std::vector<double> ratios, findTimes, grepTimes;
    bool ok = true;
    for (auto _ : state) {
        const bool findFirst = ratios.size() % 2 == 0;
        double findTime = 0, grepTime = 0;
        int findStatus = -1, grepStatus = -1;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == findFirst)
                findTime = Seconds(find, findStatus);
            else
                grepTime = Seconds(grep, grepStatus);
        }
        ok = ok && findStatus == 0 && grepStatus == 0;
        state.SetIterationTime(findTime + grepTime);
        ratios.push_back(findTime / grepTime);
        findTimes.push_back(findTime);
        grepTimes.push_back(grepTime);
    }
    if (!ok)
        state.SkipWithError("a search failed or found nothing");
    state.SetLabel(text);
    state.counters["find_ms"] = 1000 * Median(findTimes);
    state.counters["grep_ms"] = 1000 * Median(grepTimes);
    state.counters["find_over_grep"] = Median(ratios);
}
BENCHMARK(BM_FindOverGrep)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15)
    ->Repetitions(1);

// The search alone, in this process: every record read and searched.
void BM_FindInCatalog(benchmark::State& state) {
    const tolvane::CatalogQuery query(QString::fromUtf8(Texts[state.range(0)]));
    std::size_t found = 0;
    for (auto _ : state)
        found = tolvane::FindInCatalog(TheCatalog().folder, query).Count;
    state.SetLabel(Texts[state.range(0)]);
    state.counters["found"] = static_cast<double>(found);
    state.counters["MB"] = static_cast<double>(TheCatalog().bytes) / 1e6;
}
BENCHMARK(BM_FindInCatalog)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Events handled until `done` says so (or 30 s went by); false on the time-out.
bool HandleEventsUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 30000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

// The window typed into a key every 60 ms, as a quick typist types: how long after the last key
// the rows of the whole text are on show, and the longest the GUI thread went without handling
// a tick of a 1 ms timer from the first key to then (the searches for "B", "BI", ... run and
// are given up in the jobs meanwhile).
void BM_WindowFindsAsTyped(benchmark::State& state) {
    tolvane::ProgramState program;
    program.BaseDir = TheCatalog().Base();
    tolvane::TFindDiscsForm w(nullptr, program);
    w.show();
    if (!HandleEventsUntil([&] { return !w.Busy(); })) {
        state.SkipWithError("the catalog was not read");
        return;
    }
    const QString text = QString::fromUtf8(Texts[0]);
    std::vector<double> latencies;
    double longestStall = 0;
    for (auto _ : state) {
        w.FindEdit->clear();
        HandleEventsUntil([&] { return !w.Busy(); });
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longestStall =
                std::max(longestStall, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        ticks.start(1);
        for (qsizetype k = 1; k <= text.size(); ++k) {
            w.FindEdit->setText(text.left(k));
            QElapsedTimer key;
            key.start();
            HandleEventsUntil([&] { return key.elapsed() >= 60 || k == text.size(); });
        }
        const auto typed = std::chrono::steady_clock::now();
        const bool shown = HandleEventsUntil([&] { return !w.Busy(); });
        latencies.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - typed).count());
        state.SetIterationTime(latencies.back());
        if (!shown || w.MatchesView->Count() != static_cast<int>(TheCatalog().discs))
            state.SkipWithError("the window did not show the files of the text typed");
    }
    state.counters["shown_after_last_key_ms"] = 1000 * Median(latencies);
    state.counters["longest_stall_ms"] = longestStall;
}
BENCHMARK(BM_WindowFindsAsTyped)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(1);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return tolvane::bench::RunGuiBenchmarks(argc, argv, [] { TheCatalog(); });
}
