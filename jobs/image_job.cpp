#include "jobs/image_job.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTime>

#include <chrono>
#include <exception>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

#include "jobs/hash_files.h"
#include "jobs/names.h"
#include "jobs/tool_process.h"
#include "jobs/translation.h"
#include "model/checksum_list.h"
#include "model/figures.h"
#include "model/image/tools.h"
#include "model/image/xorriso_commands.h"
#include "model/image_plan.h"
#include "model/media.h"
#include "model/path_list.h"
#include "model/status_texts.h"
#include "platform/atomic_file.h"
#include "platform/directories.h"
#include "platform/folder_search.h"
#include "platform/image_temporaries.h"
#include "platform/io_error.h"

namespace tolvane {

namespace {

QString ToolName(ImageTool tool) {
    return ToQ(ImageToolName(tool));
}

bool SizeFits(const ToolImageSize& figure, Figure sectors) {
    return figure.Exact ? sectors == figure.Sectors : sectors <= figure.Sectors;
}

// The tool that burns, and reads back what was written to check it.
const BurnerCommands& Burner() {
    return *BurningTool().Burner;
}

// The outputs that jobs of this program write now, each named by OutputKey. A job holds its
// output from its start to its end; the jobs may run on more than one thread.
std::mutex OutputsMutex;
std::set<std::string>& OutputsInUse() {
    static std::set<std::string> outputs;
    return outputs;
}

// The file or device that the data of `output` (an image file or a drive's address) goes to:
// links followed, the folders made absolute and canonical. Two outputs are one where their
// keys are equal.
std::string OutputKey(const std::string& output) {
    std::string path = DataPathOf(output);
    try {
        path = FinalLinkTarget(path);
    } catch (const std::exception&) {
        // A loop of links: the job refuses the output when it begins.
    }
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    if (!error)
        return canonical.string();
    return std::filesystem::absolute(path, error).lexically_normal().string();
}

// The folder an image file at `path` goes into: "." for a bare name.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Whether no folder is at `folder` (links followed): nothing there, or a file of another kind.
// One that cannot be looked at is left for the write to say why.
bool FolderMissing(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_type type = fs::status(folder, error).type();
    return type != fs::file_type::none && type != fs::file_type::unknown &&
           type != fs::file_type::directory;
}

bool ClaimOutput(const std::string& key) {
    const std::lock_guard lock(OutputsMutex);
    return OutputsInUse().insert(key).second;
}

void ReleaseOutput(const std::string& key) {
    const std::lock_guard lock(OutputsMutex);
    OutputsInUse().erase(key);
}

} // namespace

qint64 SecondsUntil(const CivilTime& finish, const QDateTime& now) {
    const QDateTime at(QDate(finish.Year, finish.Month, finish.Day),
                       QTime(finish.Hour, finish.Minute, finish.Second));
    if (!at.isValid())
        return -1;
    return std::max<qint64>(0, now.secsTo(at));
}

TImageJob::TImageJob(const ImageFigures& plan, WriteRequest request, QObject* parent)
    : QObject(parent), plan_(plan), request_(std::move(request)),
      tool_(std::make_unique<TToolProcess>()), clock_(std::make_unique<QElapsedTimer>()) {
    if (request_.Burn)
        request_.Tool = BurningTool().Tool;
    tool_->OnErrorLine = [this](std::string_view line) { OnToolLine(line); };
    tool_->OnFinished = [this] { ToolDone(); };
}

TImageJob::~TImageJob() {
    stopWork_ = true;
    if (worker_.joinable())
        worker_.join();
    tool_.reset(); // kills a tool that still runs
    if (running_)
        CleanUp();
}

Figure TImageJob::Sectors() const {
    return plan_.Size.For(request_.Tool).Sectors;
}

qint64 TImageJob::ToolPid() const {
    return tool_->ProcessId();
}

void TImageJob::Start() {
    running_ = true;
    succeeded_ = cancelled_ = false;
    warning_.clear();
    clock_->start();
    // One job at a time writes to an output: another is refused before it writes anything.
    const std::string output = OutputKey(request_.Output);
    if (!ClaimOutput(output))
        return Fail(tr("%1 is being written by another job.").arg(ToQ(request_.Output)));
    claimedOutput_ = output;
    Guard([this] { Begin(); });
}

void TImageJob::Begin() {
    // Nothing is written over what is no regular file; an image goes to a link's final target,
    // so the link stays. A burn goes to a drive, never to a tool's standard output or option.
    if (request_.Burn && !ValidDriveAddress(request_.Output))
        return Fail(Translated("Media", NoDriveFormat).arg(ToQ(request_.Output)));
    if (!request_.Burn) {
        if (const QString missing = MissingFolderText(request_.Output); !missing.isEmpty())
            return Fail(missing);
        if (const QString refused = OutputRefusalText(request_.Output); !refused.isEmpty())
            return Fail(refused);
        request_.Output = FinalLinkTarget(request_.Output);
        // A link may point into a folder that is gone.
        if (const QString missing = MissingFolderText(request_.Output); !missing.isEmpty())
            return Fail(missing);
    }
    const ImageTool tool = request_.Tool;
    const ToolImageSize& figure = plan_.Size.For(tool);
    if (!figure.Writable)
        return Fail(tr("%1 cannot write this plan: %2").arg(ToolName(tool), RefusalText(figure)));
    if (!ToolInstalled(std::string(ImageToolName(tool))))
        return Fail(tr("%1 is not installed.").arg(ToolName(tool)));
    if (!ToolInstalled(std::string(BurningTool().Name)))
        return Fail(tr("xorriso is needed to check what was written, and it is not installed."));

    if (request_.Burn) {
        folder_ = FromQ(QDir::tempPath());
        finalName_ = "tolvane-burn";
    } else {
        const std::size_t slash = request_.Output.rfind('/');
        folder_ = FolderOf(request_.Output);
        finalName_ =
            slash == std::string::npos ? request_.Output : request_.Output.substr(slash + 1);
        if (finalName_.empty() || finalName_ == "." || finalName_ == "..")
            return Fail(tr("%1 cannot name an image file.").arg(ToQ(request_.Output)));
    }
    const auto pid = static_cast<std::int64_t>(QCoreApplication::applicationPid());
    RemoveStaleTemporaries(folder_);
    // Everything the run writes but the result lies in a private folder made new for it: no
    // other user can plant a name there or change the path list the tool reads.
    try {
        workFolder_ = MakeTemporaryFolder(folder_, finalName_, pid);
        pathList_ = JoinPath(workFolder_, std::string(TemporaryPathListEntry));
        if (!request_.Burn)
            temporary_ = JoinPath(workFolder_, std::string(TemporaryImageEntry));
        // With checksums the list is written once the files are hashed, the path list with it.
        if (!plan_.Tree.ChecksumList)
            WritePathList(pathList_, plan_.Tree);
    } catch (const std::exception& e) {
        return Fail(
            tr("The path list cannot be written in %1: %2").arg(ToQ(folder_), ErrorText(e.what())));
    }
    if (request_.Burn)
        RunTool(Burner().MediaSpace(request_.Output), [this] { Measured(); });
    else
        Prepare();
}

void TImageJob::Prepare() {
    if (plan_.Tree.ChecksumList)
        return BeginHashing();
    BeginWriting();
}

QString TImageJob::MissingFolderText(const std::string& output) const {
    const std::string folder = FolderOf(output);
    if (!FolderMissing(folder))
        return {};
    return tr("%1 cannot be written: the folder %2 does not exist.").arg(ToQ(output), ToQ(folder));
}

void TImageJob::Cancel() {
    if (!running_ || stage_ == Ejecting)
        return;
    cancelled_ = true;
    stopWork_ = true;
    tool_->Kill();
}

void TImageJob::Guard(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        Fail(ErrorText(e.what()));
    }
}

