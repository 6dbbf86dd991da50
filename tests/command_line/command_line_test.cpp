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
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "model/catalog.h"
#include "model/disc_split.h"
#include "model/image/image_size.h"
#include "model/image_plan.h"
#include "model/list_file.h"
#include "model/media.h"
#include "model/path_list.h"
#include "tests/export/burn_tools.h"
#include "tests/support/mounts.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"
#include "tests/write/write_fixture.h"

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
        // The program records what it writes in DATA of its working folder.
        before_ = std::filesystem::current_path();
        std::filesystem::current_path(temp.Path());
    }
    void TearDown() override { std::filesystem::current_path(before_); }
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
    std::filesystem::path before_;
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
        {{"-bogus"}, true},
        {{"-platform", "offscreen", "-image-size", "L"}, true},
        {{"-qwindowtitle", "-x", "-reverse", "-"}, false},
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
        // --output names what each action writes there, the image of --write-image too.
        std::string words;
        std::istringstream in(run.Out);
        for (std::string word; in >> word;)
            words += (words.empty() ? "" : " ") + word;
        EXPECT_NE(words.find("--output <FILE> The path list (--export), the NAME of the lists "
                             "(--split) or the IMAGE (--write-image)."),
                  std::string::npos)
            << run.Out;
    }
    const ProgramRun version = Run({"--version"});
    EXPECT_EQ(version.ExitCode, 0) << version.Err;
    EXPECT_EQ(version.Out, "tolvane\t" TOLVANE_VERSION "\n");
}

// Without an option the program opens its window, which needs a display. Without one it says
// so and points to the command line, which needs none, and ends as a usage error does: not with
// Qt's abort() and its advice to reinstall. Qt's own words on a display that does not answer
// come first; where none was named there is nothing to add to ours.
TEST_F(CommandLineTest, WithoutADisplayTheWindowSaysWhyAndPointsToTheCommandLine) {
    // A display no X server here has: each one's socket is in /tmp/.X11-unix.
    int number = 4711;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        ++number;
    const std::string display = ":" + std::to_string(number);
    const std::string unset = "tolvane: The window needs a display, and neither DISPLAY nor "
                              "WAYLAND_DISPLAY is set.\n";
    const std::string hint = "tolvane: The command line works without one: see \"tolvane "
                             "--help\".\n";
    struct Case {
        std::string Display;
        const char* Platform; // QT_QPA_PLATFORM, nullptr: unset
        const char* Locale;
        std::string Err;     // the whole of standard error; "" where Qt speaks first
        std::string ErrEnds; // then the end of it
    };
    const std::vector<Case> cases = {
        {"", nullptr, test::Utf8Locale, unset + hint, ""},
        {"", "xcb", test::Utf8Locale, unset + hint, ""},
        {display, "xcb", test::Utf8Locale, "",
         "tolvane: The window needs a display, and none can be opened (DISPLAY=" + display +
             ", QT_QPA_PLATFORM=xcb).\n" + hint},
        {"", nullptr, "sv_SE.UTF-8",
         "tolvane: Fönstret behöver en skärm, och varken DISPLAY eller WAYLAND_DISPLAY är "
         "satt.\ntolvane: Kommandoraden fungerar utan skärm: se \"tolvane --help\".\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Display + " " + (c.Platform ? c.Platform : "-") + " " + c.Locale);
        if (!c.Display.empty())
            ::setenv("DISPLAY", c.Display.c_str(), 1);
        if (c.Platform)
            ::setenv("QT_QPA_PLATFORM", c.Platform, 1);
        const ProgramRun run = test::RunProgram({TOLVANE_PROGRAM}, 120, c.Locale);
        ::unsetenv("DISPLAY");
        ::unsetenv("QT_QPA_PLATFORM");
        EXPECT_EQ(run.ExitCode, 2) << run.Err;
        EXPECT_EQ(run.Out, "");
        if (c.ErrEnds.empty()) {
            EXPECT_EQ(run.Err, c.Err);
        } else {
            EXPECT_TRUE(run.Err.ends_with(c.ErrEnds)) << run.Err;
            EXPECT_NE(run.Err.find("could not connect to display " + display), std::string::npos)
                << run.Err;
            EXPECT_EQ(run.Err.find("Reinstall"), std::string::npos) << run.Err;
        }
    }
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
        {"--export", list, "--output", temp / "x", "--checksums"},
        // xorriso's standard output and its options are no drives.
        {"--burn", list, "--drive", "-"},
        {"--burn", list, "--drive", "-version"},
        {"--burn", list, "--drive", "stdio:-"},
        {"--burn", list, "--drive", ""},
        // A mistyped one-dash option, which no display could take either.
        {"-bogus"},
        {"-platfrom", "offscreen"},
    };
    for (const auto& args : cases) {
        const ProgramRun run = Run(args);
        EXPECT_EQ(run.ExitCode, 2) << args.front() << " " << args.size();
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find("tolvane --help"), std::string::npos) << run.Err;
    }
    EXPECT_FALSE(test::FileExists(temp / "x"));
    EXPECT_FALSE(test::FileExists("-version")) << "no file burned in the working folder";
    const ProgramRun drive = Run({"--burn", list, "--drive", "-"});
    EXPECT_NE(drive.Err.find("- is no drive"), std::string::npos) << drive.Err;
}

