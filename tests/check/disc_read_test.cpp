// The reader of written discs against what the tools themselves say of the images they wrote
// (xorriso's report_lba, isoinfo), and against discs whose blocks fail or make no sense.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "model/checksum_list.h"
#include "model/disc_check.h"
#include "model/image/disc_read.h"
#include "tests/check/disc_images.h"
#include "tests/check/memory_disc.h"
#include "tests/export/burn_tools.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

using test::MemoryDisc;
using test::TempDir;

std::vector<ImageFileData> AsReported(const DiscTree& tree) {
    std::vector<ImageFileData> files;
    for (const DiscFile& f : tree.Files) {
        ImageFileData d{f.Path, static_cast<Figure>(f.Size), {}};
        for (const DiscExtent& e : f.Extents)
            d.Extents.push_back(
                {static_cast<Figure>(e.Block),
                 static_cast<Figure>((e.Bytes + iso::BlockBytes - 1) / iso::BlockBytes)});
        files.push_back(d);
    }
    return files;
}

// report_lba gives an empty file a place with no blocks, where the reader gives no extent.
std::vector<ImageFileData> WithoutEmptyExtents(std::vector<ImageFileData> files) {
    for (ImageFileData& f : files)
        std::erase_if(f.Extents, [](const ImageExtent& e) { return e.Blocks == 0; });
    return files;
}

DiscTree ReadTree(const std::string& image) {
    const std::optional<DiscTree> tree = ReadDiscTree(*OpenDiscBytes(image));
    EXPECT_TRUE(tree);
    return tree.value_or(DiscTree{});
}

class DiscReadTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        files = test::WriteSampleFiles(temp / "src");
        test::WriteChecksums(temp / "src");
        ASSERT_EQ(test::WriteIsoImage(GetParam(), temp / "src", image), "");
    }
    TempDir temp;
    std::vector<std::string> files;
    std::string image = temp / "disc.iso";
};

TEST_P(DiscReadTest, TreeIsWhatTheToolsReport) {
    const DiscTree tree = ReadTree(image);
    EXPECT_EQ(tree.Names, DiscNames::RockRidge);
    EXPECT_EQ(tree.VolumeId, "CHECKME");
    EXPECT_EQ(tree.Sectors, test::IsoinfoVolumeSize(image));
    EXPECT_TRUE(tree.Unreadable.empty());
    // Every file with its Rock Ridge name (the deep one where it belongs, not where the tool
    // moved it), its size and its extents, as xorriso reads the image.
    EXPECT_EQ(AsReported(tree), WithoutEmptyExtents(test::ReportedFiles(image)));
    std::vector<std::string> read;
    for (const DiscFile& f : tree.Files)
        read.push_back(f.Path);
    std::vector<std::string> expected = files;
    expected.push_back(std::string(ChecksumListName));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(read, expected);
}

TEST_P(DiscReadTest, NamesWithoutRockRidge) {
    TempDir plain;
    std::filesystem::create_directories(plain / "src/Sub Dir");
    test::WriteFile(plain / "src/Mixed Case.txt", "1");
    test::WriteFile(plain / "src/Sub Dir/\xc3\x9cnicode.dat", "22");
    test::WriteFile(plain / "src/README", "333");
    struct Case {
        std::vector<std::string> Options;
        DiscNames Names;
        std::vector<std::string> Paths;
    };
    const Case cases[] = {
        {{"-J"}, DiscNames::Joliet, {"Mixed Case.txt", "README", "Sub Dir/\xc3\x9cnicode.dat"}},
        // The identifiers without their version, as isoinfo -f lists them.
        {{}, DiscNames::Iso9660, {}},
    };
    for (const Case& c : cases) {
        const std::string named = plain / "plain.iso";
        // xorriso writes Rock Ridge unless told not to.
        std::vector<std::string> options = c.Options;
        if (GetParam() == "xorriso")
            options.push_back("--norock");
        ASSERT_EQ(test::WriteIsoImage(GetParam(), plain / "src", named, options), "");
        std::vector<std::string> paths = c.Paths;
        if (paths.empty()) {
            const test::ProgramRun run = test::RunProgram({"isoinfo", "-f", "-i", named});
            std::istringstream in(run.Out);
            for (std::string line; std::getline(in, line);) {
                if (line.find(';') == std::string::npos)
                    continue; // a directory
                line = line.substr(1, line.find(';') - 1);
                if (line.ends_with('.'))
                    line.pop_back();
                paths.push_back(line);
            }
            std::sort(paths.begin(), paths.end());
            ASSERT_EQ(paths.size(), 3U) << run.Out;
        }
        const DiscTree tree = ReadTree(named);
        EXPECT_EQ(tree.Names, c.Names);
        std::vector<std::string> read;
        for (const DiscFile& f : tree.Files)
            read.push_back(f.Path);
        EXPECT_EQ(read, paths);
    }
}

