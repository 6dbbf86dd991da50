// The program's command line, run as a real process with no display at all (no DISPLAY, no
// WAYLAND_DISPLAY, no Qt platform named): what it prints, the files it writes, its exit status.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "model/disc_split.h"
#include "model/image/image_size.h"
#include "model/image_plan.h"
#include "model/list_file.h"
#include "model/media.h"
#include "model/path_list.h"
#include "tests/export/burn_tools.h"
#include "tests/support/mounts.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

using test::MakeSparseFile;
using test::ProgramRun;
using test::TempDir;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            ::unsetenv(var);
        std::filesystem::create_directories(temp / "cfg/tolvane");
        ::setenv("XDG_CONFIG_HOME", (temp / "cfg").c_str(), 1);
    }
    ProgramRun Run(std::vector<std::string> args) {
        args.insert(args.begin(), TOLVANE_PROGRAM);
        ProgramRun run = test::RunProgram(args, 120);
        EXPECT_TRUE(run.Started) << run.Err;
        return run;
    }
    // A folder under the temporary folder with sparse files of these sizes in bytes.
    std::string Folder(const std::string& name, const std::vector<Figure>& sizes) {
        const std::string folder = temp / name;
        std::filesystem::create_directories(folder);
        for (std::size_t i = 0; i < sizes.size(); ++i)
            MakeSparseFile(folder + "/file" + std::to_string(i), sizes[i]);
        return folder;
    }
    // A list file of these folders.
    std::string List(const std::string& name, const std::vector<std::string>& folders) {
        TDirList list;
        for (std::size_t i = 0; i < folders.size(); ++i)
            list[static_cast<int>(i) + 1] = {folders[i], static_cast<Figure>(i + 1)};
        const std::string path = temp / name;
        WriteListFile(path, list);
        return path;
    }
    ImageSize SizeOf(const std::vector<std::string>& folders) {
        return ComputeImageSize(BuildImageTree(folders, cache));
    }

    TempDir temp;
    PlanScanCache cache;
};

// Which arguments are the command line's: the program's own options and any other long option
// (refused there), but not Qt's, with one dash or two, which open the window as they always did.
TEST(WantsCommandLine, TheProgramsOptionsNotQts) {
    const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
        {{}, false},
        {{"--platform", "offscreen"}, false},
        {{"-platform", "offscreen"}, false},
        {{"--style=fusion", "--reverse"}, false},
        {{"--help"}, true},
        {{"-h"}, true},
        {{"--image-size", "L"}, true},
        {{"--platform", "offscreen", "--version"}, true},
        {{"--bogus"}, true},
        {{"--output=x"}, true},
    };
    for (const auto& [args, wanted] : cases) {
        std::vector<std::string> words = {"tolvane"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        EXPECT_EQ(WantsCommandLine(static_cast<int>(argv.size()), argv.data()), wanted)
            << testing::PrintToString(args);
    }
}

TEST_F(CommandLineTest, HelpAndVersion) {
    for (const char* help : {"--help", "-h"}) {
        const ProgramRun run = Run({help});
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        for (const char* option : {"--help", "--version", "--image-size <LIST>", "--export <LIST>",
                                   "--split <LIST>", "--medium <M>", "--output <FILE>", "dvd+r-dl"})
            EXPECT_NE(run.Out.find(option), std::string::npos) << option;
    }
    const ProgramRun version = Run({"--version"});
    EXPECT_EQ(version.ExitCode, 0) << version.Err;
    EXPECT_EQ(version.Out, "tolvane\t" TOLVANE_VERSION "\n");
}

TEST_F(CommandLineTest, UsageErrorsExitTwo) {
    const std::string list = List("L.TVL", {Folder("a", {10})});
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--image-size"},
        {"--medium", "dvd+r"},
        {"--image-size", list, "stray"},
        {"--image-size", list, "--export", list, "--output", temp / "x"},
        {"--image-size", list, "--image-size", list},
        {"--image-size", list, "--medium", "dvd"},
        {"--image-size", list, "--output", temp / "x"},
        {"--export", list},
        {"--export", list, "--medium", "cd", "--output", temp / "x"},
        {"--split", list, "--output", temp / "x"},
        {"--split", list, "--medium", "dvd+r"},
        {"--split", list, "--medium", "dvd+r", "--output", ""},
        {"--write-image", list},
        {"--write-image", list, "--output", temp / "x", "--drive", "stdio:" + temp / "x"},
        {"--write-image", list, "--output", temp / "x", "--eject"},
        {"--burn", list},
        {"--burn", list, "--drive", "stdio:" + temp / "x", "--tool", "xorriso"},
        {"--burn", list, "--drive", "stdio:" + temp / "x", "--output", temp / "x"},
        {"--export", list, "--output", temp / "x", "--disc-name", "A"},
    };
    for (const auto& args : cases) {
        const ProgramRun run = Run(args);
        EXPECT_EQ(run.ExitCode, 2) << args.front() << " " << args.size();
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find("tolvane --help"), std::string::npos) << run.Err;
    }
    EXPECT_FALSE(test::FileExists(temp / "x"));
}