void TImageJob::RunTool(const std::vector<std::string>& argv, std::function<void()> then) {
    next_ = std::move(then);
    tool_->Start(argv);
}

void TImageJob::ToolDone() {
    if (!running_)
        return;
    if (cancelled_)
        return Fail(CancelledText());
    if (!tool_->Started())
        return Fail(tr("%1 could not be started: %2")
                        .arg(ToQ(ImageToolName(request_.Tool)), ToQ(tool_->StartFailure())));
    // The step may start the next tool, which sets next_ anew.
    const std::function<void()> step = std::move(next_);
    Guard(step);
}

QString TImageJob::CancelledText() const {
    // An image file is only ever a temporary until the check passed; a medium keeps what the
    // burn wrote of it.
    if (!request_.Burn || stage_ == Measuring || stage_ == Hashing)
        return tr("Cancelled: nothing was kept.");
    const QString drive = ToQ(request_.Output);
    if (stage_ == Writing)
        return tr("Cancelled while burning: the medium in %1 may now hold a partly written "
                  "session and no longer be blank.")
            .arg(drive);
    return tr("Cancelled during the check: the plan is burned to %1 but not checked, and the "
              "medium is no longer blank.")
        .arg(drive);
}

QString TImageJob::ToolFailure() const {
    const std::string words = ToolComplaint(tool_->Err());
    if (!words.empty())
        return ToQ(words);
    return tool_->Exited() ? tr("exit status %1").arg(tool_->ExitCode())
                           : tr("it was stopped by a signal");
}