// Qt's options before the command line's own are Qt's; one after them is one unknown option.
TEST_F(CommandLineTest, QtOptionsBeforeTheCommandLineAreQts) {
    const std::string list = List("L.TVL", {Folder("a", {10})});
    const ProgramRun plain = Run({"--image-size", list});
    ASSERT_EQ(plain.ExitCode, 0) << plain.Err;
    for (const std::vector<std::string>& qt :
         {std::vector<std::string>{"-platform", "offscreen"},
          std::vector<std::string>{"--platform", "offscreen", "-reverse", "-style=fusion"}}) {
        std::vector<std::string> args = qt;
        args.insert(args.end(), {"--image-size", list});
        const ProgramRun run = Run(args);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Out, plain.Out);
        EXPECT_EQ(run.Err, "");
    }
    const ProgramRun after = Run({"--image-size", list, "-platform", "offscreen"});
    EXPECT_EQ(after.ExitCode, 2);
    EXPECT_NE(after.Err.find("'platform'"), std::string::npos) << after.Err;
    EXPECT_EQ(after.Err.find("p, l"), std::string::npos) << after.Err;
}

// An output that exists and is no regular file is refused as what it is before anything is
// written, and so is a read-only one; the node stays as it was and nothing is left beside it.
TEST_F(CommandLineTest, AnOutputThatIsNoRegularFileIsRefused) {
    const std::string list = List("L.TVL", {Folder("a", {10, 5000})});
    const std::string out = temp / "out";
    for (const test::SpecialCase& c : test::SpecialCases) {
        SCOPED_TRACE(c.Word);
        std::filesystem::create_directories(out);
        const std::string node = out + "/NODE";
        std::string why;
        if (!test::MakeSpecialFile(c.Kind, node, why)) {
            std::cout << "not tried: " << c.Word << " (" << why << ")\n";
            std::filesystem::remove_all(out);
            continue;
        }
        std::filesystem::create_symlink("NODE", out + "/LINK");
        for (const std::string& path : {node, out + "/LINK"})
            for (const char* action : {"--export", "--write-image"}) {
                const ProgramRun run = Run({action, list, "--output", path});
                EXPECT_EQ(run.ExitCode, 1) << action;
                EXPECT_EQ(run.Out, "");
                EXPECT_NE(run.Err.find(path + " is a " + c.Word + ", not a file"),
                          std::string::npos)
                    << run.Err;
            }
        EXPECT_TRUE(test::IsSpecialFile(c.Kind, node));
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(out))
            ++entries;
        EXPECT_EQ(entries, 2u) << "the node and the link, nothing else";
        std::filesystem::remove_all(out);
    }

    // Read-only: a file of mode 444 for an ordinary user, one on a read-only mount for root.
    std::string locked = temp / "LOCKED.ISO";
    std::optional<test::Mount> mount;
    if (::geteuid() == 0) {
        mount.emplace(test::Mount::Tmpfs(1 << 20));
        TOLVANE_REQUIRE_MOUNT(*mount);
        locked = mount->Path() + "/LOCKED.ISO";
    }
    test::WriteFile(locked, "kept");
    if (mount)
        ASSERT_TRUE(mount->MakeReadOnly());
    else
        ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    for (const char* action : {"--export", "--write-image"}) {
        const ProgramRun run = Run({action, list, "--output", locked});
        EXPECT_EQ(run.ExitCode, 1) << action;
        EXPECT_NE(run.Err.find(locked + " is read-only"), std::string::npos) << run.Err;
        EXPECT_EQ(test::ReadFile(locked), "kept");
    }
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
    // What an earlier split over more discs left: removed and named; other names stay.
    for (const char* earlier : {"DISC-7.TVL", "DISC-12.TVL", "DISC-07.TVL", "DISC-8.TXT"})
        test::WriteFile(temp / (std::string("out/") + earlier), "an earlier list");
    const std::string name = temp / "out/DISC.TVL";
    const ProgramRun run = Run({"--split", list, "--medium", "dvd+r", "--output", name});
    const DiscSplit split = SplitOverDiscs(folders, cache, 2295104);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err,
              "tolvane: " + temp / "out/DISC-7.TVL" +
                  ": left by an earlier split over more discs under this name; removed.\n"
                  "tolvane: " +
                  temp / "out/DISC-12.TVL" +
                  ": left by an earlier split over more discs under this name; removed.\n"
                  "tolvane: " +
                  std::to_string(split.Discs.size()) +
                  " discs, the fewest possible: no split over fewer discs holds every folder "
                  "placed.\n");
    EXPECT_FALSE(test::FileExists(temp / "out/DISC-7.TVL"));
    EXPECT_FALSE(test::FileExists(temp / "out/DISC-12.TVL"));
    EXPECT_TRUE(test::FileExists(temp / "out/DISC-07.TVL"));
    EXPECT_TRUE(test::FileExists(temp / "out/DISC-8.TXT"));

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

