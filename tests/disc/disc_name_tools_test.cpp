// The tools as the oracle of the disc's name: what genisoimage and xorriso write into the
// primary and the Joliet volume descriptor for a -V text, against the model of it, and the
// figures of a plan that carries a name against the images the tools write.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/disc_name.h"
#include "model/image/image_size.h"
#include "model/image/tools.h"
#include "model/image_plan.h"
#include "model/path_list.h"
#include "tests/export/burn_tools.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

using test::ProgramRun;
using test::RunProgram;
using test::TempDir;
using test::WriteFile;

bool ToolsPresent() {
    for (const char* tool : {"genisoimage", "xorriso", "isoinfo"})
        if (!test::ProgramInPath(tool))
            return false;
    return true;
}

std::string RightTrimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

// The volume descriptors of an image as its bytes hold them.
struct Descriptors {
    bool Read = false;
    std::string Primary; // sector 16, bytes 40..71, without the fill
    std::string Joliet;  // the supplementary descriptor's, UCS-2 as UTF-8, without the fill
};
Descriptors ReadDescriptors(const std::string& image) {
    Descriptors d;
    std::ifstream in(image, std::ios::binary);
    for (int sector = 16; sector < 32; ++sector) {
        std::string block(2048, '\0');
        in.seekg(static_cast<std::streamoff>(sector) * 2048);
        if (!in.read(block.data(), 2048))
            return d;
        const auto type = static_cast<unsigned char>(block[0]);
        if (block.substr(1, 5) != "CD001" || type == 255)
            break;
        if (type == 1)
            d.Primary = RightTrimmed(block.substr(40, 32));
        if (type == 2 && block[88] == '%' && block[89] == '/') { // Joliet's escape sequence
            std::string joliet;
            for (int i = 0; i < 32; i += 2) {
                const auto hi = static_cast<unsigned char>(block[40 + i]);
                const auto lo = static_cast<unsigned char>(block[41 + i]);
                const char32_t c = (hi << 8) | lo;
                if (c < 0x80) {
                    joliet += static_cast<char>(c);
                } else if (c < 0x800) {
                    joliet += static_cast<char>(0xC0 | (c >> 6));
                    joliet += static_cast<char>(0x80 | (c & 0x3F));
                } else {
                    joliet += static_cast<char>(0xE0 | (c >> 12));
                    joliet += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                    joliet += static_cast<char>(0x80 | (c & 0x3F));
                }
            }
            d.Joliet = RightTrimmed(joliet);
            d.Read = true;
        }
    }
    return d;
}

// "Volume id: X" of `isoinfo -d`.
std::string IsoinfoVolumeId(const std::string& image) {
    const ProgramRun run = RunProgram({"isoinfo", "-d", "-i", image});
    const std::string key = "Volume id: ";
    const std::size_t at = run.Out.find("\n" + key);
    if (run.ExitCode != 0 || at == std::string::npos)
        return "(isoinfo failed: " + run.Err + ")";
    const std::size_t from = at + 1 + key.size();
    return RightTrimmed(run.Out.substr(from, run.Out.find('\n', from) - from));
}

ProgramRun Write(ImageTool tool, const std::string& pathList, const std::string& image,
                 const std::string& name) {
    std::vector<std::string> args = BurnArguments(tool, pathList, name);
    args.emplace_back("-o");
    args.push_back(image);
    return RunProgram(args);
}

class DiscNameTools : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ToolsPresent())
            GTEST_SKIP() << "genisoimage, xorriso or isoinfo is missing: the disc name is not "
                            "checked against them here";
        folder = dir / "Holiday photos";
        std::filesystem::create_directories(folder);
        WriteFile(folder + "/letter-to-åsa.txt", std::string(3000, 'x'));
        WriteFile(folder + "/日本語.txt", "y");
        PlanScanCache cache;
        tree = BuildImageTree({folder}, cache);
        pathList = dir / "IMAGE.LST";
        WritePathList(pathList, tree);
    }
    TempDir dir;
    std::string folder, pathList;
    ImageTree tree;
};

TEST_F(DiscNameTools, EachToolWritesTheVolumeIdsTheModelSays) {
    const std::vector<std::string> names = {
        "Holiday photos 2026",
        "semester på Åland",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456",
        "ÅÄÖåäöÅÄÖåäöÅÄÖå",
        "ÅÄÖåäöÅÄÖåäöÅÄÖåä",
        "日本語のディスク",
        "日本語のディスク名前テスト長い",
        "a😀b",
        "ABCDEFGHIJKLMNO😀",
        "ABCDEFGHIJKLMNOP😀",
        "a*b:c;d?e\\f/g",
        "x.y-z",
        "lower case",
        "X",
        "a\xff"
        "b", // bytes that are no UTF-8
        "a\xc3",
    };
    const std::string image = dir / "out.iso";
    for (const std::string& name : names)
        for (ImageTool tool : ImageTools) {
            SCOPED_TRACE(std::string(ImageToolName(tool)) + " -V " + name);
            std::filesystem::remove(image);
            const ProgramRun run = Write(tool, pathList, image, name);
            const WrittenVolumeIds model = VolumeIdsWritten(tool, name);
            if (model.Refusal != VolumeIdRefusal::None) {
                EXPECT_NE(run.ExitCode, 0) << run.Err;
                continue;
            }
            ASSERT_EQ(run.ExitCode, 0) << run.Err;
            const Descriptors d = ReadDescriptors(image);
            ASSERT_TRUE(d.Read);
            EXPECT_EQ(d.Primary, model.Primary);
            EXPECT_EQ(IsoinfoVolumeId(image), model.Primary);
            EXPECT_EQ(d.Joliet, model.Joliet);
        }
}

TEST_F(DiscNameTools, FiguresStayExactAndTheImagesCarryTheName) {
    const ImageSize size = ComputeImageSize(tree);
    const std::string image = dir / "named.iso";
    for (const std::string typed : {"Holiday photos 2026 and more, with åäö", ""}) {
        const std::string name = typed.empty() ? DefaultDiscName(tree.Base) : FitDiscName(typed);
        ASSERT_FALSE(name.empty());
        for (ImageTool tool : ImageTools) {
            SCOPED_TRACE(std::string(ImageToolName(tool)) + " -V " + name);
            const ToolImageSize& figured = size.For(tool);
            ASSERT_TRUE(figured.Writable && figured.Exact) << figured.Reason;

            std::vector<std::string> args = BurnArguments(tool, pathList, name);
            args.emplace_back("-print-size");
            const ProgramRun printed = RunProgram(args);
            ASSERT_EQ(printed.ExitCode, 0) << printed.Err;
            EXPECT_EQ(std::stoll(printed.Out), figured.Sectors);

            std::filesystem::remove(image);
            const ProgramRun run = Write(tool, pathList, image, name);
            ASSERT_EQ(run.ExitCode, 0) << run.Err;
            EXPECT_EQ(static_cast<Figure>(std::filesystem::file_size(image)),
                      figured.Sectors * SectorSize);
            EXPECT_EQ(IsoinfoVolumeId(image), name);
            const Descriptors d = ReadDescriptors(image);
            EXPECT_EQ(d.Joliet, name.substr(0, JolietVolumeIdUnits));
        }
    }
    EXPECT_EQ(DefaultDiscName(tree.Base), "HOLIDAY_PHOTOS");
}

} // namespace
} // namespace tolvane