void TImageJob::Measured() {
    const MediumReport medium = Burner().ParseMedium(tool_->Out() + tool_->Err());
    const QString drive = ToQ(request_.Output);
    if (!tool_->Exited() || tool_->ExitCode() != 0)
        return Fail(tr("The drive %1 cannot be used:\n%2").arg(drive, ToolFailure()));
    if (!medium.Known)
        return Fail(tr("There is no medium in %1.").arg(drive));
    if (!medium.Blank)
        return Fail(tr("The medium in %1 is not blank.").arg(drive));
    if (!medium.FreeSectors)
        return Fail(tr("xorriso did not tell the free sectors of the medium in %1.").arg(drive));
    if (*medium.FreeSectors < Sectors())
        return Fail(
            tr("The plan needs %1 sectors; the medium in %2 has %3 free. Nothing was "
               "written.")
                .arg(ToQ(NumberText(Sectors())), drive, ToQ(NumberText(*medium.FreeSectors))));
    Prepare();
}

void TImageJob::BeginWriting() {
    stage_ = Writing;
    Q_EMIT Progress(Writing, 0, -1);
    const std::vector<std::string> argv =
        request_.Burn ? Burner().Burn(pathList_, request_.Output, request_.DiscName)
                      : ToolInfo(request_.Tool).Write(pathList_, temporary_, request_.DiscName);
    clock_->restart();
    RunTool(argv, [this] { Written(); });
}

void TImageJob::OnToolLine(std::string_view line) {
    if (stage_ != Writing)
        return;
    const std::optional<ToolProgress> progress = ParseToolProgress(line);
    if (!progress)
        return;
    qint64 left = -1;
    if (progress->Finish) {
        left = SecondsUntil(*progress->Finish, QDateTime::currentDateTime());
    } else if (const auto pace = SecondsLeftAtPace(
                   progress->Percent, static_cast<double>(clock_->elapsed()) / 1000.0)) {
        left = *pace;
    }
    Q_EMIT Progress(Writing, progress->Percent, left);
}

void TImageJob::Written() {
    if (!tool_->Exited() || tool_->ExitCode() != 0)
        return Fail(tr("%1 failed:\n%2").arg(ToolName(request_.Tool), ToolFailure()));
    stage_ = Checking;
    Q_EMIT Progress(Checking, 0, -1);
    if (request_.Burn)
        return RunTool(Burner().Toc(request_.Output), [this] { SizeKnown(); });
    const std::optional<std::int64_t> bytes = FileSizeOf(temporary_);
    if (!bytes)
        return Fail(tr("%1 wrote no image.").arg(ToolName(request_.Tool)));
    if (*bytes % SectorSize != 0 || !SizeFits(plan_.Size.For(request_.Tool), *bytes / SectorSize))
        return Fail(
            tr("The check failed: the image is %1 bytes long, where %2 sectors were "
               "figured for %3.")
                .arg(ToQ(NumberText(*bytes)), ToQ(NumberText(Sectors())), ToolName(request_.Tool)));
    writtenSectors_ = *bytes / SectorSize;
    RunTool(Burner().Listing(ReadBackAddress()), [this] { Listed(); });
}

