// Writing the plan's image with each tool and burning it to xorriso's stdio: pseudo-drives, for
// real: the result checked and compared, and runs cancelled, failed or killed leaving nothing
// under the final name and no temporary that stays.

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTime>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "jobs/image_job.h"
#include "jobs/names.h"
#include "platform/image_temporaries.h"
#include "tests/export/burn_tools.h"
#include "tests/support/mounts.h"
#include "tests/support/qstring_print.h"
#include "tests/support/special_files.h"
#include "tests/write/write_fixture.h"

extern char** environ;

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

bool ToolsHere() {
    return ProgramInPath("xorriso") && ProgramInPath("genisoimage");
}

#define TOLVANE_REQUIRE_TOOLS()                                                                    \
    do {                                                                                           \
        if (!ToolsHere())                                                                          \
            GTEST_SKIP() << "xorriso or genisoimage is not installed";                             \
    } while (0)

// Runs the job to its end; `onProgress` sees every progress report.
void RunToEnd(TImageJob& job, const std::function<void(int, double)>& onProgress = {}) {
    QEventLoop loop;
    QObject::connect(&job, &TImageJob::Finished, &loop, &QEventLoop::quit);
    if (onProgress)
        QObject::connect(&job, &TImageJob::Progress, &loop,
                         [&](int stage, double percent, qint64) { onProgress(stage, percent); });
    QTimer::singleShot(240000, &loop, &QEventLoop::quit);
    job.Start();
    if (job.Running())
        loop.exec();
    ASSERT_FALSE(job.Running()) << "the job did not end";
}

// Waits for a job that runs to end.
void WaitForEnd(TImageJob& job) {
    QEventLoop loop;
    QObject::connect(&job, &TImageJob::Finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(240000, &loop, &QEventLoop::quit);
    if (job.Running())
        loop.exec();
    ASSERT_FALSE(job.Running()) << "the job did not end";
}

std::string VolumeId(const std::string& image) {
    const ProgramRun run = RunProgram({"xorriso", "-indev", "stdio:" + image, "-pvd_info"});
    for (std::string line; const char c : run.Out + run.Err) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line.starts_with("Volume Id    : "))
            return line.substr(15);
        line.clear();
    }
    return {};
}

TEST(SecondsUntil, TheEstimatedFinishInLocalTime) {
    const QDateTime now(QDate(2026, 12, 26), QTime(8, 3, 0));
    EXPECT_EQ(SecondsUntil({2026, 12, 26, 8, 3, 24}, now), 24);
    EXPECT_EQ(SecondsUntil({2026, 12, 26, 9, 3, 0}, now), 3600);
    EXPECT_EQ(SecondsUntil({2026, 12, 27, 0, 0, 1}, now), 57421);
    EXPECT_EQ(SecondsUntil({2026, 12, 26, 8, 2, 0}, now), 0); // an estimate already past
    EXPECT_EQ(SecondsUntil({2026, 2, 30, 8, 0, 0}, now), -1);
}

// TMPDIR, the system's temporary folder, set for as long as it lives.
class TemporaryFolderIs {
public:
    explicit TemporaryFolderIs(const std::string& folder) : before_(qgetenv("TMPDIR")) {
        qputenv("TMPDIR", QByteArray::fromStdString(folder));
    }
    ~TemporaryFolderIs() {
        if (before_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", before_);
    }
    TemporaryFolderIs(const TemporaryFolderIs&) = delete;
    TemporaryFolderIs& operator=(const TemporaryFolderIs&) = delete;

private:
    QByteArray before_;
};

class WriteJobTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directory(out); }
    ImageFigures Plan(std::int64_t bulk = 0) { return ReadPlanAgain(MakePlan(work.Path(), bulk)); }
    WriteRequest Request(ImageTool tool) {
        WriteRequest r;
        r.Tool = tool;
        r.Output = image;
        return r;
    }
    TempDir work;
    const std::string out = work / "out";
    const std::string image = out + "/PLAN.ISO";
};

