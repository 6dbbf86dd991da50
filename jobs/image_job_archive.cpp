// The write's checksums and its record: the planned files hashed before the tool runs, the list
// written into the run's folder, the image's files checked against it, and the disc entered in
// the catalog once its check has passed.
#include "jobs/image_job.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTime>

#include <exception>
#include <filesystem>
#include <system_error>

#include "jobs/hash_files.h"
#include "jobs/names.h"
#include "jobs/translation.h"
#include "model/catalog.h"
#include "model/catalog_record.h"
#include "model/checksum_list.h"
#include "model/image/tools.h"
#include "model/image_plan.h"
#include "model/path_list.h"
#include "model/status_texts.h"
#include "platform/atomic_file.h"
#include "platform/directories.h"
#include "platform/io_error.h"
#include "platform/sha256.h"
#include "platform/volume_id.h"

namespace tolvane {

namespace {

// `now` in ISO 8601 with its offset from UTC: "2027-01-04T17:53:42+01:00". Qt's ISODate
// writes "Z" for UTC; the catalog keeps one width, so that its dates sort as text.
QString IsoDateTime(const QDateTime& now) {
    const int offset = now.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return now.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) +
           (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

ImageFile& ChecksumListFileOf(ImageTree& tree) {
    for (ImageFile& f : tree.Root.Files)
        if (f.Name == ChecksumListName)
            return f;
    throw std::logic_error("no checksum list in the tree");
}

} // namespace

std::vector<PlannedFile> TImageJob::SourceFiles() const {
    std::vector<PlannedFile> files = PlannedFiles(plan_.Tree);
    if (plan_.Tree.ChecksumList)
        std::erase_if(files, [](const PlannedFile& f) { return f.Path == ChecksumListName; });
    return files;
}

HashProgress TImageJob::Reporter() {
    return [this](std::int64_t done, std::int64_t total) {
        const double percent =
            total > 0 ? 100.0 * static_cast<double>(done) / static_cast<double>(total) : 100.0;
        QMetaObject::invokeMethod(
            this, [this, percent] { WorkProgress(percent); }, Qt::QueuedConnection);
        return !stopWork_.load();
    };
}

void TImageJob::BeginHashing() {
    stage_ = Hashing;
    Q_EMIT Progress(Hashing, 0, -1);
    hashed_ = SourceFiles();
    clock_->restart();
    worker_ = std::thread([this] {
        try {
            sums_ = HashPlannedFiles(hashed_, HashThreads(), Reporter());
        } catch (const std::exception& e) {
            workFailure_ = e.what();
        }
        QMetaObject::invokeMethod(
            this, [this] { Hashed(); }, Qt::QueuedConnection);
    });
}

void TImageJob::Hashed() {
    if (worker_.joinable())
        worker_.join();
    if (!running_)
        return;
    if (cancelled_)
        return Fail(CancelledText());
    if (!workFailure_.empty())
        return Fail(ErrorText(workFailure_));
    const QString path = ToQ(sums_.Path);
    switch (sums_.What) {
    case FileHashes::Done:
        break;
    case FileHashes::Changed:
        return Fail(tr("%1 changed on the disk after the plan was read, so its checksum would not "
                       "be the planned file's. Nothing was written.")
                        .arg(path));
    case FileHashes::Unreadable:
        return Fail(tr("The checksum of %1 cannot be made: %2")
                        .arg(path, ErrorText(IoErrorText(sums_.Error))));
    case FileHashes::Cancelled:
        return Fail(CancelledText());
    }
    WriteChecksumList();
}

void TImageJob::WriteChecksumList() {
    std::string text;
    for (std::size_t k = 0; k < hashed_.size(); ++k)
        text += ChecksumListLine(sums_.Sha256[k], hashed_[k].Path);
    const std::string list = JoinPath(workFolder_, std::string(ChecksumListName));
    FolderEntry facts;
    try {
        ReplaceFileAtomically(list, text);
        // Whoever reads the disc reads its list, whatever the user's umask.
        std::filesystem::permissions(list, std::filesystem::perms(0644));
        if (!ReadFileFacts(list, facts))
            ThrowLastIoError();
        // The listing's check and the record see the list as it was written.
        ImageFile& planned = ChecksumListFileOf(plan_.Tree);
        if (facts.Size != planned.Size)
            return Fail(tr("The checksum list is %1 bytes long, where %2 were figured.")
                            .arg(ToQ(NumberText(facts.Size)), ToQ(NumberText(planned.Size))));
        planned.Device = facts.Device;
        planned.Inode = facts.Inode;
        planned.Owner = facts.Owner;
        planned.Group = facts.Group;
        planned.Mode = facts.Mode;
        planned.ModifiedNs = facts.ModifiedNs;
        WritePathList(pathList_, plan_.Tree, list);
    } catch (const std::exception& e) {
        return Fail(tr("The checksum list cannot be written in %1: %2")
                        .arg(ToQ(folder_), ErrorText(e.what())));
    }
    listSha256_ = Sha256Hex(text);
    BeginWriting();
}

void TImageJob::SumsChecked() {
    if (worker_.joinable())
        worker_.join();
    if (!running_)
        return;
    if (cancelled_ || imageSums_.What == FileHashes::Cancelled)
        return Fail(CancelledText());
    if (!workFailure_.empty())
        return Fail(ErrorText(workFailure_));
    if (imageSums_.What != FileHashes::Done)
        return Fail(tr("The check failed: the image cannot be read: %1")
                        .arg(ErrorText(IoErrorText(imageSums_.Error))));
    // Both are in the order of their paths.
    std::size_t listed = 0;
    for (std::size_t k = 0; k < stored_.size(); ++k) {
        const std::string& path = stored_[k].Path;
        const std::string* expected = &listSha256_;
        if (path != ChecksumListName) {
            while (listed < hashed_.size() && hashed_[listed].Path < path)
                ++listed;
            if (listed == hashed_.size() || hashed_[listed].Path != path)
                return Fail(tr("The check failed: %1 in the image does not match its checksum.")
                                .arg(ToQ(path)));
            expected = &sums_.Sha256[listed];
        }
        if (imageSums_.Sha256[k] != *expected)
            return Fail(tr("The check failed: %1 in the image does not match its checksum.")
                            .arg(ToQ(path)));
    }
    Checked();
}

void TImageJob::RecordDisc() {
    if (request_.Catalog.empty())
        return;
    try {
        CatalogRecord record;
        // Without a name the tool gave the disc its own: the record names what the disc
        // carries.
        const std::string data =
            request_.Burn ? BurningTool().Burner->DataPath(request_.Output) : request_.Output;
        record.Disc =
            request_.DiscName.empty() ? ReadVolumeId(data).value_or("") : request_.DiscName;
        record.Date = FromQ(IsoDateTime(QDateTime::currentDateTime()));
        record.Medium = request_.Burn ? request_.Output : request_.Medium;
        record.Tool = ImageToolName(request_.Tool);
        record.Sectors = writtenSectors_ > 0 ? writtenSectors_ : Sectors();
        record.List = request_.ListFile;
        const std::vector<PlannedFile> files = PlannedFiles(plan_.Tree);
        record.Files.reserve(files.size());
        std::size_t listed = 0;
        for (const PlannedFile& f : files) {
            CatalogFile file{f.Path, static_cast<std::uint64_t>(f.Size), {}};
            if (plan_.Tree.ChecksumList) {
                if (f.Path == ChecksumListName) {
                    file.Sha256 = listSha256_;
                } else {
                    while (listed < hashed_.size() && hashed_[listed].Path < f.Path)
                        ++listed;
                    if (listed < hashed_.size() && hashed_[listed].Path == f.Path)
                        file.Sha256 = sums_.Sha256[listed];
                }
            }
            record.Files.push_back(std::move(file));
        }
        // The catalog's folder lies in DATA, which a run from another folder may not have yet.
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(request_.Catalog).parent_path(),
                                            error);
        WriteCatalogRecord(request_.Catalog, record);
    } catch (const std::exception& e) {
        warning_ = tr("The disc is not recorded in the catalog: %1").arg(ErrorText(e.what()));
    }
}

} // namespace tolvane
