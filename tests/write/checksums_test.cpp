// The checksum list on the disc, for real: a plan written with each tool (and burned to a stdio:
// pseudo-drive) carries SHA256SUMS at its root, which sha256sum -c accepts in the extracted
// image; its figure is the image's size; a file that changes is caught; a cancel leaves nothing;
// and each disc written is recorded in the catalog, or a warning says why not.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "jobs/image_job.h"
#include "model/catalog.h"
#include "model/checksum_list.h"
#include "platform/atomic_file.h"
#include "tests/export/burn_tools.h"
#include "tests/support/mounts.h"
#include "tests/support/qstring_print.h"
#include "tests/write/write_fixture.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

#define TOLVANE_REQUIRE_TOOLS()                                                                    \
    do {                                                                                           \
        if (!ProgramInPath("xorriso") || !ProgramInPath("genisoimage"))                            \
            GTEST_SKIP() << "xorriso or genisoimage is not installed";                             \
    } while (0)

void RunToEnd(TImageJob& job, const std::function<void(int)>& onStage = {}) {
    QEventLoop loop;
    QObject::connect(&job, &TImageJob::Finished, &loop, &QEventLoop::quit);
    if (onStage)
        QObject::connect(&job, &TImageJob::Progress, &loop,
                         [&](int stage, double, qint64) { onStage(stage); });
    QTimer::singleShot(240000, &loop, &QEventLoop::quit);
    job.Start();
    if (job.Running())
        loop.exec();
    ASSERT_FALSE(job.Running()) << "the job did not end";
}

// What `sha256sum -c SHA256SUMS` says in the root of the image's files extracted into `into`.
ProgramRun CheckExtracted(const std::string& image, const std::string& into) {
    const ProgramRun extract =
        RunProgram({"xorriso", "-osirrox", "on", "-indev", image, "-extract", "/", into});
    EXPECT_EQ(extract.ExitCode, 0) << extract.Err;
    return RunProgram({"env", "-C", into, "sha256sum", "--strict", "-c", "SHA256SUMS"});
}

class ChecksumsTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directory(out); }
    ImageFigures Plan(std::int64_t bulk = 0) {
        return ReadPlanAgain(MakePlan(work.Path(), bulk), {.Checksums = true});
    }
    WriteRequest Request(ImageTool tool) {
        WriteRequest r;
        r.Tool = tool;
        r.Output = image;
        r.Verify = true;
        r.Catalog = catalog;
        r.Medium = "dvd+r";
        r.ListFile = "/lists/PLAN.TVL";
        return r;
    }
    TempDir work;
    const std::string out = work / "out";
    const std::string image = out + "/PLAN.ISO";
    const std::string catalog = work / "DATA/catalog";
};