TEST_F(WriteJobTest, EachToolWritesThePlanCheckedAndCompared) {
    TOLVANE_REQUIRE_TOOLS();
    const ImageFigures plan = Plan();
    for (ImageTool tool : ImageTools) {
        SCOPED_TRACE(std::string(ImageToolName(tool)));
        fs::remove(image);
        WriteRequest request = Request(tool);
        request.Verify = true;
        request.DiscName = "PLAN 2026";
        TImageJob job(plan, request);
        std::vector<int> stages;
        double lastWriting = -1;
        RunToEnd(job, [&](int stage, double percent) {
            if (stages.empty() || stages.back() != stage)
                stages.push_back(stage);
            if (stage == TImageJob::Writing)
                lastWriting = percent;
        });
        ASSERT_TRUE(job.Succeeded()) << job.Message().toStdString();
        EXPECT_TRUE(job.Message().contains(QStringLiteral("every file equals its source")));
        EXPECT_EQ(stages, (std::vector<int>{TImageJob::Writing, TImageJob::Checking,
                                            TImageJob::Verifying}));
        EXPECT_GE(lastWriting, 0);
        EXPECT_EQ(fs::file_size(image),
                  static_cast<std::uintmax_t>(plan.Size.For(tool).Sectors * 2048));
        EXPECT_EQ(ListWithXorriso(image), ExpectedEntries(plan.Tree));
        EXPECT_EQ(VolumeId(image), "PLAN 2026");
        EXPECT_EQ(Names(out), std::vector<std::string>{"PLAN.ISO"});
    }
}

TEST_F(WriteJobTest, AnImageThatIsNotThePlanIsNeverASuccess) {
    TOLVANE_REQUIRE_TOOLS();
    WriteFile(image, "the image of yesterday");
    for (ImageTool tool : ImageTools) {
        SCOPED_TRACE(std::string(ImageToolName(tool)));
        const ImageFigures plan = Plan();
        // The plan changes on the disk after it was read: a file grows by a few bytes (same
        // sectors).
        WriteFile(work / "src/alpha beta/två \"x\".txt", Pattern(9, 2));
        {
            TImageJob job(plan, Request(tool));
            RunToEnd(job);
            EXPECT_FALSE(job.Succeeded());
            EXPECT_TRUE(job.Message().contains(QStringLiteral("The check failed")))
                << job.Message().toStdString();
            EXPECT_TRUE(job.Message().contains(QStringLiteral("holds 9 bytes in the image, where "
                                                              "the plan has 3")))
                << job.Message().toStdString();
        }
        {
            // A planned file is gone: the tool refuses, in its own words.
            const ImageFigures again = Plan();
            fs::remove(work / "src/it's/back\\slash");
            TImageJob job(again, Request(tool));
            RunToEnd(job);
            EXPECT_FALSE(job.Succeeded());
            EXPECT_TRUE(job.Message().contains(QStringLiteral("No such file or directory")))
                << job.Message().toStdString();
        }
        EXPECT_TRUE(ReadFile(image) == "the image of yesterday");
        EXPECT_EQ(Names(out), std::vector<std::string>{"PLAN.ISO"});
    }
}

