// "Check disc" against what a user would do by hand without it: the image of 20 folders of 25
// files of 1 MiB (500 MiB) with its SHA256SUMS, checked by the job that the window and
// `tolvane --check` run, and extracted by xorriso (-osirrox on -extract / DIR) with every file
// then hashed by `openssl dgst -sha256`. Run:
//   build/release/bench/check/bench_check
// TOLVANE_BENCH_DIR chooses where the image and the extraction are made (default /dev/shm, so
// that the disk's own pace does not swamp the difference).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "jobs/check_disc.h"
#include "model/checksum_list.h"
#include "platform/sha256.h"

namespace {

namespace fs = std::filesystem;

constexpr int FolderCount = 20;
constexpr int FilesPerFolder = 25;
constexpr std::size_t FileSize = 1 << 20;

using tolvane::bench::RunQuietly;

// The files and their SHA256SUMS, the image written once by xorriso; removed at the end.
class Disc {
public:
    Disc() {
        std::string sums;
        tolvane::bench::MakeAlbums(folder_ / "src", FolderCount, FilesPerFolder, FileSize,
                                   [&](const std::string& path, std::string_view bytes) {
                                       sums += tolvane::ChecksumListLine(tolvane::Sha256Hex(bytes),
                                                                         path);
                                       files_.push_back(path);
                                   });
        tolvane::bench::WriteFile(folder_ / "src/SHA256SUMS", sums);
        image_ = folder_ / "DISC.ISO";
        if (!RunQuietly({"xorriso", "-as", "mkisofs", "-input-charset", "utf-8", "-iso-level", "3",
                         "-R", "-J", "-f", "-V", "BENCH", "-o", image_, folder_ / "src"}))
            throw tolvane::bench::BenchFailure("xorriso could not write the image " + image_);
    }
    const std::string& Image() const { return image_; }
    std::string Extracted() const { return folder_ / "extracted"; }
    const std::vector<std::string>& Files() const { return files_; }

private:
    tolvane::bench::ScratchFolder folder_{"tolvane-check", "/dev/shm"};
    std::string image_;
    std::vector<std::string> files_;
};

const Disc& TheDisc() {
    static const Disc disc;
    return disc;
}

// What "Check disc" runs, to its end; true when every file is ok.
bool RunCheck() {
    tolvane::TCheckDiscJob job;
    QEventLoop loop;
    QObject::connect(&job, &tolvane::TCheckDiscJob::Finished, &loop, &QEventLoop::quit);
    job.Start(TheDisc().Image(), TheDisc().Extracted() + "-no-catalog");
    loop.exec();
    return job.Check() && job.Check()->Passed() &&
           job.Check()->Files.size() == TheDisc().Files().size();
}

// The image extracted and every file hashed, then the extraction removed (not timed).
bool ExtractAndHash(double& removeSeconds) {
    const std::string dir = TheDisc().Extracted();
    // "stdio:": xorriso takes a path under /dev (/dev/shm) for a drive otherwise.
    bool ok = RunQuietly({"xorriso", "-osirrox", "on", "-indev", "stdio:" + TheDisc().Image(),
                          "-extract", "/", dir});
    std::vector<std::string> dgst = {"openssl", "dgst", "-sha256"};
    for (const std::string& f : TheDisc().Files())
        dgst.push_back(dir + "/" + f);
    ok = RunQuietly(dgst) && ok;
    const auto start = std::chrono::steady_clock::now();
    // xorriso gives the extracted files the modes of the disc, read-only.
    RunQuietly({"chmod", "-R", "u+w", dir});
    fs::remove_all(dir);
    removeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Pairs of runs, in turns which goes first; the median of the pairs' ratios, so that a drift of
// the machine's load moves both sides alike.
void BM_CheckOverExtractAndHash(benchmark::State& state) {
    std::vector<double> ratios, checkTimes, byHandTimes;
    bool ok = true;
    for (auto _ : state) {
        const bool checkFirst = ratios.size() % 2 == 0;
        double checkTime = 0, byHandTime = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const auto start = std::chrono::steady_clock::now();
            double removeTime = 0;
            if ((turn == 0) == checkFirst)
                ok = RunCheck() && ok;
            else
                ok = ExtractAndHash(removeTime) && ok;
            const double t =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ((turn == 0) == checkFirst ? checkTime : byHandTime) = t - removeTime;
        }
        state.SetIterationTime(checkTime + byHandTime);
        ratios.push_back(checkTime / byHandTime);
        checkTimes.push_back(checkTime);
        byHandTimes.push_back(byHandTime);
    }
    if (!ok)
        state.SkipWithError("a check or an extraction failed");
    state.counters["check_ms"] = 1000 * Median(checkTimes);
    state.counters["extract_and_hash_ms"] = 1000 * Median(byHandTimes);
    state.counters["check_over_extract_and_hash"] = Median(ratios);
}
BENCHMARK(BM_CheckOverExtractAndHash)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(11)
    ->Repetitions(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return tolvane::bench::RunBenchmarks(argc, argv, [] { TheDisc(); });
}