TEST_F(ChecksumsTest, EachToolWritesAListThatSha256sumAcceptsAndTheFigureIsTheSize) {
    TOLVANE_REQUIRE_TOOLS();
    const TDirList planned = MakePlan(work.Path());
    const ImageFigures plan = ReadPlanAgain(planned, {.Checksums = true});
    ASSERT_TRUE(plan.Tree.ChecksumList);
    const ImageFigures without = ReadPlanAgain(planned);
    int round = 0;
    for (ImageTool tool : ImageTools) {
        SCOPED_TRACE(std::string(ImageToolName(tool)));
        const ToolImageSize& figure = plan.Size.For(tool);
        ASSERT_TRUE(figure.Writable) << figure.Reason;
        EXPECT_TRUE(figure.Exact);
        EXPECT_GT(figure.Sectors, without.Size.For(tool).Sectors);
        TImageJob job(plan, Request(tool));
        bool hashing = false;
        RunToEnd(job, [&](int stage) { hashing = hashing || stage == TImageJob::Hashing; });
        ASSERT_TRUE(job.Succeeded()) << job.Message().toStdString();
        EXPECT_TRUE(hashing);
        EXPECT_TRUE(job.Warning().isEmpty());
        EXPECT_TRUE(job.Message().contains(QStringLiteral("matches its checksum")))
            << job.Message().toStdString();
        EXPECT_EQ(static_cast<Figure>(fs::file_size(image)), figure.Sectors * 2048);

        const std::string into = work / ("x" + std::to_string(++round));
        const ProgramRun check = CheckExtracted(image, into);
        EXPECT_EQ(check.ExitCode, 0) << check.Out << check.Err;
        const ChecksumList list = ParseChecksumList(ReadWholeFile(into + "/SHA256SUMS"));
        EXPECT_TRUE(list.BadLines.empty());
        ASSERT_EQ(list.Entries.size(), 5u); // every planned file, the list itself not
        // The name holding a backslash is escaped as sha256sum escapes it, and checked.
        EXPECT_NE(check.Out.find("it's/back\\slash: OK"), std::string::npos) << check.Out;
        const auto escaped =
            std::find_if(list.Entries.begin(), list.Entries.end(),
                         [](const ChecksumEntry& e) { return e.Path == "it's/back\\slash"; });
        ASSERT_NE(escaped, list.Entries.end());
        const std::string text = ReadWholeFile(into + "/SHA256SUMS");
        EXPECT_NE(text.find("\\" + escaped->Sha256 + "  it's/back\\\\slash\n"), std::string::npos)
            << text;
        // Anyone may read the list on the disc.
        EXPECT_EQ(fs::status(into + "/SHA256SUMS").permissions() & fs::perms::others_read,
                  fs::perms::others_read);

        // The catalog's record: what the disc carries, each file with its checksum.
        const Catalog records = ReadCatalog(catalog);
        ASSERT_EQ(records.Entries.size(), static_cast<std::size_t>(round));
        const CatalogRecord* record = nullptr;
        for (const CatalogEntry& e : records.Entries)
            if (e.Record.Tool == ImageToolName(tool))
                record = &e.Record;
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->Disc, tool == ImageTool::Xorriso ? "ISOIMAGE" : "CDROM");
        EXPECT_EQ(record->Medium, "dvd+r");
        EXPECT_EQ(record->List, "/lists/PLAN.TVL");
        EXPECT_EQ(record->Sectors, figure.Sectors);
        EXPECT_EQ(record->Date.size(), 25u) << record->Date; // 2027-01-04T17:53:42+01:00
        ASSERT_EQ(record->Files.size(), 6u);                 // the list too
        for (const ChecksumEntry& e : list.Entries) {
            const auto file = std::find_if(record->Files.begin(), record->Files.end(),
                                           [&](const CatalogFile& f) { return f.Path == e.Path; });
            ASSERT_NE(file, record->Files.end()) << e.Path;
            EXPECT_EQ(file->Sha256, e.Sha256) << e.Path;
            EXPECT_EQ(file->Size, fs::file_size(into + "/" + e.Path)) << e.Path;
        }
        fs::remove(image);
    }
}

TEST_F(ChecksumsTest, ABurnToAPseudoDriveCarriesTheListAndIsRecordedByItsName) {
    TOLVANE_REQUIRE_TOOLS();
    const std::string disc = work / "disc.iso";
    WriteRequest r = Request(BurningTool().Tool);
    r.Burn = true;
    r.Output = "stdio:" + disc;
    r.DiscName = "SUMS";
    TImageJob job(Plan(), r);
    RunToEnd(job);
    ASSERT_TRUE(job.Succeeded()) << job.Message().toStdString();
    const ProgramRun check = CheckExtracted(disc, work / "x");
    EXPECT_EQ(check.ExitCode, 0) << check.Out << check.Err;
    const Catalog records = ReadCatalog(catalog);
    ASSERT_EQ(records.Entries.size(), 1u);
    EXPECT_EQ(records.Entries[0].Record.Disc, "SUMS");
    EXPECT_EQ(records.Entries[0].Record.Medium, "stdio:" + disc);
}