// Puts a program of the tool's name first on PATH for as long as it lives: it runs the real
// tool, then `after` (shell words) while the job still waits for the tool. Only its first run
// does: xorriso also reads the image for the check.
class ToolWrapper {
public:
    ToolWrapper(const std::string& folder, const std::string& tool, const std::string& after) {
        const std::string real = FromQ(QStandardPaths::findExecutable(ToQ(tool)));
        const std::string mark = folder + "/ran";
        std::string script = "#!/bin/sh\n";
        script += "[ -e '" + mark + "' ] && exec '" + real + "' \"$@\"\n";
        script += ": > '" + mark + "'\n";
        script += "'" + real + "' \"$@\"\n";
        script += "status=$?\n";
        script += after + "\n";
        script += "exit $status\n";
        WriteFile(folder + "/" + tool, script);
        fs::permissions(folder + "/" + tool, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        path_ = path ? path : "";
        ::setenv("PATH", (folder + ":" + path_).c_str(), 1);
    }
    ~ToolWrapper() { ::setenv("PATH", path_.c_str(), 1); }
    ToolWrapper(const ToolWrapper&) = delete;
    ToolWrapper& operator=(const ToolWrapper&) = delete;

private:
    std::string path_;
};

// Sets the last modification of `path` to `seconds` since the epoch.
void SetModified(const std::string& path, std::int64_t seconds) {
    const struct timespec times[2] = {{static_cast<time_t>(seconds), 0},
                                      {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::int64_t ModifiedOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec);
}

// What the tool reads is not what the plan read, though every name and size is the same: the
// check, which holds the image against the plan as it was read, fails and keeps nothing.
TEST(WriteJob, AnImageOfOtherFilesThanThoseReadIsNeverASuccess) {
    TOLVANE_REQUIRE_TOOLS();
    enum Change {
        FolderSwapped,
        FolderSwappedForACopy,
        FileRewritten,
        FileGrownWhileWritten,
        FolderSwappedWhileWritten
    };
    constexpr const char* NotPlanned = "in the image is not the file that was planned";
    constexpr const char* Changed = "changed on the disk while the image was written";
    struct Case {
        Change change;
        bool verify;
        const char* says;
    } cases[] = {
        // Before the tool runs, the planned folder becomes a link to another folder whose files
        // have the planned names and sizes but other times ...
        {FolderSwapped, false, NotPlanned},
        // ... or the same times, owners and permissions too, which the listing cannot tell.
        {FolderSwappedForACopy, true, Changed},
        // A planned file is written again at its size before the tool runs.
        {FileRewritten, false, NotPlanned},
        // While the tool runs (here: once the real tool has written, before the job learns that
        // it ended), a planned file grows, or the planned folder is swapped for a link.
        {FileGrownWhileWritten, false, Changed},
        {FolderSwappedWhileWritten, false, Changed},
    };
    for (ImageTool tool : ImageTools) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(ImageToolName(tool)) + " case " +
                         std::to_string(static_cast<int>(c.change)));
            TempDir work;
            const std::string planned = work / "src/alpha beta", other = work / "other";
            const TDirList list = MakePlan(work.Path());
            for (const std::string& name : Names(planned))
                SetModified(planned + "/" + name, 978307200 + 3600); // 2001-01-01 01:00 UTC
            const ImageFigures plan = ReadPlanAgain(list);

            if (c.change != FileRewritten && c.change != FileGrownWhileWritten) {
                fs::create_directory(other);
                for (const std::string& name : Names(planned)) {
                    const std::string from = planned + "/" + name, to = other + "/" + name;
                    WriteFile(to, Pattern(fs::file_size(from), 7));
                    fs::permissions(to, fs::status(from).permissions());
                    SetModified(to, c.change == FolderSwapped ? 1000000000 : ModifiedOf(from));
                }
            }
            const std::string was = work / "src/alpha beta.was";
            const std::string swap =
                "mv '" + planned + "' '" + was + "' && ln -s '" + other + "' '" + planned + "'";
            std::optional<ToolWrapper> wrapper;
            const std::string wrapperFolder = work / "bin";
            fs::create_directory(wrapperFolder);
            switch (c.change) {
            case FolderSwapped:
            case FolderSwappedForACopy:
                fs::rename(planned, was);
                fs::create_directory_symlink(other, planned);
                break;
            case FileRewritten:
                WriteFile(planned + "/one.bin", Pattern(70000, 9));
                break;
            case FileGrownWhileWritten:
                wrapper.emplace(wrapperFolder, std::string(ImageToolName(tool)),
                                "printf more >> '" + planned + "/one.bin'");
                break;
            case FolderSwappedWhileWritten:
                wrapper.emplace(wrapperFolder, std::string(ImageToolName(tool)), swap);
                break;
            }
            const std::string out = work / "out", image = out + "/PLAN.ISO";
            fs::create_directory(out);
            WriteRequest request;
            request.Tool = tool;
            request.Output = image;
            request.Verify = c.verify;
            TImageJob job(plan, request);
            RunToEnd(job);
            EXPECT_FALSE(job.Succeeded());
            EXPECT_TRUE(job.Message().startsWith(QStringLiteral("The check failed: ")))
                << job.Message().toStdString();
            EXPECT_TRUE(job.Message().contains(QLatin1String(c.says)))
                << job.Message().toStdString();
            EXPECT_TRUE(job.Message().contains(QStringLiteral("alpha beta/")))
                << job.Message().toStdString();
            EXPECT_TRUE(Names(out).empty());
            if (wrapper) {
                EXPECT_TRUE(FileExists(wrapperFolder + "/ran")) << "the wrapper did not run";
            }
        }
    }
}