// Each tool's figure as the model gives it, or "refused" and why; with a medium its capacity and
// what is left after the larger figure.
TEST_F(CommandLineTest, ImageSize) {
    const std::string a = Folder("plan/a", {5000, 70000}), b = Folder("plan/b/c", {1});
    const std::string list = List("PLAN.TVL", {a, b, a});
    const ImageSize size = SizeOf({a, b});
    const Figure g = size.For(ImageTool::Genisoimage).Sectors;
    const Figure x = size.For(ImageTool::Xorriso).Sectors;
    const std::string tools =
        "genisoimage\t" + std::to_string(g) + "\nxorriso\t" + std::to_string(x) + "\n";

    const ProgramRun plain = Run({"--image-size", list});
    EXPECT_EQ(plain.ExitCode, 0) << plain.Err;
    EXPECT_EQ(plain.Out, tools);

    // The settings' CD: 74 minutes without a settings file, else what the file says.
    struct Case {
        std::string medium;
        Figure capacity;
    };
    const Case cases[] = {
        {"cd", 333000}, {"cd80", 360000}, {"dvd+r", 2295104}, {"bd-r-dl", 24438784}};
    for (const Case& c : cases) {
        const ProgramRun run = Run({"--image-size", list, "--medium", c.medium});
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Out, tools + "capacity\t" + std::to_string(c.capacity) + "\nleft\t" +
                               std::to_string(c.capacity - std::max(g, x)) + "\n")
            << c.medium;
    }
    test::WriteFile(temp / "cfg/tolvane/TOLVANE.INI", "[CD]\nTid=30\n");
    const ProgramRun thirty = Run({"--image-size", list, "--medium", "cd"});
    EXPECT_NE(thirty.Out.find("capacity\t135000\n"), std::string::npos) << thirty.Out;

    // A file of 4 GiB: genisoimage refuses the plan, xorriso writes it; a folder that cannot be
    // read is named on standard error and counts as empty.
    const std::string big = Folder("big", {Figure{4} << 30});
    const ProgramRun refused =
        Run({"--image-size", List("BIG.TVL", {big, temp / "gone"}), "--medium", "dvd+r"});
    EXPECT_EQ(refused.ExitCode, 0) << refused.Err;
    const std::vector<std::string> lines = Lines(refused.Out);
    ASSERT_EQ(lines.size(), 4U) << refused.Out;
    EXPECT_EQ(lines[0], "genisoimage\trefused\tgenisoimage cannot store a file of 4,294,967,295 "
                        "bytes (4 GiB less 1 "
                        "byte) or more.");
    const Figure bigX = SizeOf({big, temp / "gone"}).For(ImageTool::Xorriso).Sectors;
    EXPECT_EQ(lines[1], "xorriso\t" + std::to_string(bigX));
    EXPECT_EQ(lines[3], "left\t" + std::to_string(2295104 - bigX));
    EXPECT_NE(refused.Err.find(temp / "gone"), std::string::npos) << refused.Err;

    const ProgramRun missing = Run({"--image-size", temp / "NONE.TVL"});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_EQ(missing.Out, "");
    EXPECT_NE(missing.Err.find(temp / "NONE.TVL"), std::string::npos) << missing.Err;
}

// The most memory in kB that the program took for `args`, its output dropped.
long PeakMemory(std::vector<std::string> args) {
    args.insert(args.begin(), TOLVANE_PROGRAM);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0)
        return -1;
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child)
        return -1;
    return usage.ru_maxrss;
}

