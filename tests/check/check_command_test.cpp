// tolvane --check SOURCE run as the real program on images each tool wrote: the report, the
// counts and the exit status for a sound disc, a changed byte, a cut-off image, a file the list
// does not name, a disc without checksums (with and without the catalog's), stdio: and a drive.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/catalog.h"
#include "model/checksum_list.h"
#include "model/dir_list.h"
#include "model/list_file.h"
#include "tests/check/disc_images.h"
#include "tests/export/burn_tools.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

using test::ProgramRun;
using test::TempDir;

// The report's lines by path, and its counts line.
struct Report {
    std::map<std::string, std::string> Verdicts;
    std::string Counts;
};

Report ReadReport(const std::string& out) {
    Report report;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        if (line.starts_with("counts\t"))
            report.Counts = line;
        else if (tab != std::string::npos)
            report.Verdicts[line.substr(tab + 1)] = line.substr(0, tab);
    }
    return report;
}

class CheckCommand : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            ::unsetenv(var);
        ::setenv("XDG_CONFIG_HOME", (temp / "cfg").c_str(), 1);
        files = test::WriteSampleFiles(temp / "src");
    }
    // The image of the source folder, written with its checksums unless told not to.
    std::string Image(bool checksums = true) {
        if (checksums)
            test::WriteChecksums(temp / "src");
        const std::string image = temp / "disc.iso";
        EXPECT_EQ(test::WriteIsoImage(GetParam(), temp / "src", image), "");
        return image;
    }
    ProgramRun Check(const std::string& source) {
        ProgramRun run = test::RunProgram({TOLVANE_PROGRAM, "--check", source}, 120);
        EXPECT_TRUE(run.Started) << run.Err;
        return run;
    }
    // Every sample file ok but those named, each with its verdict.
    void ExpectReport(const ProgramRun& run, std::map<std::string, std::string> faults) {
        const Report report = ReadReport(run.Out);
        std::map<std::string, std::string> expected;
        std::size_t counts[4] = {};
        for (const std::string& file : files)
            expected[file] = "ok";
        for (const auto& [file, verdict] : faults)
            expected[file] = verdict;
        for (const auto& [file, verdict] : expected)
            ++counts[verdict == "ok" ? 0 : verdict == "damaged" ? 1 : verdict == "missing" ? 2 : 3];
        EXPECT_EQ(report.Verdicts, expected) << run.Out << run.Err;
        EXPECT_EQ(report.Counts, "counts\tok " + std::to_string(counts[0]) + "\tdamaged " +
                                     std::to_string(counts[1]) + "\tmissing " +
                                     std::to_string(counts[2]) + "\tunlisted " +
                                     std::to_string(counts[3]));
        EXPECT_EQ(run.ExitCode, faults.empty() ? 0 : 1) << run.Err;
    }

    TempDir temp;
    std::vector<std::string> files;
};

TEST_P(CheckCommand, SoundDiscIsOkAsFileAndAsStdioDrive) {
    const std::string image = Image();
    ExpectReport(Check(image), {});
    ExpectReport(Check("stdio:" + image), {});
}

TEST_P(CheckCommand, ChangedByteDamagesThatFileOnly) {
    const std::string image = Image();
    const std::optional<ImageFileData> data =
        test::ReportedFile(image, "with space/Große Datei.dat");
    ASSERT_TRUE(data);
    std::string bytes = test::ReadFile(image);
    bytes[static_cast<std::size_t>(data->Extents[0].Start * 2048 + 77777)] ^= 1;
    test::WriteFile(image, bytes);
    ExpectReport(Check(image), {{"with space/Große Datei.dat", "damaged"}});
}

TEST_P(CheckCommand, CutOffImageMissesTheFilesBeyondItsEnd) {
    const std::string image = Image();
    const std::vector<ImageFileData> reported = test::ReportedFiles(image);
    const std::optional<ImageFileData> cut =
        test::ReportedFile(image, "with space/Große Datei.dat");
    ASSERT_TRUE(cut);
    const Figure end = cut->Extents[0].Start * 2048 + 1000;
    std::filesystem::resize_file(image, static_cast<std::uintmax_t>(end));
    std::map<std::string, std::string> missing;
    for (const ImageFileData& f : reported)
        if (!f.Extents.empty() && f.Size > 0 && (f.Extents.back().Start * 2048 + f.Size > end))
            missing[f.Path] = "missing";
    ASSERT_TRUE(missing.contains("with space/Große Datei.dat"));
    ExpectReport(Check(image), missing);
}

TEST_P(CheckCommand, FileNotListedIsUnlisted) {
    test::WriteChecksums(temp / "src");
    test::WriteFile(temp / "src/sub/added later.txt", "not in the list");
    files.push_back("sub/added later.txt");
    ExpectReport(Check(Image(false)), {{"sub/added later.txt", "unlisted"}});
}

