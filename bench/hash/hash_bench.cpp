// The checksums of a plan's files against `openssl dgst -sha256` on the same files, one thread
// each: a plan of 20 folders of 25 files of 1 MiB (500 MiB), hashed as a write with checksums
// hashes it (HashPlannedFiles, each file checked against the plan before and after it is read)
// and by openssl, a yardstick from outside, run on every file of the plan. Run:
//   build/release/bench/hash/bench_hash
// TOLVANE_BENCH_DIR chooses where the plan is made (default /dev/shm, so that the disk's own
// pace does not swamp the difference).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "jobs/hash_files.h"
#include "model/dir_list.h"
#include "model/plan_reader.h"

namespace {

constexpr int FolderCount = 20;
constexpr int FilesPerFolder = 25;
constexpr std::size_t FileSize = 1 << 20;

// The plan, made once and removed at the end; a file that cannot be made stops the program.
class Plan {
public:
    Plan() {
        tolvane::TDirList list;
        tolvane::ResetDirList(list);
        for (const std::string& folder :
             tolvane::bench::MakeAlbums(folder_ / "src", FolderCount, FilesPerFolder, FileSize))
            tolvane::AppendDir(list, folder, 1, false);
        files_ = tolvane::PlannedFiles(tolvane::ReadPlanAgain(list).Tree);
        if (files_.size() != FolderCount * FilesPerFolder)
            throw tolvane::bench::BenchFailure("the plan read back is not the plan made");
    }
    const std::vector<tolvane::PlannedFile>& Files() const { return files_; }

private:
    tolvane::bench::ScratchFolder folder_{"tolvane-hash", "/dev/shm"};
    std::vector<tolvane::PlannedFile> files_;
};

const Plan& ThePlan() {
    static const Plan plan;
    return plan;
}

// openssl over every file of the plan, its output to /dev/null.
bool RunOpenssl() {
    std::vector<std::string> args = {"openssl", "dgst", "-sha256"};
    for (const tolvane::PlannedFile& f : ThePlan().Files())
        args.push_back(f.Source);
    return tolvane::bench::RunQuietly(std::move(args));
}

bool HashPlan() {
    const tolvane::FileHashes hashes = tolvane::HashPlannedFiles(ThePlan().Files(), 1, {});
    return hashes.What == tolvane::FileHashes::Done &&
           hashes.Sha256.size() == ThePlan().Files().size();
}

double Seconds(const std::function<bool()>& run, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    ok = run() && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Pairs of runs, in turns which goes first; the median of the pairs' ratios, so that a drift of
// the machine's load moves both sides alike.
void BM_HashOverOpenssl(benchmark::State& state) {
    std::vector<double> ratios, opensslTimes, hashTimes;
    bool ok = true;
    for (auto _ : state) {
        const bool oursFirst = ratios.size() % 2 == 1;
        double opensslTime = 0, hashTime = 0;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == oursFirst)
                hashTime = Seconds(HashPlan, ok);
            else
                opensslTime = Seconds(RunOpenssl, ok);
        }
        state.SetIterationTime(hashTime + opensslTime);
        ratios.push_back(hashTime / opensslTime);
        opensslTimes.push_back(opensslTime);
        hashTimes.push_back(hashTime);
    }
    if (!ok)
        state.SkipWithError("a hash failed");
    state.counters["openssl_ms"] = 1000 * Median(opensslTimes);
    state.counters["hash_ms"] = 1000 * Median(hashTimes);
    state.counters["hash_over_openssl"] = Median(ratios);
}
BENCHMARK(BM_HashOverOpenssl)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15)
    ->Repetitions(1);

} // namespace

int main(int argc, char** argv) {
    return tolvane::bench::RunBenchmarks(argc, argv, [] { ThePlan(); });
}
