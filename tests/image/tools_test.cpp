// The table of the tools: each tool found by its name, the one chosen to write a plan, and each
// line's argument lists run the tool of that line.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/image/tools.h"

namespace tolvane {
namespace {

TEST(ImageTools, EachToolIsFoundByItsNameAlone) {
    for (ImageTool tool : ImageTools) {
        EXPECT_EQ(ToolInfo(tool).Tool, tool);
        EXPECT_EQ(ImageToolNamed(ImageToolName(tool)), tool) << ImageToolName(tool);
    }
    for (const char* name : {"", "Xorriso", "mkisofs", "xorriso ", "genisoimage\n"})
        EXPECT_EQ(ImageToolNamed(name), std::nullopt) << '"' << name << '"';
    EXPECT_EQ(BurningTool().Tool, ImageTool::Xorriso);
    EXPECT_FALSE(ToolInfo(ImageTool::Genisoimage).Burns());
}

TEST(ImageTools, XorrisoIsPreferredWhereItCanWrite) {
    using T = ImageTool;
    const struct {
        std::vector<ImageTool> able;
        std::optional<ImageTool> chosen;
    } cases[] = {
        {{T::Genisoimage, T::Xorriso}, T::Xorriso},
        {{T::Xorriso, T::Genisoimage}, T::Xorriso},
        {{T::Genisoimage}, T::Genisoimage},
        {{T::Xorriso}, T::Xorriso},
        {{}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreferredWriter(c.able), c.chosen) << c.able.size() << " able";
}

TEST(ImageTools, EveryArgumentListRunsItsOwnTool) {
    for (ImageTool tool : ImageTools) {
        const ImageToolInfo& t = ToolInfo(tool);
        SCOPED_TRACE(std::string(t.Name));
        const std::vector<std::string> base = t.PathListArguments("-", "NAME");
        ASSERT_FALSE(base.empty());
        EXPECT_EQ(base.front(), t.Name);
        // "-" is standard input to both tools: the path list named so is read as a file.
        ASSERT_GE(base.size(), 2U);
        EXPECT_EQ(base[base.size() - 2], "-path-list");
        EXPECT_EQ(base.back(), "./-");

        std::vector<std::string> printSize = base;
        printSize.emplace_back("-print-size");
        EXPECT_EQ(t.PrintSize("-", "NAME"), printSize);

        const std::vector<std::string> write = t.Write("-", "/dev/x.iso", "NAME");
        ASSERT_EQ(write.size(), base.size() + 2);
        EXPECT_TRUE(std::equal(base.begin(), base.end(), write.begin()));
        EXPECT_EQ(write[base.size()], "-o");
        // An image under /dev is a file to xorriso only as "stdio:".
        EXPECT_EQ(write.back(), t.Burns() ? "stdio:/dev/x.iso" : "/dev/x.iso");
        if (t.Burns()) {
            const BurnerCommands& b = *t.Burner;
            for (const auto& argv :
                 {b.Burn("l", "/dev/sr0", ""), b.Devices(), b.ReadMedium("/dev/sr0"),
                  b.MediaSpace("/dev/sr0"), b.Toc("/dev/sr0"), b.Listing("stdio:i"),
                  b.ReportLba("stdio:i"), b.Eject("/dev/sr0")})
                EXPECT_EQ(argv.front(), t.Name);
            EXPECT_EQ(b.DataPath(b.ImageAddress("/dev/x.iso")), "/dev/x.iso");
            EXPECT_EQ(b.DataPath("/dev/sr0"), "/dev/sr0");
        }
    }
}

} // namespace
} // namespace tolvane