// A list file is read up to the most that a list file holds: a longer one is refused at once,
// whatever it is, and lines after the 250th are told of on standard error.
TEST_F(CommandLineTest, ListInputIsBounded) {
    const std::string huge = temp / "HUGE.TVL";
    MakeSparseFile(huge, std::int64_t{2} << 30);
    const std::string fifo = temp / "FIFO.TVL";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string action : {"--image-size", "--write-image"}) {
        for (const std::string& list : {huge, std::string("/dev/zero")}) {
            std::vector<std::string> args = {action, list};
            if (action == "--write-image")
                args.insert(args.end(), {"--output", temp / "OUT.ISO"});
            const ProgramRun run = Run(args);
            EXPECT_EQ(run.ExitCode, 1) << action << " " << list;
            EXPECT_EQ(run.Err.rfind("tolvane: " + list + ": File too long for a list file", 0), 0u)
                << run.Err;
            EXPECT_FALSE(test::FileExists(temp / "OUT.ISO"));
        }
    }
    // A FIFO that nobody writes to is an empty list, read at once.
    const ProgramRun empty = Run({"--image-size", fifo});
    EXPECT_EQ(empty.ExitCode, 0) << empty.Err;
    EXPECT_NE(empty.Out.find("genisoimage\trefused\t"), std::string::npos) << empty.Out;

    const long small = PeakMemory({"--image-size", List("SMALL.TVL", {})});
    const long big = PeakMemory({"--image-size", huge});
    ASSERT_GT(small, 0);
    EXPECT_LT(big, small + 32L * 1024) << "kB, against " << small << " kB for a short list";
    std::cout << "peak memory: " << big << " kB refusing 2 GB, " << small
              << " kB for a short list\n";

    std::string lines;
    for (int k = 1; k <= 251; ++k)
        lines += (temp / "gone") + std::to_string(k) + "?1\r\n";
    const std::string longer = temp / "LONGER.TVL";
    test::WriteFile(longer, lines);
    const std::string told = "tolvane: " + longer +
                             " has more than 250 lines: the lines after the first 250 were left "
                             "out.\n";
    const ProgramRun sized = Run({"--image-size", longer});
    EXPECT_EQ(sized.ExitCode, 0) << sized.Err;
    EXPECT_EQ(sized.Err.find(told), 0u) << sized.Err;
    EXPECT_EQ(sized.Err.find((temp / "gone") + "251"), std::string::npos) << sized.Err;
    const ProgramRun written = Run({"--write-image", longer, "--output", temp / "OUT.ISO"});
    EXPECT_EQ(written.Err.find(told), 0u) << written.Err;
}

TEST_F(CommandLineTest, Export) {
    const std::string a = Folder("x/a", {10, 20}), b = Folder("x/b", {});
    const std::string list = List("X.TVL", {a, b});
    const std::string out = temp / "out/IMAGE.LST";
    std::filesystem::create_directories(temp / "out");
    const ProgramRun run = Run({"--export", list, "--output", out});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(test::ReadFile(out),
              PathListText(BuildImageTree({a, b}, cache), EmptyFolderFor(out)));

    // Nothing to write: no path list.
    const ProgramRun empty =
        Run({"--export", List("E.TVL", {}), "--output", temp / "out/EMPTY.LST"});
    EXPECT_EQ(empty.ExitCode, 1);
    EXPECT_FALSE(test::FileExists(temp / "out/EMPTY.LST"));
    const ProgramRun unwritable = Run({"--export", list, "--output", temp / "no/such/IMAGE.LST"});
    EXPECT_EQ(unwritable.ExitCode, 1);
    EXPECT_NE(unwritable.Err.find(temp / "no/such/IMAGE.LST"), std::string::npos);
}

// The lists written beside NAME, each disc's line with its folders and its exact figure; a
// folder larger than the medium is named and left out, with the exit status 1.
TEST_F(CommandLineTest, Split) {
    const Figure gib = Figure{1} << 30;
    const std::vector<std::string> folders = {
        Folder("m/small", {gib / 2}), Folder("m/mid", {gib + gib / 2}),
        Folder("n/large", {3 * gib, gib / 4}), Folder("m/tiny", {1000, 2000}),
        Folder("m/mid2", {2 * gib})};
    const std::string list = List("BIG.TVL", folders);
    std::filesystem::create_directories(temp / "out");
    const std::string name = temp / "out/DISC.TVL";
    const ProgramRun run = Run({"--split", list, "--medium", "dvd+r", "--output", name});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;

    const DiscSplit split = SplitOverDiscs(folders, cache, 2295104);
    ASSERT_GE(split.Discs.size(), 2U);
    std::string expected;
    for (std::size_t k = 0; k < split.Discs.size(); ++k) {
        const SplitDisc& disc = split.Discs[k];
        expected += "disc\t" + std::to_string(k + 1) + "\t" + std::to_string(disc.Folders.size()) +
                    "\t" + std::to_string(disc.Sectors) + "\n";
        const std::string path = temp / ("out/DISC-" + std::to_string(k + 1) + ".TVL");
        const TDirList written = ReadListFile(path);
        EXPECT_EQ(PlanFolders(written), disc.Folders);
        EXPECT_EQ(DiscSectors(SizeOf(PlanFolders(written))), disc.Sectors);
        EXPECT_LE(disc.Sectors, 2295104);
    }
    EXPECT_EQ(run.Out, expected);
    EXPECT_FALSE(
        test::FileExists(temp / ("out/DISC-" + std::to_string(split.Discs.size() + 1) + ".TVL")));

    const std::string huge = Folder("huge", {5 * gib});
    const ProgramRun partly = Run({"--split", List("H.TVL", {folders[0], huge}), "--medium",
                                   "dvd+r", "--output", temp / "out/H"});
    EXPECT_EQ(partly.ExitCode, 1);
    EXPECT_EQ(Lines(partly.Out).size(), 1U) << partly.Out;
    EXPECT_NE(partly.Err.find(huge), std::string::npos) << partly.Err;
    EXPECT_NE(partly.Err.find(std::to_string(DiscSectors(SizeOf({huge})).value())),
              std::string::npos)
        << partly.Err;
    EXPECT_EQ(PlanFolders(ReadListFile(temp / "out/H-1.TVL")),
              std::vector<std::string>{folders[0]});
}