void TImageJob::SizeKnown() {
    const MediumReport medium = Burner().ParseMedium(tool_->Out() + tool_->Err());
    if (!tool_->Exited() || tool_->ExitCode() != 0 || !medium.LastSessionSectors)
        return Fail(tr("The check failed: the medium in %1 cannot be read back:\n%2")
                        .arg(ToQ(request_.Output), ToolFailure()));
    if (!SizeFits(plan_.Size.For(request_.Tool), *medium.LastSessionSectors))
        return Fail(
            tr("The check failed: the medium holds %1 sectors, where %2 were figured.")
                .arg(ToQ(NumberText(*medium.LastSessionSectors)), ToQ(NumberText(Sectors()))));
    writtenSectors_ = *medium.LastSessionSectors;
    RunTool(Burner().Listing(ReadBackAddress()), [this] { Listed(); });
}

void TImageJob::Listed() {
    const auto listing = Burner().ParseListing(tool_->Out());
    if (!tool_->Exited() || tool_->ExitCode() != 0 || !listing)
        return Fail(tr("The check failed: the listing of the image cannot be read:\n%1")
                        .arg(ToolFailure()));
    if (const auto wrong = CompareListing(PlannedEntries(plan_.Tree), *listing)) {
        const QString path = ToQ(wrong->Path);
        switch (wrong->What) {
        case ListingMismatch::Missing:
            return Fail(tr("The check failed: %1 is missing from the image.").arg(path));
        case ListingMismatch::Unplanned:
            return Fail(
                tr("The check failed: the image holds %1, which is not in the plan.").arg(path));
        case ListingMismatch::WrongSize:
            return Fail(tr("The check failed: %1 holds %2 bytes in the image, where the plan "
                           "has %3.")
                            .arg(path, ToQ(NumberText(wrong->ImageSize)),
                                 ToQ(NumberText(wrong->PlannedSize))));
        case ListingMismatch::WrongKind:
            return Fail(tr("The check failed: %1 is a folder on one side and a file on the other.")
                            .arg(path));
        case ListingMismatch::OtherFile:
            return Fail(tr("The check failed: %1 in the image is not the file that was planned: "
                           "its owner, permissions or modification time differ from the plan's.")
                            .arg(path));
        }
    }
    // The listing shows what the tool found when it began; a file that changed while it wrote
    // may be in the image cut short or mixed, or another file.
    if (const auto changed = FirstChangedSource(SourceFiles()))
        return Fail(tr("The check failed: %1 changed on the disk while the image was written, so "
                       "the image may not hold it as it was planned.")
                        .arg(ToQ(*changed)));
    if (!request_.Verify)
        return Checked();
    RunTool(Burner().ReportLba(ReadBackAddress()), [this] { ExtentsKnown(); });
}

void TImageJob::ExtentsKnown() {
    const auto data = Burner().ParseExtents(tool_->Out());
    std::optional<std::vector<StoredFile>> stored;
    if (data)
        stored = StoredFilesFor(PlannedFiles(plan_.Tree), *data);
    if (!tool_->Exited() || tool_->ExitCode() != 0 || !stored)
        return Fail(tr("The check failed: where the files lie in the image cannot be read:\n%1")
                        .arg(ToolFailure()));
    stored_ = std::move(*stored);
    stage_ = plan_.Tree.ChecksumList ? VerifyingSums : Verifying;
    Q_EMIT Progress(stage_, 0, -1);
    clock_->restart();
    const std::string image = Burner().DataPath(ReadBackAddress());
    if (plan_.Tree.ChecksumList) {
        // Each file's data from the image against the list: the sources are not read again.
        worker_ = std::thread([this, image] {
            try {
                imageSums_ = HashStoredFiles(image, stored_, HashThreads(), Reporter());
            } catch (const std::exception& e) {
                workFailure_ = e.what();
            }
            QMetaObject::invokeMethod(
                this, [this] { SumsChecked(); }, Qt::QueuedConnection);
        });
        return;
    }
    worker_ = std::thread([this, image] {
        auto last = std::chrono::steady_clock::now();
        comparison_ = CompareStoredFiles(
            image, stored_, [this, &last](std::int64_t done, std::int64_t total) {
                const auto now = std::chrono::steady_clock::now();
                if (now - last >= std::chrono::milliseconds(100)) {
                    last = now;
                    const double percent =
                        total > 0 ? 100.0 * static_cast<double>(done) / static_cast<double>(total)
                                  : 100.0;
                    QMetaObject::invokeMethod(
                        this, [this, percent] { WorkProgress(percent); }, Qt::QueuedConnection);
                }
                return !stopWork_.load();
            });
        QMetaObject::invokeMethod(
            this, [this] { Compared(); }, Qt::QueuedConnection);
    });
}

