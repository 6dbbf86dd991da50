// The fixed cases of tests/image/size_cases.cpp against the installed tools: each case is made of
// real files in a temporary folder, exported with the path list writer, and given to
// genisoimage and xorriso with -print-size, and xorriso also writes them (tests/image/
// tool_outcome.h). The figure in the table (measured once with the tools)
// and the calculator's must both be what the tool gives now. Skipped when a tool is missing.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "model/image/image_size.h"
#include "model/path_list.h"
#include "tests/export/burn_tools.h"
#include "tests/image/size_cases.h"
#include "tests/image/tool_outcome.h"
#include "tests/support/temp_dir.h"

namespace tolvane::test {

namespace {

class OracleCase : public testing::TestWithParam<std::size_t> {};

std::string Describe(const ToolFigure& f) {
    return f.Writable ? std::to_string(f.Sectors) + " sectors" : "refused";
}

TEST_P(OracleCase, TableAndCalculatorMatchTheTools) {
    for (const char* tool : {"genisoimage", "xorriso"}) {
        if (!ProgramInPath(tool))
            GTEST_SKIP() << tool << " is not installed";
    }
    const SizeCase& c = SizeCases()[GetParam()];
    TempDir dir;
    const std::string base = dir / "src";
    ASSERT_EQ(::mkdir(base.c_str(), 0755), 0);
    MakeCaseFiles(c, base);
    const ImageTree tree = CaseTree(c, base);
    const std::string list = dir / "CD.PTH";
    WritePathList(list, tree);
    const ImageSize computed = ComputeImageSize(tree);
    for (const ImageTool tool : ImageTools) {
        const ToolFigure& table = tool == ImageTool::Genisoimage ? c.Genisoimage : c.Xorriso;
        const ToolImageSize& mine = computed.For(tool);
        const PrintedSize printed =
            ToolOutcome(tool, list, tool == ImageTool::Xorriso, !table.Writable || !mine.Writable);
        const ToolFigure live{printed.Writable, printed.Writable ? printed.Sectors : 0};
        const ToolFigure calculated{mine.Writable, mine.Writable ? mine.Sectors : 0};
        SCOPED_TRACE(std::string(ImageToolName(tool)) + ", " + c.Name + ": the tool " +
                     Describe(live) + (printed.Writable ? "" : " (" + printed.Why + ")"));
        EXPECT_EQ(Describe(table), Describe(live)) << "the table's figure is out of date";
        EXPECT_EQ(Describe(calculated), Describe(live)) << mine.Reason;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OracleCase, testing::Range<std::size_t>(0, SizeCases().size()));

} // namespace

} // namespace tolvane::test