TEST_P(CheckCommand, WithoutChecksumsTheCatalogsAreUsed) {
    const std::string image = Image(false);
    const ProgramRun none = Check(image);
    EXPECT_EQ(none.ExitCode, 1);
    EXPECT_EQ(none.Out, "");
    EXPECT_NE(none.Err.find("no checksums"), std::string::npos) << none.Err;

    // A record of this disc in the catalog of the DATA folder where the program runs.
    CatalogRecord record;
    record.Disc = "CHECKME";
    record.Date = "2027-01-04T18:00:00+01:00";
    record.Tool = GetParam();
    record.Sectors = test::IsoinfoVolumeSize(image);
    const ChecksumList sums = ParseChecksumList(test::Sha256sumOutput(temp / "src"));
    for (const ChecksumEntry& e : sums.Entries)
        record.Files.push_back({e.Path, 0, e.Sha256});
    record.Files[0].Sha256[0] = record.Files[0].Sha256[0] == '0' ? '1' : '0';
    std::filesystem::create_directories(temp / "run/DATA");
    WriteCatalogRecord(temp / "run/DATA/catalog", record);
    // Another disc's record with the same name is not taken.
    record.Sectors += 1;
    record.Files.clear();
    WriteCatalogRecord(temp / "run/DATA/catalog", record);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(temp / "run");
    const ProgramRun run = Check(image);
    std::filesystem::current_path(before);
    ExpectReport(run, {{sums.Entries[0].Path, "damaged"}});
    EXPECT_NE(run.Err.find("catalog"), std::string::npos) << run.Err;
}

// From plan to disc and back: the program writes (and burns to a stdio: drive) a plan with its
// checksums, and its own check of that disc finds every file ok, then the changed one damaged.
TEST_P(CheckCommand, DiscWrittenWithChecksumsChecksOk) {
    // Every folder of the sample but the deep one, which genisoimage refuses.
    const std::string deep = "d1/d2/d3/d4/d5/d6/d7/d8/d9/deep.txt";
    std::erase(files, deep);
    std::filesystem::remove_all(temp / "src/d1");
    TDirList list;
    int slot = 1;
    for (const std::string folder : {"", "/sub", "/with space", "/many"})
        list[slot++] = TDirEntry{temp / "src" + folder, 0};
    WriteListFile(temp / "plan.TVL", list);
    // The runs record the discs in the catalog of the folder they run in.
    std::filesystem::create_directories(temp / "run");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(temp / "run");
    struct Back {
        std::filesystem::path To;
        ~Back() { std::filesystem::current_path(To); }
    } back{before};
    const std::string image = temp / "written.iso";
    const ProgramRun write =
        test::RunProgram({TOLVANE_PROGRAM, "--write-image", temp / "plan.TVL", "--output", image,
                          "--tool", GetParam(), "--checksums"},
                         120);
    ASSERT_EQ(write.ExitCode, 0) << write.Err;
    ExpectReport(Check(image), {});

    const std::optional<ImageFileData> data = test::ReportedFile(image, "a.bin");
    ASSERT_TRUE(data);
    std::string bytes = test::ReadFile(image);
    bytes[static_cast<std::size_t>(data->Extents[0].Start * 2048 + 4321)] ^= 0x40;
    test::WriteFile(image, bytes);
    ExpectReport(Check(image), {{"a.bin", "damaged"}});

    if (GetParam() != "xorriso")
        return; // a burn goes through xorriso
    const std::string drive = "stdio:" + (temp / "burned.iso");
    const ProgramRun burn = test::RunProgram(
        {TOLVANE_PROGRAM, "--burn", temp / "plan.TVL", "--drive", drive, "--checksums"}, 120);
    ASSERT_EQ(burn.ExitCode, 0) << burn.Err;
    ExpectReport(Check(drive), {});
    EXPECT_EQ(ReadCatalog(temp / "run/DATA/catalog").Entries.size(), 2U);
}

INSTANTIATE_TEST_SUITE_P(Tools, CheckCommand, ::testing::ValuesIn(test::IsoTools));

class CheckSource : public CheckCommand {};

TEST_F(CheckSource, DriveIsReadAsItsBlockDevice) {
    files = test::WriteSampleFiles(temp / "src");
    test::WriteChecksums(temp / "src");
    const std::string image = temp / "disc.iso";
    ASSERT_EQ(test::WriteIsoImage("xorriso", temp / "src", image), "");
    const ProgramRun loop = test::RunProgram({"losetup", "--find", "--show", "--read-only", image});
    if (loop.ExitCode != 0)
        GTEST_SKIP() << "no loop device here: " << loop.Err;
    const std::string device = loop.Out.substr(0, loop.Out.find('\n'));
    const ProgramRun run = Check(device);
    test::RunProgram({"losetup", "-d", device});
    ExpectReport(run, {});
}

TEST_F(CheckSource, SourceThatIsNoDiscIsTold) {
    test::WriteFile(temp / "text.txt", "no disc");
    for (const std::string& source : {temp / "nothing.iso", temp / "text.txt", temp.Path()}) {
        const ProgramRun run = Check(source);
        EXPECT_EQ(run.ExitCode, 1) << source;
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find(source + ": "), std::string::npos) << run.Err;
    }
}

} // namespace
} // namespace tolvane
