#include "bench/support/bench_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

extern char** environ;

namespace tolvane::bench {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
    throw BenchFailure(what + " " + path + ": " + std::strerror(error));
}

// Passes every report on to `inner`, noting whether a benchmark reported an error.
class ErrorWatch : public benchmark::BenchmarkReporter {
public:
    explicit ErrorWatch(benchmark::BenchmarkReporter& inner) : inner_(inner) {}
    bool ReportContext(const Context& context) override { return inner_.ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.error_occurred)
                failed_ = true;
        inner_.ReportRuns(runs);
    }
    void Finalize() override { inner_.Finalize(); }
    bool Failed() const { return failed_; }

private:
    benchmark::BenchmarkReporter& inner_;
    bool failed_ = false;
};

} // namespace

ScratchFolder::ScratchFolder(const std::string& prefix, const char* fallback) {
    const char* where = std::getenv("TOLVANE_BENCH_DIR");
    std::string pattern =
        std::string(where && *where ? where : fallback) + "/" + prefix + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        Fail("cannot make the folder", pattern, errno);
    path_ = pattern;
    // The shell reads a line from the pipe: "done" when this went, nothing when the program
    // ended otherwise (every copy of the pipe's end closed), and then it removes the folder. It is
    // started with exec at once, so the fork of a program with threads does nothing else.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return; // no janitor: the folder still goes when this does
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(ends[0], STDIN_FILENO);
        ::execl("/bin/sh", "sh", "-c", "read -r said; [ \"$said\" = done ] || rm -rf -- \"$0\"",
                path_.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ends[0]);
    if (pid < 0) {
        ::close(ends[1]);
        return;
    }
    janitor_ = ends[1];
    janitorPid_ = pid;
}

ScratchFolder::~ScratchFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
    if (error)
        std::fprintf(stderr, "cannot remove %s: %s\n", path_.c_str(), error.message().c_str());
    if (janitor_ >= 0) {
        // Removed here: the name is free again, and another program may take it.
        (void)!::write(janitor_, "done\n", 5);
        ::close(janitor_);
        ::waitpid(janitorPid_, nullptr, 0);
    }
}

std::string ScratchFolder::operator/(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

void MakeFolders(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        Fail("cannot make the folder", folder, error.value());
}

void MakeSparseFile(const std::string& path, std::int64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        Fail("cannot make the file", path, errno);
    if (size > 0 && ::ftruncate(fd, size) != 0) {
        const int error = errno;
        ::close(fd);
        Fail("cannot set the size of", path, error);
    }
    if (::close(fd) != 0)
        Fail("cannot make the file", path, errno);
}

void WriteFile(const std::string& path, std::string_view bytes, bool append) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
    if (fd < 0)
        Fail("cannot make the file", path, errno);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            Fail("cannot write", path, error);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0)
        Fail("cannot write", path, errno);
}

int RunBenchmarks(int argc, char** argv, const std::function<void()>& prepare,
                  benchmark::BenchmarkReporter* reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int status = 0;
    try {
        if (prepare)
            prepare();
        // In colour on a terminal alone, as the library's own reporter.
        benchmark::ConsoleReporter console(::isatty(STDOUT_FILENO)
                                               ? benchmark::ConsoleReporter::OO_Color
                                               : benchmark::ConsoleReporter::OO_None);
        ErrorWatch watch(reporter ? *reporter : console);
        benchmark::RunSpecifiedBenchmarks(&watch);
        if (watch.Failed()) {
            std::fprintf(stderr, "a benchmark reported an error\n");
            status = 1;
        }
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "benchmark stopped: %s\n", e.what());
        status = 1;
    }
    benchmark::Shutdown();
    return status;
}

bool RunQuietly(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) < 0)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string>
MakeAlbums(const std::string& root, int folders, int files, std::size_t size,
           const std::function<void(const std::string&, std::string_view)>& made) {
    std::string bytes(size, '\0');
    unsigned x = 1;
    std::vector<std::string> paths;
    for (int f = 0; f < folders; ++f) {
        const std::string folder = "Album " + std::to_string(f);
        MakeFolders(root + "/" + folder);
        for (int i = 0; i < files; ++i) {
            for (char& c : bytes) {
                x = x * 1103515245u + 12345u;
                c = static_cast<char>(x >> 24);
            }
            const std::string path = folder + "/Track " + std::to_string(i) + ".flac";
            WriteFile(root + "/" + path, bytes);
            if (made)
                made(path, bytes);
        }
        paths.push_back(root + "/" + folder);
    }
    return paths;
}

} // namespace tolvane::bench