void TImageJob::WorkProgress(double percent) {
    if ((stage_ != Verifying && stage_ != VerifyingSums && stage_ != Hashing) || !running_)
        return;
    const auto left = SecondsLeftAtPace(percent, static_cast<double>(clock_->elapsed()) / 1000.0);
    Q_EMIT Progress(stage_, percent, left ? *left : -1);
}

void TImageJob::Compared() {
    if (worker_.joinable())
        worker_.join();
    if (!running_)
        return;
    if (cancelled_)
        return Fail(CancelledText());
    const QString path = ToQ(comparison_.Path);
    switch (comparison_.What) {
    case ImageComparison::Same:
        return Checked();
    case ImageComparison::Different:
        return Fail(tr("The check failed: %1 in the image differs from its source.").arg(path));
    case ImageComparison::SourceUnreadable:
        return Fail(tr("The check failed: the source of %1 cannot be read: %2")
                        .arg(path, ErrorText(IoErrorText(comparison_.Error))));
    case ImageComparison::SourceReplaced:
        return Fail(tr("The check failed: the source of %1 is no longer the file that was "
                       "planned.")
                        .arg(path));
    case ImageComparison::ImageUnreadable:
    case ImageComparison::Cancelled:
        break;
    }
    return Fail(tr("The check failed: the image cannot be read: %1")
                    .arg(ErrorText(IoErrorText(comparison_.Error))));
}

void TImageJob::Checked() {
    const QString sectors = ToQ(NumberText(Sectors()));
    if (!request_.Burn) {
        try {
            RenameFile(temporary_, request_.Output);
        } catch (const std::exception& e) {
            return Fail(tr("The image cannot be named %1: %2")
                            .arg(ToQ(request_.Output), ErrorText(e.what())));
        }
        RecordDisc();
        const QString image = ToQ(request_.Output);
        return Succeed(!request_.Verify
                           ? tr("%1 is written and checked: %2 sectors.").arg(image, sectors)
                       : plan_.Tree.ChecksumList
                           ? tr("%1 is written and checked, and every file matches its checksum: "
                                "%2 sectors.")
                                 .arg(image, sectors)
                           : tr("%1 is written and checked, and every file equals its source: "
                                "%2 sectors.")
                                 .arg(image, sectors));
    }
    RecordDisc();
    const QString drive = ToQ(request_.Output);
    message_ = !request_.Verify
                   ? tr("The plan is burned to %1 and checked: %2 sectors.").arg(drive, sectors)
               : plan_.Tree.ChecksumList
                   ? tr("The plan is burned to %1 and checked, and every file matches its "
                        "checksum: %2 sectors.")
                         .arg(drive, sectors)
                   : tr("The plan is burned to %1 and checked, and every file equals its "
                        "source: %2 sectors.")
                         .arg(drive, sectors);
    if (!request_.Eject)
        return Succeed(message_);
    stage_ = Ejecting;
    Q_EMIT Progress(Ejecting, 0, -1);
    RunTool(Burner().Eject(request_.Output), [this] { Ejected(); });
}

void TImageJob::Ejected() {
    if (!tool_->Exited() || tool_->ExitCode() != 0)
        return Succeed(message_ + QLatin1Char('\n') +
                       tr("The medium could not be ejected:\n%1").arg(ToolFailure()));
    Succeed(message_);
}

std::string TImageJob::ReadBackAddress() const {
    return request_.Burn ? request_.Output : Burner().ImageAddress(temporary_);
}

void TImageJob::CleanUp() {
    // The image under way, the path list and its empty folder go with the folder.
    if (!workFolder_.empty())
        RemoveTemporaryFolder(workFolder_);
    workFolder_.clear();
    if (!claimedOutput_.empty())
        ReleaseOutput(std::exchange(claimedOutput_, {}));
}

void TImageJob::Fail(const QString& message) {
    if (!running_)
        return;
    CleanUp();
    running_ = false;
    succeeded_ = false;
    message_ = message;
    Q_EMIT Finished(false);
}

void TImageJob::Succeed(const QString& message) {
    CleanUp();
    running_ = false;
    succeeded_ = true;
    message_ = warning_.isEmpty() ? message : message + QLatin1Char('\n') + warning_;
    Q_EMIT Finished(true);
}

} // namespace tolvane
