// A planned file that the running user cannot read, as an ordinary user meets one: xorriso stops
// at it and genisoimage leaves it out of its image, so the figures must name it as a refusal of
// both tools. Root reads everything, so the plan is counted in a child process that runs as
// "nobody" (skipped with a message where it cannot), the tools included.

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <grp.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "model/image/image_size.h"
#include "model/image_plan.h"
#include "model/path_list.h"
#include "tests/export/burn_tools.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

using test::TempDir;
using test::WriteFile;

// What the plan of `folder` gives: each tool's verdict, and what the tools really did with it,
// in a new folder inside `into` of the running user's own (one for each survey: an ordinary
// user surveys twice).
std::string Survey(const std::string& folder, const std::string& into) {
    std::string made = into + "/" + std::to_string(::geteuid()) + "-XXXXXX";
    if (::mkdtemp(made.data()) == nullptr)
        return "cannot make a folder in " + into;
    const std::string out = made;
    PlanScanCache cache;
    const ImageTree tree = BuildImageTree({folder}, cache);
    const ImageSize size = ComputeImageSize(tree);
    std::string report;
    for (ImageTool tool : ImageTools) {
        const ToolImageSize& t = size.For(tool);
        report += std::string(ImageToolName(tool)) + (t.Writable ? " writes" : " refuses") +
                  (t.Subject.empty() ? "" : " naming " + t.Subject) + "\n";
    }
    // The tools themselves, on the list that an export without the refusal would write.
    ImageTree forced = tree;
    for (ImageFile& f : forced.Root.Files)
        f.Readable = true;
    WritePathList(out + "/L", forced);
    for (ImageTool tool : ImageTools) {
        const std::string image = out + "/" + std::string(ImageToolName(tool)) + ".iso";
        const bool failed = !test::WriteImage(tool, out + "/L", image).empty();
        bool holds = false;
        if (!failed)
            for (const test::ImageEntry& e : test::ListWithXorriso(image))
                holds = holds || e.Path == "secret";
        report += std::string(ImageToolName(tool)) +
                  (failed  ? " failed"
                   : holds ? " wrote it"
                           : " left it out") +
                  "\n";
    }
    return report;
}

// `report()` in a child process that runs as `user`; "" where the child cannot become `user`.
std::string RunAs(const passwd& user, const std::function<std::string()>& report) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string text;
        if (::setgroups(0, nullptr) == 0 && ::setgid(user.pw_gid) == 0 &&
            ::setuid(user.pw_uid) == 0) {
            try {
                text = report();
            } catch (const std::exception& e) {
                text = std::string("threw: ") + e.what();
            }
        }
        const ssize_t written = ::write(pipeFds[1], text.data(), text.size());
        ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return text;
}

TEST(UnreadableFile, BothToolsRefuseThePlanNamingTheFile) {
    for (const char* tool : {"genisoimage", "xorriso"})
        if (!test::ProgramInPath(tool))
            GTEST_SKIP() << tool << " is missing: unreadable files are not checked here";
    TempDir temp;
    const std::string folder = temp / "planned";
    const std::string out = temp / "out";
    ASSERT_EQ(::chmod(temp.Path().c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(out.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(out.c_str(), 0777), 0);
    WriteFile(folder + "/open.txt", "anyone reads this");
    WriteFile(folder + "/secret", "only the owner reads this");
    ASSERT_EQ(::chmod((folder + "/secret").c_str(), 0600), 0);

    // The owner reads it (root by its capabilities): the plan is writable.
    EXPECT_EQ(Survey(folder, out), "genisoimage writes\nxorriso writes\n"
                                   "genisoimage wrote it\nxorriso wrote it\n");

    std::string report;
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr)
            GTEST_SKIP() << "no user \"nobody\": a file root cannot read is not checked here";
        report = RunAs(*nobody, [&] { return Survey(folder, out); });
        if (report.empty())
            GTEST_SKIP() << "cannot become \"nobody\": a file root cannot read is not checked";
    } else {
        ASSERT_EQ(::chmod((folder + "/secret").c_str(), 0), 0); // not even for its owner
        report = Survey(folder, out);
    }
    const std::string secret = folder + "/secret";
    EXPECT_EQ(report, "genisoimage refuses naming " + secret + "\nxorriso refuses naming " +
                          secret + "\ngenisoimage left it out\nxorriso failed\n");
}

// A planned folder that may be listed but not searched: its files are there, and none can be
// read. They count as unreadable, not as gone.
TEST(UnreadableFile, AFolderThatCannotBeSearchedHoldsUnreadableFiles) {
    TempDir temp;
    const std::string folder = temp / "listed";
    ASSERT_EQ(::chmod(temp.Path().c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    WriteFile(folder + "/a", "data");
    ASSERT_EQ(::chmod(folder.c_str(), 0744), 0); // others may list it, not search it
    const auto verdict = [&] {
        PlanScanCache cache;
        const ImageTree tree = BuildImageTree({folder}, cache);
        const ToolImageSize size = ComputeImageSize(tree).For(ImageTool::Xorriso);
        return std::to_string(tree.Root.Files.size()) + (size.Writable ? " writable" : " refused") +
               " " + size.Subject;
    };
    std::string report;
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr)
            GTEST_SKIP() << "no user \"nobody\": a folder root cannot search is not checked here";
        report = RunAs(*nobody, verdict);
        if (report.empty())
            GTEST_SKIP() << "cannot become \"nobody\": a folder root cannot search is not checked";
    } else {
        ASSERT_EQ(::chmod(folder.c_str(), 0644), 0);
        report = verdict();
    }
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(report, "1 refused " + folder + "/a");
}

TEST(UnreadableFile, TheReasonNamesTheFile) {
    ImageTree tree;
    tree.Base = "/p";
    tree.Root.Source = "/p";
    tree.Root.Files = {{"a", 1, 1, 1, true}, {"b", 1, 1, 2, false}, {"c", 1, 1, 3, false}};
    for (const std::string base : {"/p", "/"}) {
        tree.Root.Source = base;
        const ImageSize size = ComputeImageSize(tree);
        for (ImageTool tool : ImageTools) {
            const ToolImageSize& t = size.For(tool);
            EXPECT_FALSE(t.Writable);
            EXPECT_NE(t.Reason.find("%1"), std::string::npos) << t.Reason;
            EXPECT_EQ(t.Subject, base == "/" ? "/b" : "/p/b"); // the first of them
        }
    }
    // A broken link is named as well.
    tree.Root.Files.insert(tree.Root.Files.begin(), {"gone", 0, 0, 0, true});
    EXPECT_EQ(ComputeImageSize(tree).For(ImageTool::Xorriso).Subject, "/gone");
    // A refusal that names nothing takes its place: no name is left over.
    tree.Root.Files.push_back({"line\nbreak", 1, 1, 4, true});
    for (ImageTool tool : ImageTools)
        EXPECT_EQ(ComputeImageSize(tree).For(tool).Subject, "");
}

} // namespace
} // namespace tolvane