// A directory that cannot be read, or that leads back to one read already, is named and
// skipped; the rest of the tree is read.
TEST_P(DiscReadTest, BadDirectoriesAreSkipped) {
    MemoryDisc disc(test::ReadFile(image));
    const DiscTree whole = ReadTree(image);
    // The directory "sub" lies where isoinfo -l says.
    const test::ProgramRun run = test::RunProgram({"isoinfo", "-l", "-R", "-i", image});
    const std::size_t at = run.Out.find("Directory listing of /sub/");
    ASSERT_NE(at, std::string::npos) << run.Out;
    const std::size_t dot = run.Out.find('[', at);
    const std::uint64_t subBlock = std::stoull(run.Out.substr(dot + 1));
    disc.FailingBlocks = {subBlock};
    const std::optional<DiscTree> failed = ReadDiscTree(disc);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->Unreadable, std::vector<std::string>{"sub"});
    EXPECT_EQ(failed->Files.size() + 1, whole.Files.size());

    // The root's "." record renamed: a sub-directory that is the root again.
    disc.FailingBlocks.clear();
    const std::uint64_t root = static_cast<unsigned char>(disc.Bytes[16 * 2048 + 156 + 2]) |
                               static_cast<unsigned char>(disc.Bytes[16 * 2048 + 156 + 3]) << 8;
    ASSERT_EQ(disc.Bytes[root * 2048 + 33], '\0');
    disc.Bytes[root * 2048 + 33] = 'X';
    const std::optional<DiscTree> looped = ReadDiscTree(disc);
    ASSERT_TRUE(looped);
    EXPECT_EQ(looped->Unreadable, std::vector<std::string>{"X"});
    EXPECT_EQ(AsReported(*looped), AsReported(whole));
}

// Noise in the directories' blocks: the reading ends, with whatever it could make of them.
TEST_P(DiscReadTest, NoiseInDirectoriesEnds) {
    const std::string bytes = test::ReadFile(image);
    const std::size_t first = 18 * 2048, last = 40 * 2048;
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        MemoryDisc disc(bytes);
        for (int k = 0; k < 64; ++k)
            disc.Bytes[first + random() % (last - first)] = static_cast<char>(random());
        const std::optional<DiscTree> tree = ReadDiscTree(disc);
        if (!tree)
            continue;
        for (const DiscFile& f : tree->Files)
            EXPECT_FALSE(f.Path.empty());
    }
}

// A read error in one file's data damages that file alone; the check goes on to the others.
TEST_P(DiscReadTest, ReadErrorInFileDataIsDamaged) {
    MemoryDisc disc(test::ReadFile(image));
    const std::optional<ImageFileData> a = test::ReportedFile(image, "a.bin");
    ASSERT_TRUE(a);
    disc.FailingBlocks = {static_cast<std::uint64_t>(a->Extents[0].Start + 10)};
    CheckProgress progress;
    const std::optional<DiscCheck> check = CheckDisc(disc, temp / "DATA/catalog", 4, progress, {});
    ASSERT_TRUE(check);
    EXPECT_EQ(check->Source, ChecksumSource::Disc);
    for (const CheckedFile& f : check->Files)
        EXPECT_EQ(f.Verdict, f.Path == "a.bin" ? FileVerdict::Damaged : FileVerdict::Ok) << f.Path;
    EXPECT_EQ(check->Count(FileVerdict::Ok), files.size() - 1);
    EXPECT_FALSE(check->Passed());
}

INSTANTIATE_TEST_SUITE_P(Tools, DiscReadTest, ::testing::ValuesIn(test::IsoTools));

// A file of more than 4 GiB takes several directory records, one an extent.
TEST(DiscRead, FileOverFourGibHasSeveralExtents) {
    TempDir temp;
    std::filesystem::create_directories(temp / "src");
    test::MakeSparseFile(temp / "src/huge.bin", (std::int64_t{9} << 29)); // 4.5 GiB
    test::WriteFile(temp / "src/after.txt", "after");
    const std::string image = temp / "huge.iso";
    ASSERT_EQ(test::WriteIsoImage("xorriso", temp / "src", image), "");
    const DiscTree tree = ReadTree(image);
    EXPECT_EQ(AsReported(tree), test::ReportedFiles(image));
    ASSERT_EQ(tree.Files.size(), 2U);
    EXPECT_EQ(tree.Files[1].Size, std::uint64_t{9} << 29);
    EXPECT_GE(tree.Files[1].Extents.size(), 2U);
}

TEST(DiscRead, SourceAndNames) {
    EXPECT_EQ(DiscSourcePath("stdio:/tmp/a.iso"), "/tmp/a.iso");
    EXPECT_EQ(DiscSourcePath("/dev/sr0"), "/dev/sr0");
    EXPECT_EQ(Utf8OfUtf16Be(std::string("\0A\0\xdc\xd8\x3d\xde\x00", 8)),
              "A\xc3\x9c\xf0\x9f\x98\x80");
    EXPECT_EQ(Utf8OfUtf16Be(std::string("\xd8\x3d\0B", 4)), "\xef\xbf\xbd"
                                                            "B");
}

} // namespace
} // namespace tolvane