TEST_F(ChecksumsTest, APlanHoldingTheListsNameAtItsRootIsRefused) {
    const std::string root = work / "root";
    fs::create_directories(root);
    WriteFile(root + "/file", "x");
    struct Case {
        const char* What;
        std::function<void()> Make;
    };
    // A folder of the name is at the root only where it is planned itself.
    const Case cases[] = {
        {"a file", [&] { WriteFile(root + "/SHA256SUMS", "old"); }},
        {"a folder", [&] { fs::create_directory(root + "/SHA256SUMS"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove_all(root + "/SHA256SUMS");
        c.Make();
        const std::vector<std::string> folders =
            fs::is_directory(root + "/SHA256SUMS")
                ? std::vector<std::string>{root, root + "/SHA256SUMS"}
                : std::vector<std::string>{root};
        const ImageFigures plan = ReadPlanAgain(folders, {true});
        for (ImageTool tool : ImageTools) {
            const ToolImageSize& t = plan.Size.For(tool);
            EXPECT_FALSE(t.Writable);
            EXPECT_NE(t.Reason.find("checksum list"), std::string::npos) << t.Reason;
            EXPECT_EQ(t.Subject, root + "/SHA256SUMS");
        }
        // Without checksums it is a file like any other.
        EXPECT_TRUE(ReadPlanAgain(folders).Size.For(ImageTool::Xorriso).Writable);
        if (ProgramInPath("xorriso")) {
            TImageJob job(plan, Request(ImageTool::Xorriso));
            RunToEnd(job);
            EXPECT_FALSE(job.Succeeded());
            EXPECT_TRUE(job.Message().contains(QStringLiteral("checksum list")))
                << job.Message().toStdString();
            EXPECT_TRUE(Names(out).empty());
        }
    }
    // In a folder below the root the name is no clash; a line feed in a name stays refused as
    // every plan refuses it, the list or not.
    fs::remove_all(root + "/SHA256SUMS");
    fs::create_directories(root + "/sub");
    WriteFile(root + "/sub/SHA256SUMS", "old");
    EXPECT_TRUE(ReadPlanAgain(std::vector<std::string>{root, root + "/sub"}, {true})
                    .Size.For(ImageTool::Xorriso)
                    .Writable);
    WriteFile(root + "/line\nfeed", "x");
    const ImageFigures broken = ReadPlanAgain(std::vector<std::string>{root}, {true});
    EXPECT_FALSE(broken.Size.For(ImageTool::Xorriso).Writable);
    EXPECT_NE(broken.Size.For(ImageTool::Xorriso).Reason.find("line break"), std::string::npos);
}

TEST_F(ChecksumsTest, ACancelWhileHashingLeavesNothing) {
    TOLVANE_REQUIRE_TOOLS();
    TImageJob job(Plan(std::int64_t{1} << 30), Request(ImageTool::Xorriso));
    bool cancelled = false;
    RunToEnd(job, [&](int stage) {
        if (stage == TImageJob::Hashing && !cancelled) {
            cancelled = true;
            job.Cancel();
        }
    });
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(job.Succeeded());
    EXPECT_EQ(job.Message(), QStringLiteral("Cancelled: nothing was kept."));
    EXPECT_EQ(job.ToolPid(), 0);
    EXPECT_TRUE(Names(out).empty());
    EXPECT_FALSE(fs::exists(catalog));
}

TEST_F(ChecksumsTest, AFileThatChangesIsCaughtBeforeOrAfterTheTool) {
    TOLVANE_REQUIRE_TOOLS();
    const std::string changing = work / "src/alpha beta/one.bin";
    // Changed after the plan was read: the hash sees it is not the planned file.
    {
        const ImageFigures plan = Plan();
        WriteFile(changing, Pattern(70001, 9));
        TImageJob job(plan, Request(ImageTool::Xorriso));
        RunToEnd(job);
        EXPECT_FALSE(job.Succeeded());
        EXPECT_TRUE(job.Message().contains(QStringLiteral("changed on the disk")))
            << job.Message().toStdString();
        EXPECT_TRUE(Names(out).empty());
    }
    // Changed after it was hashed, in place, with its size and time put back: the listing cannot
    // tell, and Verify finds the image's bytes are not those of the list.
    const ImageFigures plan = Plan();
    struct stat before;
    ASSERT_EQ(::stat(changing.c_str(), &before), 0);
    TImageJob job(plan, Request(ImageTool::Xorriso));
    bool changed = false;
    RunToEnd(job, [&](int stage) {
        if (stage != TImageJob::Writing || changed)
            return;
        changed = true;
        WriteFile(changing, Pattern(70000, 10));
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ::utimensat(AT_FDCWD, changing.c_str(), times, 0);
    });
    EXPECT_TRUE(changed);
    EXPECT_FALSE(job.Succeeded());
    EXPECT_TRUE(job.Message().contains(QStringLiteral("does not match its checksum")))
        << job.Message().toStdString();
    EXPECT_TRUE(Names(out).empty());
}

TEST_F(ChecksumsTest, ACatalogThatCannotBeWrittenIsAWarningAndTheImageStays) {
    TOLVANE_REQUIRE_TOOLS();
    Mount place = Mount::Tmpfs(1 << 20);
    TOLVANE_REQUIRE_MOUNT(place);
    ASSERT_TRUE(place.MakeReadOnly());
    for (const bool checksums : {true, false}) {
        SCOPED_TRACE(checksums);
        WriteRequest r = Request(ImageTool::Genisoimage);
        r.Catalog = place.Path() + "/catalog";
        TImageJob job(ReadPlanAgain(MakePlan(work.Path()), {checksums}), r);
        RunToEnd(job);
        ASSERT_TRUE(job.Succeeded()) << job.Message().toStdString();
        EXPECT_FALSE(job.Warning().isEmpty());
        EXPECT_TRUE(job.Message().endsWith(job.Warning())) << job.Message().toStdString();
        EXPECT_TRUE(fs::is_regular_file(image));
        fs::remove(image);
    }
}

} // namespace
} // namespace tolvane::test