// Writing and burning from the command line: the image each tool writes has the figure and the
// fitted disc name; a burn to a pseudo-drive whose file is too small is refused before it
// starts.
TEST_F(CommandLineTest, WriteImageAndBurn) {
    if (!test::ProgramInPath("xorriso") || !test::ProgramInPath("genisoimage") ||
        !test::ProgramInPath("isoinfo"))
        GTEST_SKIP() << "xorriso, genisoimage or isoinfo is missing";
    const std::string a = Folder("plan/a", {5000, 70000}), b = Folder("plan/b", {1, 4096});
    const std::string list = List("PLAN.TVL", {a, b});
    const ImageSize size = SizeOf({a, b});
    for (const ImageTool tool : ImageTools) {
        const std::string name(ImageToolName(tool));
        const std::string image = temp / (name + ".iso");
        const ProgramRun run = Run({"--write-image", list, "--output", image, "--tool", name,
                                    "--disc-name", "Sommar på Åland", "--verify"});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const Figure sectors = size.For(tool).Sectors;
        EXPECT_EQ(run.Out,
                  "written\t" + name + "\t" + image + "\t" + std::to_string(sectors) + "\n");
        EXPECT_EQ(static_cast<Figure>(std::filesystem::file_size(image)), sectors * 2048);
        const ProgramRun info = test::RunProgram({"isoinfo", "-d", "-i", image}, 60);
        EXPECT_NE(info.Out.find("Volume id: SOMMAR_PA_ALAND"), std::string::npos) << info.Out;
    }

    const std::string blank = temp / "blank.iso";
    const ProgramRun burned = Run({"--burn", list, "--drive", "stdio:" + blank});
    ASSERT_EQ(burned.ExitCode, 0) << burned.Err;
    EXPECT_EQ(burned.Out.rfind("burned\tstdio:" + blank + "\t", 0), 0u) << burned.Out;

    // A medium too small for the plan (a file on a full tmpfs) is refused before it starts.
    const test::Mount tiny = test::Mount::Tmpfs(128 << 10);
    TOLVANE_REQUIRE_MOUNT(tiny);
    const std::string small = tiny.Path() + "/small.iso";
    const ProgramRun refused = Run({"--burn", list, "--drive", "stdio:" + small});
    EXPECT_EQ(refused.ExitCode, 1) << refused.Out;
    EXPECT_EQ(refused.Out, "");
    EXPECT_FALSE(refused.Err.empty());
    EXPECT_FALSE(test::FileExists(small) && std::filesystem::file_size(small) > 0);
}

// Ctrl+C, a logout or a kill while an image is written: the write is cancelled, what it wrote
// goes, and the program ends by that signal.
TEST_F(CommandLineTest, ASignalCancelsTheWriteAndLeavesNothing) {
    if (!test::ProgramInPath("xorriso"))
        GTEST_SKIP() << "xorriso is missing";
    const std::string a = Folder("big/a", {std::int64_t{3} << 30});
    const std::string list = List("BIG.TVL", {a});
    const std::string out = temp / "out";
    std::filesystem::create_directories(out);
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        std::vector<std::string> words = {TOLVANE_PROGRAM,  "--write-image", list,     "--output",
                                          out + "/BIG.ISO", "--tool",        "xorriso"};
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        pid_t child = 0;
        ASSERT_EQ(::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        // Once the image is being written under its temporary name.
        bool writing = false;
        for (int i = 0; i < 600 && !writing; ++i) {
            std::error_code gone; // a temporary may go between the listing and its size
            for (const auto& e : std::filesystem::directory_iterator(out))
                writing =
                    writing || (e.path().extension() == ".part" && e.file_size(gone) > 0 && !gone);
            if (!writing)
                ::usleep(50000);
        }
        ASSERT_TRUE(writing);
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_TRUE(std::filesystem::is_empty(out)) << "no image and no temporary left";
    }
}

} // namespace
} // namespace tolvane
