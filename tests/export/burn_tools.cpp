#include "tests/export/burn_tools.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "model/image/tools.h"
#include "model/path_list.h"

extern char** environ;

namespace tolvane::test {

namespace {

std::vector<std::string> EnvironmentWithLocale(const std::string& locale) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view var(*e);
        if (!var.starts_with("LC_ALL=") && !var.starts_with("LANGUAGE="))
            env.emplace_back(var);
    }
    env.push_back("LC_ALL=" + locale);
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Reads both pipes until both are closed or the deadline passes; false on the deadline.
bool Drain(int outFd, int errFd, std::string& out, std::string& err, int timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        const int n = ::poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                fds[i].fd = -1;
                --open;
            } else {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            }
        }
    }
    return true;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Lines of a tool's messages that only tell what it does.
bool IsNote(const std::string& line) {
    for (const char* note : {"I: ", "Warning: -follow-links", "Using ", "xorriso : UPDATE",
                             "xorriso : NOTE", "Drive current", "Media ", "Added "})
        if (line.starts_with(note))
            return true;
    return line.empty() || line.find("RockRidge filesystem manipulator") != std::string::npos;
}

// What tells best why a tool refused: its first FAILURE or SORRY line when it has one
// (xorriso), else its last two lines that are no notes (genisoimage names the cause and then
// that it aborts).
std::string Complaint(const ProgramRun& run) {
    if (!run.Started)
        return run.Err;
    std::vector<std::string> lines;
    for (const std::string& line : Lines(run.Err)) {
        if (IsNote(line))
            continue;
        if (line.find("FAILURE") != std::string::npos || line.find("SORRY") != std::string::npos) {
            lines = {line};
            break;
        }
        lines.push_back(line);
    }
    std::string why = "exit " + std::to_string(run.ExitCode) + ":";
    for (std::size_t i = lines.size() > 2 ? lines.size() - 2 : 0; i < lines.size(); ++i)
        why += " " + lines[i];
    return why;
}

bool AllDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && std::strchr(" \t\r\n", s.front()))
        s.remove_prefix(1);
    while (!s.empty() && std::strchr(" \t\r\n", s.back()))
        s.remove_suffix(1);
    return s;
}