TEST_F(WriteJobTest, ACancelledOrKilledToolLeavesNothing) {
    TOLVANE_REQUIRE_TOOLS();
    const ImageFigures plan = Plan(std::int64_t{1} << 30);
    for (ImageTool tool : ImageTools) {
        for (const bool kill : {false, true}) {
            SCOPED_TRACE(std::string(ImageToolName(tool)) + (kill ? " killed" : " cancelled"));
            TImageJob job(plan, Request(tool));
            bool stopped = false;
            RunToEnd(job, [&](int stage, double percent) {
                if (stopped || stage != TImageJob::Writing || percent <= 0)
                    return;
                stopped = true;
                if (kill)
                    ::kill(static_cast<pid_t>(job.ToolPid()), SIGKILL);
                else
                    job.Cancel();
            });
            ASSERT_TRUE(stopped) << "the tool reported no progress";
            EXPECT_FALSE(job.Succeeded());
            EXPECT_EQ(job.Cancelled(), !kill);
            if (kill) {
                EXPECT_TRUE(job.Message().contains(QStringLiteral("failed")))
                    << job.Message().toStdString();
            }
            EXPECT_TRUE(Names(out).empty()) << Names(out).front();
        }
    }
}

// What a program killed while it wrote leaves: the tool goes with it, and the next write to the
// same name removes the temporaries it left.
TEST_F(WriteJobTest, AKilledProgramLeavesNoImageAndItsTemporariesGoNextTime) {
    TOLVANE_REQUIRE_TOOLS();
    MakePlan(work.Path(), std::int64_t{2} << 30);
    const std::string list = work / "PLAN.TVL";
    WriteListFile(list, MakePlan(work.Path()));
    std::vector<std::string> args = {TOLVANE_WRITE_CHILD, list, image, "genisoimage"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ), 0);

    // Killed once the image is well under way.
    std::string temporary;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (temporary.empty() && std::chrono::steady_clock::now() < deadline) {
        temporary = ImageUnderWay(out, 8u << 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_FALSE(temporary.empty()) << "no image was under way";
    ASSERT_TRUE(WIFSIGNALED(status));
    // The tool died with it: the temporary stops growing.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto size = fs::file_size(temporary);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(fs::file_size(temporary), size);
    EXPECT_FALSE(FileExists(image));

    fs::remove(work / "src/alpha beta/bulk"); // the next write need not be long
    TImageJob job(ReadPlanAgain(ReadListFile(list)), Request(ImageTool::Xorriso));
    RunToEnd(job);
    ASSERT_TRUE(job.Succeeded()) << job.Message().toStdString();
    EXPECT_EQ(Names(out), std::vector<std::string>{"PLAN.ISO"});
}

// Another user who can write the folder of the image, or the system's temporary folder, plants
// links at every name a write or a burn of this process could be guessed to use there: to a file
// of ours, into a folder of theirs, at a folder of theirs. No link is followed: our file keeps
// its bytes, nothing appears in their folder, and the image holds the plan and nothing else.
TEST_F(WriteJobTest, LinksPlantedAtGuessableNamesAreNeverFollowed) {
    TOLVANE_REQUIRE_TOOLS();
    TDirList list = MakePlan(work.Path());
    fs::create_directory(work / "src/empty"); // its directory is grafted from an empty folder
    AppendDir(list, work / "src/empty", 1, false);
    const ImageFigures plan = ReadPlanAgain(list);
    const std::string mine = work / "mine", theirs = work / "theirs", tmp = work / "tmp";
    WriteFile(mine, "precious");
    ::chmod(mine.c_str(), 0600);
    fs::create_directory(theirs);
    WriteFile(theirs + "/stray", "not planned");
    fs::create_directory(tmp);
    const auto plant = [&](const std::string& folder, const std::string& finalName,
                           const std::string& listTarget) {
        const std::string stem =
            folder + "/." + finalName + ".tolvane-" + std::to_string(::getpid());
        std::vector<std::string> names;
        for (const auto& [end, target] : {std::pair<std::string, std::string>{".lst", listTarget},
                                          {".part", mine},
                                          {".lst.empty", theirs}}) {
            fs::create_symlink(target, stem + end);
            names.push_back(fs::path(stem + end).filename().string());
            if (::geteuid() == 0) { // as root: the links are another user's
                EXPECT_EQ(::lchown((stem + end).c_str(), 65534, 65534), 0);
            }
        }
        if (::geteuid() == 0) // and the folder is one that everyone writes, as /tmp is
            ::chmod(folder.c_str(), 01777);
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto untouched = [&] {
        EXPECT_EQ(ReadFile(mine), "precious");
        EXPECT_EQ(fs::status(mine).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(Names(theirs), std::vector<std::string>{"stray"});
        EXPECT_EQ(ReadFile(theirs + "/stray"), "not planned");
    };

    for (ImageTool tool : ImageTools) {
        SCOPED_TRACE(std::string(ImageToolName(tool)));
        fs::remove_all(out);
        fs::create_directory(out);
        std::vector<std::string> planted = plant(out, "PLAN.ISO", mine);
        TImageJob job(plan, Request(tool));
        RunToEnd(job);
        ASSERT_TRUE(job.Succeeded()) << job.Message().toStdString();
        EXPECT_EQ(ListWithXorriso(image), ExpectedEntries(plan.Tree));
        untouched();
        planted.push_back("PLAN.ISO");
        std::sort(planted.begin(), planted.end());
        EXPECT_EQ(Names(out), planted);
    }

    // The burn's path list: in the system's temporary folder, here a link into their folder.
    const TemporaryFolderIs inTmp(tmp);
    const std::vector<std::string> planted = plant(tmp, "tolvane-burn", theirs + "/list");
    WriteRequest request;
    request.Burn = true;
    request.Output = "stdio:" + work / "disc";
    TImageJob burn(plan, request);
    RunToEnd(burn);
    ASSERT_TRUE(burn.Succeeded()) << burn.Message().toStdString();
    EXPECT_EQ(ListWithXorriso(work / "disc"), ExpectedEntries(plan.Tree));
    untouched();
    EXPECT_EQ(Names(tmp), planted);
}

TEST_F(WriteJobTest, ABurnToABlankPseudoDriveIsTheImageOfThePlan) {
    TOLVANE_REQUIRE_TOOLS();
    const ImageFigures plan = Plan();
    const std::string disc = out + "/disc";
    WriteRequest request;
    request.Burn = true;
    request.Output = "stdio:" + disc;
    request.DiscName = "BURNED";
    request.Verify = true;
    request.Eject = true;
    TImageJob job(plan, request);
    RunToEnd(job);
    ASSERT_TRUE(job.Succeeded()) << job.Message().toStdString();
    EXPECT_FALSE(job.Message().contains(QStringLiteral("ejected"))) << job.Message().toStdString();
    EXPECT_EQ(fs::file_size(disc),
              static_cast<std::uintmax_t>(plan.Size.For(ImageTool::Xorriso).Sectors * 2048));
    EXPECT_EQ(ListWithXorriso(disc), ExpectedEntries(plan.Tree));
    EXPECT_EQ(VolumeId(disc), "BURNED");

    // A medium that holds it now is no longer blank: refused, and left as it is.
    const auto before = ReadFile(disc);
    TImageJob again(plan, request);
    RunToEnd(again);
    EXPECT_FALSE(again.Succeeded());
    EXPECT_TRUE(again.Message().contains(QStringLiteral("is not blank")))
        << again.Message().toStdString();
    EXPECT_EQ(ReadFile(disc), before);
}

// The job itself refuses an output that is no regular file, before anything is written (no
// temporary, no path list), and a burn to what is no drive; a link at the output keeps pointing
// to the image.
TEST_F(WriteJobTest, OnlyARegularFileOrADriveIsWritten) {
    TOLVANE_REQUIRE_TOOLS();
    const ImageFigures plan = Plan();
    for (const SpecialCase& c : SpecialCases) {
        SCOPED_TRACE(c.Word);
        std::string why;
        if (!MakeSpecialFile(c.Kind, image, why)) {
            std::cout << "not tried: " << c.Word << " (" << why << ")\n";
            continue;
        }
        TImageJob job(plan, Request(ImageTool::Xorriso));
        RunToEnd(job);
        EXPECT_FALSE(job.Succeeded());
        EXPECT_EQ(job.Message(), QString::fromStdString(image + " is a " + c.Word +
                                                        ", not a file: nothing is written to it."));
        EXPECT_TRUE(IsSpecialFile(c.Kind, image));
        EXPECT_EQ(Names(out), std::vector<std::string>{"PLAN.ISO"});
        fs::remove(image);
    }

    for (const char* drive : {"-", "-version", "stdio:-"}) {
        WriteRequest burn;
        burn.Burn = true;
        burn.Output = drive;
        TImageJob job(plan, burn);
        RunToEnd(job);
        EXPECT_FALSE(job.Succeeded());
        EXPECT_TRUE(job.Message().startsWith(QString::fromStdString(drive) + " is no drive"))
            << job.Message().toStdString();
        EXPECT_EQ(job.ToolPid(), 0);
    }

    fs::create_directory(work / "kept");
    WriteFile(work / "kept/OLD.ISO", "old");
    fs::create_symlink("../kept/OLD.ISO", image);
    TImageJob linked(plan, Request(ImageTool::Genisoimage));
    RunToEnd(linked);
    ASSERT_TRUE(linked.Succeeded()) << linked.Message().toStdString();
    EXPECT_TRUE(fs::is_symlink(image));
    EXPECT_EQ(ListWithXorriso(work / "kept/OLD.ISO"), ExpectedEntries(plan.Tree));
    EXPECT_EQ(Names(out), std::vector<std::string>{"PLAN.ISO"});
}

// An image into a folder that does not exist, named directly or through a link, is refused with
// the image and that folder named, and nothing is written.
TEST_F(WriteJobTest, AnImageIntoAMissingFolderNamesTheImageAndTheFolder) {
    TOLVANE_REQUIRE_TOOLS();
    const ImageFigures plan = Plan();
    WriteFile(out + "/file", "");
    fs::create_symlink(work / "gone/OLD.ISO", out + "/link.iso");
    const struct {
        std::string Output, Named, Folder;
    } cases[] = {
        {out + "/none/PLAN.ISO", out + "/none/PLAN.ISO", out + "/none"},
        {out + "/none/deeper/PLAN.ISO", out + "/none/deeper/PLAN.ISO", out + "/none/deeper"},
        {out + "/file/PLAN.ISO", out + "/file/PLAN.ISO", out + "/file"},
        {out + "/link.iso", work / "gone/OLD.ISO", work / "gone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Output);
        WriteRequest request = Request(ImageTool::Xorriso);
        request.Output = c.Output;
        TImageJob job(plan, request);
        RunToEnd(job);
        EXPECT_FALSE(job.Succeeded());
        EXPECT_EQ(job.Message().toStdString(),
                  c.Named + " cannot be written: the folder " + c.Folder + " does not exist.");
        EXPECT_EQ(job.ToolPid(), 0);
        EXPECT_EQ(Names(out), (std::vector<std::string>{"file", "link.iso"}));
    }
}

// While a job writes an image, another job of the program that would write the same file (by
// its name, through a link or another spelling of its folder, or as a burn to its stdio: drive)
// is refused before it writes anything; another output is free, and so is this one once the
// first job ended.
TEST_F(WriteJobTest, ASecondJobOnTheSameOutputIsRefusedBeforeItWrites) {
    TOLVANE_REQUIRE_TOOLS();
    const ImageFigures plan = Plan(std::int64_t{1} << 30);
    TImageJob first(plan, Request(ImageTool::Xorriso));
    first.Start();
    ASSERT_TRUE(first.Running()) << first.Message().toStdString();
    const std::vector<std::string> during = Names(out);
    const std::string elsewhere = work / "elsewhere";
    fs::create_directory(elsewhere);
    fs::create_symlink(image, elsewhere + "/LINK.ISO");
    struct Case {
        bool Burn;
        std::string Output;
    };
    for (const Case& c : std::vector<Case>{{false, image},
                                           {false, elsewhere + "/LINK.ISO"},
                                           {false, elsewhere + "/../out/./PLAN.ISO"},
                                           {true, "stdio:" + image}}) {
        SCOPED_TRACE(c.Output);
        WriteRequest request = Request(ImageTool::Genisoimage);
        request.Burn = c.Burn;
        request.Output = c.Output;
        TImageJob second(plan, request);
        bool finished = false;
        QObject::connect(&second, &TImageJob::Finished, [&] { finished = true; });
        second.Start();
        EXPECT_TRUE(finished);
        EXPECT_FALSE(second.Succeeded());
        EXPECT_EQ(second.Message(),
                  QString::fromStdString(c.Output + " is being written by another job."));
        EXPECT_EQ(second.ToolPid(), 0);
        EXPECT_EQ(Names(out), during);
        EXPECT_EQ(Names(elsewhere), std::vector<std::string>{"LINK.ISO"});
    }

    WriteRequest otherFile = Request(ImageTool::Xorriso);
    otherFile.Output = out + "/OTHER.ISO";
    TImageJob other(plan, otherFile);
    other.Start();
    EXPECT_TRUE(other.Running()) << other.Message().toStdString();
    other.Cancel();
    first.Cancel();
    WaitForEnd(other);
    WaitForEnd(first);

    TImageJob again(plan, Request(ImageTool::Genisoimage));
    again.Start();
    EXPECT_TRUE(again.Running()) << again.Message().toStdString();
    again.Cancel();
    WaitForEnd(again);
    EXPECT_TRUE(again.Cancelled());
    EXPECT_TRUE(Names(out).empty()) << Names(out).front();
}

// A cancelled burn says what it left on the medium: nothing before the burn began, else a
// medium that may hold a session (partly written, or written and not checked), which the next
// burn then refuses as not blank.
TEST_F(WriteJobTest, ACancelledBurnSaysWhatItLeftOnTheMedium) {
    TOLVANE_REQUIRE_TOOLS();
    struct Case {
        int stage; // cancelled as this stage begins (writing: at its first progress)
        bool verify;
        const char* says;
        bool blankAfter;
    } cases[] = {
        {TImageJob::Measuring, false, "Cancelled: nothing was kept.", true},
        {TImageJob::Writing, false,
         "Cancelled while burning: the medium in stdio:%1 may now hold a partly written session "
         "and no longer be blank.",
         false},
        {TImageJob::Checking, false,
         "Cancelled during the check: the plan is burned to stdio:%1 but not checked, and the "
         "medium is no longer blank.",
         false},
        {TImageJob::Verifying, true,
         "Cancelled during the check: the plan is burned to stdio:%1 but not checked, and the "
         "medium is no longer blank.",
         false},
    };
    const ImageFigures small = Plan();
    const TempDir elsewhere;
    const ImageFigures large = ReadPlanAgain(MakePlan(elsewhere.Path(), std::int64_t{1} << 30));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("cancelled at stage " + std::to_string(c.stage));
        const std::string disc = out + "/disc" + std::to_string(++n);
        WriteRequest request;
        request.Burn = true;
        request.Output = "stdio:" + disc;
        request.Verify = c.verify;
        TImageJob job(c.stage == TImageJob::Writing ? large : small, request);
        QEventLoop loop;
        QObject::connect(&job, &TImageJob::Finished, &loop, &QEventLoop::quit);
        QObject::connect(&job, &TImageJob::Progress, &loop, [&](int stage, double percent) {
            if (stage == c.stage && (stage != TImageJob::Writing || percent > 0))
                job.Cancel();
        });
        QTimer::singleShot(240000, &loop, &QEventLoop::quit);
        job.Start();
        if (c.stage == TImageJob::Measuring)
            job.Cancel(); // while xorriso reads the medium
        if (job.Running())
            loop.exec();
        ASSERT_FALSE(job.Running());
        EXPECT_TRUE(job.Cancelled());
        QString says = QString::fromUtf8(c.says);
        if (says.contains(QStringLiteral("%1")))
            says = says.arg(QString::fromStdString(disc));
        EXPECT_EQ(job.Message(), says);

        // The next burn finds the medium as the text said.
        WriteRequest next;
        next.Burn = true;
        next.Output = request.Output;
        TImageJob again(small, next);
        RunToEnd(again);
        if (c.blankAfter) {
            EXPECT_TRUE(again.Succeeded()) << again.Message().toStdString();
        } else {
            EXPECT_FALSE(again.Succeeded());
            EXPECT_TRUE(again.Message().contains(QStringLiteral("is not blank")))
                << again.Message().toStdString();
        }
    }
}

TEST_F(WriteJobTest, AMediumTooSmallIsRefusedBeforeTheBurnStarts) {
    TOLVANE_REQUIRE_TOOLS();
    const Mount small = Mount::Tmpfs(1 << 20);
    TOLVANE_REQUIRE_MOUNT(small);
    const ImageFigures plan = Plan(); // about 100 sectors of data plus its file system
    MakeSparseFile(work / "src/it's/big", 3 << 20);
    const ImageFigures bigger = ReadPlanAgain(MakePlan(work.Path()));
    ASSERT_GT(bigger.Size.For(ImageTool::Xorriso).Sectors, 512);
    WriteRequest request;
    request.Burn = true;
    request.Output = "stdio:" + small.Path() + "/disc";
    TImageJob job(bigger, request);
    RunToEnd(job);
    EXPECT_FALSE(job.Succeeded());
    EXPECT_TRUE(job.Message().contains(QStringLiteral("free. Nothing was written.")))
        << job.Message().toStdString();
    EXPECT_FALSE(FileExists(small.Path() + "/disc"));
    (void)plan;
}

} // namespace
} // namespace tolvane::test
