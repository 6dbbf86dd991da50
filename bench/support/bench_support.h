#pragma once
// What every benchmark program that makes files shares: a folder of its own that goes with
// everything in it, files made and checked (a file that cannot be made stops the program with a
// message, never a figure of a smaller tree), and a main that reports such a stop and exits with
// a failure after removing what was made.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::bench {

// Stops the benchmark program; its text says what could not be done.
class BenchFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A fresh folder `prefix`-XXXXXX under $TOLVANE_BENCH_DIR (or `fallback` when that is unset or
// empty), removed with everything in it when this goes. A process of its own waits beside the
// program and removes the folder if the program ends without this going (a crash, a kill).
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix, const char* fallback = "/tmp");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }
    // Path() + "/" + name.
    std::string operator/(std::string_view name) const;

private:
    std::string path_;
    int janitor_ = -1; // the pipe to that process: closed with nothing said, it removes the folder
    int janitorPid_ = -1;
};

// Makes `folder` and the folders above it.
void MakeFolders(const std::string& folder);
// A new file of `size` bytes that takes no room (its data is a hole).
void MakeSparseFile(const std::string& path, std::int64_t size);
// A file holding `bytes`, made or replaced; with `append`, `bytes` go at its end.
void WriteFile(const std::string& path, std::string_view bytes, bool append = false);

// Runs the program `args` (an argument list, no shell between) with its output and its errors
// thrown away; true when it exits with 0.
bool RunQuietly(std::vector<std::string> args);

// The albums the benchmarks that write, hash and check share: `folders` folders "Album K" in
// `root`, each of `files` files "Track I.flac" of `size` bytes that do not compress (the same
// bytes in every run). `made` is told each file's path inside `root` and its bytes. Returns the
// folders' paths.
std::vector<std::string>
MakeAlbums(const std::string& root, int folders, int files, std::size_t size,
           const std::function<void(const std::string&, std::string_view)>& made = {});

// Initializes the library with the arguments, runs `prepare` (which makes the files every
// benchmark shares), then the benchmarks, reported by `reporter` (the console when null).
// Returns the exit status: 1 when an argument is unknown, a benchmark reported an error, or
// something threw (its message is printed); 0 otherwise.
int RunBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {},
                  benchmark::BenchmarkReporter* reporter = nullptr);

} // namespace tolvane::bench