// Splits off the next blank-separated word of `rest`.
std::string_view NextWord(std::string_view& rest) {
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    const std::size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

Figure ParseFigure(std::string_view word, const std::string& line) {
    if (!AllDigits(word))
        throw std::runtime_error("no size in listing line: " + line);
    return std::stoll(std::string(word));
}

// A word of shell quoting as xorriso prints paths: '...' pieces, "..." pieces, bare characters.
std::string Unquote(std::string_view word, const std::string& line) {
    std::string plain;
    for (std::size_t i = 0; i < word.size();) {
        const char c = word[i];
        if (c == '\'' || c == '"') {
            const std::size_t close = word.find(c, i + 1);
            if (close == std::string_view::npos)
                throw std::runtime_error("open quote in listing line: " + line);
            plain.append(word.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            plain += c;
            ++i;
        }
    }
    return plain;
}

void Collect(std::vector<ImageEntry>& entries, const ImageDir& dir, const std::string& prefix) {
    for (const ImageFile& f : dir.Files)
        entries.push_back({prefix + f.Name, false, f.Size});
    for (const ImageDir& d : dir.Dirs) {
        entries.push_back({prefix + d.Name, true, 0});
        Collect(entries, d, prefix + d.Name + "/");
    }
}

// The path list with each file's data taken from `nothing`, an empty file: the same names,
// written in no time. A line's source starts after its first "=" that no "\\" escapes.
std::string WithEmptyFiles(const std::string& text, const std::string& nothing) {
    std::string out;
    for (const std::string& line : Lines(text)) {
        std::size_t at = 0;
        while (at < line.size() && line[at] != '=')
            at += line[at] == '\\' ? 2 : 1;
        std::string source;
        for (std::size_t k = at + 1; k < line.size(); ++k)
            source += line[k] == '\\' && k + 1 < line.size() ? line[++k] : line[k];
        struct stat st {};
        const bool file =
            at < line.size() && ::stat(source.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
        out += file ? line.substr(0, at + 1) + EscapePathListName(nothing) : line;
        out += '\n';
    }
    return out;
}

std::string ReadWhole(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

void WriteWhole(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
        throw std::runtime_error("cannot write " + path);
}

} // namespace

ProgramRun RunProgram(const std::vector<std::string>& argv, int timeoutSeconds,
                      const std::string& locale) {
    ProgramRun run;
    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    std::vector<std::string> args = argv;
    std::vector<std::string> env = EnvironmentWithLocale(locale);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, args[0].c_str(), &actions, nullptr,
                                       Pointers(args).data(), Pointers(env).data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (spawned != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        run.Err = "cannot start " + args[0] + ": " + std::strerror(spawned);
        return run;
    }
    run.Started = true;
    const bool inTime = Drain(outPipe[0], errPipe[0], run.Out, run.Err, timeoutSeconds);
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    if (!inTime) {
        ::kill(pid, SIGKILL);
        run.Err += "\n(killed after " + std::to_string(timeoutSeconds) + " s)";
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && inTime)
        run.ExitCode = WEXITSTATUS(status);
    return run;
}

bool ProgramInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

PrintedSize PrintSize(ImageTool tool, const std::string& pathList, const std::string& locale) {
    const std::vector<std::string> args = ToolInfo(tool).PrintSize(pathList, {});
    const ProgramRun run = RunProgram(args, 600, locale);
    PrintedSize size;
    const std::string_view printed = Trimmed(run.Out);
    if (run.ExitCode != 0 || !AllDigits(printed)) {
        size.Why = Complaint(run);
        if (run.ExitCode == 0)
            size.Why += printed.empty() ? " (no size printed)" : " (printed: " + run.Out + ")";
        return size;
    }
    size.Sectors = std::stoll(std::string(printed));
    // genisoimage says it once more on its messages; both figures must be the same one.
    if (tool == ImageTool::Genisoimage) {
        // It turns names into Joliet only while it writes: -print-size takes a name that is no
        // UTF-8, which writing then refuses. Where a name is not ASCII, the names are written
        // for real, each file's data from an empty file.
        const std::string text = ReadWhole(pathList);
        if (!std::all_of(text.begin(), text.end(),
                         [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            const std::string nothing = pathList + ".nothing", names = pathList + ".names";
            WriteWhole(nothing, "");
            WriteWhole(names, WithEmptyFiles(text, nothing));
            std::vector<std::string> write = BurnArguments(tool, names);
            write.insert(write.end(), {"-o", "/dev/null"});
            const ProgramRun written = RunProgram(write, 600, locale);
            ::unlink(names.c_str());
            ::unlink(nothing.c_str());
            if (written.ExitCode != 0) {
                size.Why = Complaint(written) + " (on writing)";
                return size;
            }
        }
        const std::string said = "Total extents scheduled to be written = " + std::string(printed);
        bool found = false;
        for (const std::string& line : Lines(run.Err))
            found = found || line == said;
        if (!found)
            throw std::runtime_error("genisoimage printed " + std::string(printed) +
                                     " but its messages say otherwise:\n" + run.Err);
    }
    size.Writable = true;
    return size;
}

std::string WriteImage(ImageTool tool, const std::string& pathList, const std::string& image,
                       const std::string& locale) {
    std::vector<std::string> args = BurnArguments(tool, pathList);
    args.emplace_back("-o");
    args.push_back(image);
    const ProgramRun run = RunProgram(args, 600, locale);
    struct stat st {};
    if (run.ExitCode != 0 || ::stat(image.c_str(), &st) != 0)
        return Complaint(run) + (run.ExitCode == 0 ? " (no image written)" : "");
    return "";
}

std::vector<ImageEntry> ListWithIsoinfo(const std::string& image) {
    const ProgramRun run = RunProgram({"isoinfo", "-R", "-l", "-i", image});
    if (run.ExitCode != 0)
        throw std::runtime_error("isoinfo failed: " + Complaint(run));
    constexpr std::string_view Heading = "Directory listing of /";
    std::vector<ImageEntry> entries;
    std::string prefix;
    for (const std::string& line : Lines(run.Out)) {
        if (line.empty())
            continue;
        if (line.starts_with(Heading)) {
            prefix = line.substr(Heading.size());
            continue;
        }
        // "-rw-r--r--   1    0    0      5 Dec 22 2026 [     43 00]  NAME "
        std::string_view rest(line);
        const std::string_view mode = NextWord(rest);
        for (int i = 0; i < 3; ++i)
            NextWord(rest);
        const Figure size = ParseFigure(NextWord(rest), line);
        for (int i = 0; i < 3; ++i)
            NextWord(rest);
        const std::size_t bracket = rest.find("]  ");
        if (mode.empty() || bracket == std::string_view::npos || !rest.ends_with(' '))
            throw std::runtime_error("cannot parse isoinfo line: " + line);
        const std::string name(rest.substr(bracket + 3, rest.size() - bracket - 4));
        if (name == "." || name == "..")
            continue;
        const bool dir = mode.front() == 'd';
        entries.push_back({prefix + name, dir, dir ? 0 : size});
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::vector<ImageEntry> ListWithXorriso(const std::string& image) {
    // "stdio:" lets xorriso read an image file anywhere, also under /dev (/dev/shm, say).
    const ProgramRun run =
        RunProgram({"xorriso", "-indev", "stdio:" + image, "-find", "/", "-exec", "lsdl"});
    if (run.ExitCode != 0)
        throw std::runtime_error("xorriso -find failed: " + Complaint(run));
    std::vector<ImageEntry> entries;
    for (const std::string& line : Lines(run.Out)) {
        if (line.empty())
            continue;
        // "-rw-r--r--    1 0        0               5 Dec 22 06:00 '/a/NAME'"
        std::string_view rest(line);
        const std::string_view mode = NextWord(rest);
        for (int i = 0; i < 3; ++i)
            NextWord(rest);
        const Figure size = ParseFigure(NextWord(rest), line);
        for (int i = 0; i < 3; ++i)
            NextWord(rest);
        if (mode.empty() || rest.size() < 2 || rest.front() != ' ')
            throw std::runtime_error("cannot parse xorriso line: " + line);
        const std::string path = Unquote(rest.substr(1), line);
        if (!path.starts_with("/"))
            throw std::runtime_error("no path in xorriso line: " + line);
        if (path == "/")
            continue;
        const bool dir = mode.front() == 'd';
        entries.push_back({path.substr(1), dir, dir ? 0 : size});
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::vector<ImageEntry> ExpectedEntries(const ImageTree& tree) {
    std::vector<ImageEntry> entries;
    Collect(entries, tree.Root, "");
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace tolvane::test