// With --checksums the figures count SHA256SUMS and the image carries it; the disc written is
// recorded in the catalog of the working folder's DATA.
TEST_F(CommandLineTest, ChecksumsAreCountedWrittenAndRecorded) {
    const std::string a = Folder("plan/a", {5000, 70000}), b = Folder("plan/b", {1});
    const std::string list = List("PLAN.TVL", {a, b});
    ImageTree tree = BuildImageTree({a, b}, cache);
    const ImageSize size = ComputePlanImageSize(tree, true);
    const ProgramRun sized = Run({"--image-size", list, "--checksums"});
    ASSERT_EQ(sized.ExitCode, 0) << sized.Err;
    EXPECT_EQ(sized.Out,
              "genisoimage\t" + std::to_string(size.For(ImageTool::Genisoimage).Sectors) +
                  "\nxorriso\t" + std::to_string(size.For(ImageTool::Xorriso).Sectors) + "\n");
    // The split sizes each disc with its list.
    const ProgramRun split =
        Run({"--split", list, "--medium", "cd", "--output", temp / "DISC", "--checksums"});
    ASSERT_EQ(split.ExitCode, 0) << split.Err;
    EXPECT_EQ(split.Out, "disc\t1\t2\t" + std::to_string(*DiscSectors(size)) + "\n");
    if (!test::ProgramInPath("xorriso"))
        GTEST_SKIP() << "xorriso is missing";
    const std::string image = temp / "sums.iso";
    const ProgramRun run = Run(
        {"--write-image", list, "--output", image, "--tool", "xorriso", "--checksums", "--verify"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(static_cast<Figure>(std::filesystem::file_size(image)),
              size.For(ImageTool::Xorriso).Sectors * 2048);
    const Catalog catalog = ReadCatalog(temp / "DATA/catalog");
    ASSERT_EQ(catalog.Entries.size(), 1u);
    const CatalogRecord& record = catalog.Entries[0].Record;
    EXPECT_EQ(record.List, list);
    EXPECT_EQ(record.Tool, "xorriso");
    EXPECT_EQ(record.Medium, "cd");
    ASSERT_EQ(record.Files.size(), 4u); // three files and the list
    for (const CatalogFile& f : record.Files)
        EXPECT_EQ(f.Sha256.size(), 64u) << f.Path;
}

// A link at the output keeps pointing where it did, and its target takes the image.
TEST_F(CommandLineTest, AnImageGoesToTheTargetOfALinkAtTheOutput) {
    if (!test::ProgramInPath("xorriso"))
        GTEST_SKIP() << "xorriso is missing";
    const std::string list = List("L.TVL", {Folder("a", {10, 5000})});
    std::filesystem::create_directories(temp / "elsewhere");
    test::WriteFile(temp / "elsewhere/OLD.ISO", "old");
    std::filesystem::create_symlink("elsewhere/OLD.ISO", temp / "IMAGE.ISO");
    const ProgramRun run = Run({"--write-image", list, "--output", temp / "IMAGE.ISO"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(std::filesystem::is_symlink(temp / "IMAGE.ISO"));
    const Figure sectors = SizeOf({temp / "a"}).For(ImageTool::Xorriso).Sectors;
    EXPECT_EQ(static_cast<Figure>(std::filesystem::file_size(temp / "elsewhere/OLD.ISO")),
              sectors * 2048);
}

// With no name, or one of which nothing fits, the disc is named after the image's root folder,
// as the window names it, by each tool and by a burn.
TEST_F(CommandLineTest, WithoutAFittingNameTheDiscIsNamedAfterItsRootFolder) {
    if (!test::ProgramInPath("xorriso") || !test::ProgramInPath("genisoimage") ||
        !test::ProgramInPath("isoinfo"))
        GTEST_SKIP() << "xorriso, genisoimage or isoinfo is missing";
    const std::string list =
        List("L.TVL", {Folder("Semester på Åland/a", {10}), Folder("Semester på Åland/b", {20})});
    const auto volumeId = [](const std::string& image) {
        const ProgramRun info = test::RunProgram({"isoinfo", "-d", "-i", image}, 60);
        const std::size_t at = info.Out.find("Volume id: ");
        return at == std::string::npos
                   ? info.Out
                   : info.Out.substr(at + 11, info.Out.find('\n', at) - at - 11);
    };
    struct Case {
        const char* tool;
        std::vector<std::string> name;
    };
    const Case cases[] = {{"xorriso", {}},
                          {"genisoimage", {}},
                          {"xorriso", {"--disc-name", "-"}},
                          {"genisoimage", {"--disc-name", "日本語"}}};
    int k = 0;
    for (const Case& c : cases) {
        const std::string image = temp / ("IMAGE" + std::to_string(++k) + ".ISO");
        std::vector<std::string> args = {"--write-image", list,     "--output",
                                         image,           "--tool", c.tool};
        args.insert(args.end(), c.name.begin(), c.name.end());
        const ProgramRun run = Run(args);
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(volumeId(image), "SEMESTER_PA_ALAND") << c.tool << " " << c.name.size();
    }
    const std::string disc = temp / "DISC.ISO";
    const ProgramRun burned = Run({"--burn", list, "--drive", "stdio:" + disc});
    ASSERT_EQ(burned.ExitCode, 0) << burned.Err;
    EXPECT_EQ(volumeId(disc), "SEMESTER_PA_ALAND");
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
            writing = !test::ImageUnderWay(out, 0).empty();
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
