// The command-line forms of writing and burning, run without a display: their plain-text facts,
// their errors and exit statuses.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/write_commands.h"
#include "jobs/image_job.h"
#include "model/image_plan.h"
#include "model/path_list.h"
#include "tests/export/burn_tools.h"
#include "tests/support/mounts.h"
#include "tests/write/write_fixture.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        if (!ProgramInPath("xorriso") || !ProgramInPath("genisoimage"))
            GTEST_SKIP() << "xorriso or genisoimage is not installed";
        WriteListFile(list, MakePlan(work.Path()));
    }
    TempDir work;
    const std::string list = work / "PLAN.TVL";
    std::ostringstream out, err;
};

TEST_F(CommandsTest, WriteImagePrintsWhatItWroteWithEachTool) {
    const Figure figures[] = {
        ReadPlanAgain(ReadListFile(list)).Size.For(ImageTool::Genisoimage).Sectors,
        ReadPlanAgain(ReadListFile(list)).Size.For(ImageTool::Xorriso).Sectors};
    struct Case {
        const char* tool;
        const char* printed;
        Figure sectors;
    } cases[] = {{"", "xorriso", figures[1]},
                 {"xorriso", "xorriso", figures[1]},
                 {"genisoimage", "genisoimage", figures[0]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        const std::string image = work / (std::string("IMAGE-") + c.tool + ".ISO");
        out.str({});
        WriteImageCommand command{list, image, c.tool, "CLI", true, false};
        EXPECT_EQ(RunWriteImageCommand(command, out, err), 0) << err.str();
        EXPECT_EQ(out.str(), "written\t" + std::string(c.printed) + "\t" + image + "\t" +
                                 std::to_string(c.sectors) + "\n");
        EXPECT_EQ(fs::file_size(image), static_cast<std::uintmax_t>(c.sectors * 2048));
    }
    EXPECT_EQ(err.str(), "");
}

TEST_F(CommandsTest, ProgressIsRewrittenInPlaceOnStandardError) {
    WriteImageCommand command{list, work / "P.ISO", "genisoimage", "", false, true};
    EXPECT_EQ(RunWriteImageCommand(command, out, err), 0) << err.str();
    const std::string shown = err.str();
    EXPECT_NE(shown.find("\rwriting "), std::string::npos) << shown;
    EXPECT_NE(shown.find("\rchecking 0.0%"), std::string::npos) << shown;
    EXPECT_EQ(shown.back(), '\n');
    EXPECT_EQ(shown.find("tolvane:"), std::string::npos) << shown;
}

TEST_F(CommandsTest, WriteImageFailuresGoToStandardError) {
    const std::string image = work / "X.ISO";
    WriteImageCommand command{list, image, "mkisofs", "", false, false};
    EXPECT_EQ(RunWriteImageCommand(command, out, err), 2);
    EXPECT_NE(err.str().find("not mkisofs"), std::string::npos) << err.str();

    err.str({});
    command = {work / "NONE.TVL", image, "", "", false, false};
    EXPECT_EQ(RunWriteImageCommand(command, out, err), 1);
    EXPECT_NE(err.str().find("NONE.TVL: File not found"), std::string::npos) << err.str();

    err.str({});
    command = {list, work / "no such folder/X.ISO", "", "", false, false};
    EXPECT_EQ(RunWriteImageCommand(command, out, err), 1);
    EXPECT_EQ(err.str(), "tolvane: " + work / "no such folder/X.ISO" +
                             " cannot be written: the folder " + work / "no such folder" +
                             " does not exist.\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(FileExists(image));
}

TEST_F(CommandsTest, BurnToAPseudoDriveAndRefuseOneTooSmall) {
    const std::string disc = work / "disc";
    BurnCommand command{list, "stdio:" + disc, "CLI", true, false, false};
    EXPECT_EQ(RunBurnCommand(command, out, err), 0) << err.str();
    const Figure sectors = ReadPlanAgain(ReadListFile(list)).Size.For(ImageTool::Xorriso).Sectors;
    EXPECT_EQ(out.str(), "burned\tstdio:" + disc + "\t" + std::to_string(sectors) + "\n");
    EXPECT_EQ(fs::file_size(disc), static_cast<std::uintmax_t>(sectors * 2048));

    const Mount small = Mount::Tmpfs(256 << 10);
    TOLVANE_REQUIRE_MOUNT(small);
    out.str({});
    command.Drive = "stdio:" + small.Path() + "/disc";
    EXPECT_EQ(RunBurnCommand(command, out, err), 1);
    EXPECT_NE(err.str().find("Nothing was written."), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(FileExists(small.Path() + "/disc"));
}

// A planned folder that cannot be read is named on standard error by both commands, as the
// window names it, and counts as empty on the disc.
TEST_F(CommandsTest, WriteAndBurnNameAPlannedFolderThatCannotBeRead) {
    TDirList plan = ReadListFile(list);
    const std::string gone = work / "gone";
    AppendDir(plan, gone, 0, false);
    WriteListFile(list, plan);
    const std::string named = "tolvane: " + gone + " could not be read and counts as empty.\n";
    WriteImageCommand write{list, work / "IMAGE.ISO", "", "CLI", false, false};
    EXPECT_EQ(RunWriteImageCommand(write, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), named);
    err.str({});
    BurnCommand burn{list, "stdio:" + work / "disc", "CLI", false, false, false};
    EXPECT_EQ(RunBurnCommand(burn, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), named);
}

// xorriso gives a figure for a folder of 70 names of 254 bytes, yet fails to write it: without
// --tool the image is genisoimage's, and checked; a burn, which only xorriso does, is refused
// before it touches the medium.
TEST_F(CommandsTest, APlanXorrisoCannotWriteIsGenisoimagesAndIsNotBurned) {
    const std::string folder = work / "long names";
    fs::create_directories(folder);
    for (int k = 1; k <= 70; ++k) {
        char head[8];
        std::snprintf(head, sizeof head, "%04d_", k);
        WriteFile(folder + "/" + head + std::string(249, 'n'),
                  Pattern(static_cast<std::size_t>(k) * 100, static_cast<unsigned>(k)));
    }
    TDirList planned;
    ResetDirList(planned);
    AppendDir(planned, folder, 1, false);
    const std::string longList = work / "LONG.TVL";
    WriteListFile(longList, planned);
    const ImageFigures plan = ReadPlanAgain(planned);
    const ToolImageSize& xorriso = plan.Size.For(ImageTool::Xorriso);
    ASSERT_FALSE(xorriso.Writable);
    EXPECT_EQ(xorriso.Subject, folder);
    // The tool fails on it indeed.
    const std::string pathList = work / "LONG.PTH";
    WritePathList(pathList, plan.Tree);
    ASSERT_TRUE(PrintSize(ImageTool::Xorriso, pathList).Writable);
    EXPECT_NE(WriteImage(ImageTool::Xorriso, pathList, work / "X.ISO"), "");

    const std::string image = work / "LONG.ISO";
    const Figure sectors = plan.Size.For(ImageTool::Genisoimage).Sectors;
    EXPECT_EQ(RunWriteImageCommand({longList, image, "", "LONG", true, false}, out, err), 0)
        << err.str();
    EXPECT_EQ(out.str(), "written\tgenisoimage\t" + image + "\t" + std::to_string(sectors) + "\n");
    EXPECT_EQ(fs::file_size(image), static_cast<std::uintmax_t>(sectors * 2048));
    EXPECT_EQ(err.str(), "");

    out.str({});
    const std::string disc = work / "disc";
    EXPECT_EQ(RunBurnCommand({longList, "stdio:" + disc, "LONG", false, false, false}, out, err),
              1);
    EXPECT_NE(err.str().find("xorriso cannot write this plan: The long names in " + folder),
              std::string::npos)
        << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(FileExists(disc));
}

} // namespace
} // namespace tolvane::test
