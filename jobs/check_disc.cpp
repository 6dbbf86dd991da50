#include "jobs/check_disc.h"

#include <QCoreApplication>

#include <atomic>
#include <utility>

#include "jobs/cancel_on_signals.h"
#include "jobs/job_runner.h"
#include "jobs/names.h"
#include "jobs/translation.h"
#include "model/checksum_list.h"
#include "platform/disc_blocks.h"

namespace tolvane {

struct TCheckDiscJob::Shared {
    CheckProgress Progress;
    std::atomic<bool> Cancel{false};
    std::optional<DiscCheck> Check;
};

TCheckDiscJob::TCheckDiscJob(QObject* parent) : QObject(parent) {
    progressTimer_.setInterval(200);
    connect(&progressTimer_, &QTimer::timeout, this, &TCheckDiscJob::ShowProgress);
    connect(&job_, &TBackgroundJob::Done, this, [this](const std::string& failure) {
        progressTimer_.stop();
        ShowProgress();
        cancelled_ = shared_->Cancel && !shared_->Check;
        if (!failure.empty())
            failure_ = tr("%1: %2.").arg(ToQ(source_), ErrorText(failure));
        check_ = std::move(shared_->Check);
        Q_EMIT Finished();
    });
}

TCheckDiscJob::~TCheckDiscJob() = default;

void TCheckDiscJob::Start(const std::string& source, const std::string& catalogFolder) {
    source_ = source;
    check_.reset();
    failure_.clear();
    cancelled_ = false;
    shared_ = std::make_shared<Shared>();
    job_.Start([shared = shared_, path = DiscSourcePath(source),
                catalogFolder](const Interruption& interrupted) {
        const std::unique_ptr<DiscBytes> disc = OpenDiscBytes(path);
        const Interruption stop = [&] { return shared->Cancel.load() || interrupted(); };
        shared->Check = CheckDisc(*disc, catalogFolder, HashThreads, shared->Progress, stop);
        return !interrupted(); // a cancel ends with Finished, a newer start without
    });
    progressTimer_.start();
}

void TCheckDiscJob::Cancel() {
    if (shared_ && job_.Running())
        shared_->Cancel = true;
}

void TCheckDiscJob::ShowProgress() {
    const std::uint64_t total = shared_->Progress.Total;
    const std::uint64_t done = shared_->Progress.Done;
    Q_EMIT Progress(total == 0 ? 0.0
                               : 100.0 * static_cast<double>(done) / static_cast<double>(total));
}

QStringList TCheckDiscJob::Notes(const DiscCheck& check) {
    QStringList notes;
    if (check.ListUnreadable)
        notes << tr("%1 is on the disc but could not be read.").arg(ToQ(ChecksumListName));
    if (check.Source == ChecksumSource::None)
        notes << tr("The disc holds no checksums, and the catalog has none for it.");
    if (check.Source == ChecksumSource::Catalog)
        notes << tr("The disc holds no checksums: it is checked against the catalog's record %1.")
                     .arg(ToQ(check.CatalogRecord));
    for (std::size_t line : check.BadLines)
        notes << tr("%1, line %2: no checksum line.").arg(ToQ(ChecksumListName)).arg(line);
    for (const std::string& folder : check.Unreadable)
        notes << tr("The folder %1 on the disc could not be read.")
                     .arg(folder.empty() ? QStringLiteral("/") : ToQ(folder));
    return notes;
}

QString TCheckDiscJob::CountsText(const DiscCheck& check) {
    return tr("%1 ok, %2 damaged, %3 missing, %4 unlisted.")
        .arg(check.Count(FileVerdict::Ok))
        .arg(check.Count(FileVerdict::Damaged))
        .arg(check.Count(FileVerdict::Missing))
        .arg(check.Count(FileVerdict::Unlisted));
}

QString TCheckDiscJob::VerdictText(FileVerdict verdict) {
    switch (verdict) {
    case FileVerdict::Ok:
        return tr("ok");
    case FileVerdict::Damaged:
        return tr("damaged");
    case FileVerdict::Missing:
        return tr("missing");
    case FileVerdict::Unlisted:
        break;
    }
    return tr("unlisted");
}

QString TCheckDiscJob::EndingText() const {
    if (cancelled_)
        return tr("The check is cancelled.");
    if (!failure_.isEmpty())
        return failure_;
    if (!check_)
        return {};
    if (check_->Source == ChecksumSource::None)
        return tr("The disc holds no checksums, and the catalog has none for it.");
    if (check_->Passed())
        return tr("Every file is ok: %n files.", nullptr, static_cast<int>(check_->Files.size()));
    return tr("The disc has faults: %1").arg(CountsText(*check_));
}

void RunCheckDisc(TCheckDiscJob& job, const std::string& source, const std::string& catalogFolder,
                  bool progress, std::ostream& err) {
    const CancelOnSignals signals([&job] { job.Cancel(); });
    bool shown = false;
    QObject::connect(&job, &TCheckDiscJob::Finished, QCoreApplication::instance(),
                     &QCoreApplication::quit, Qt::QueuedConnection);
    if (progress)
        QObject::connect(&job, &TCheckDiscJob::Progress, &job, [&](double percent) {
            err << '\r'
                << Line(QCoreApplication::translate("tolvane::JobRunner", "%1 %2%")
                            .arg(QCoreApplication::translate("tolvane::JobRunner", "checking"))
                            .arg(percent, 0, 'f', 1))
                << "\x1b[K" << std::flush;
            shown = true;
        });
    job.Start(source, catalogFolder);
    QCoreApplication::exec();
    if (shown)
        err << '\n';
}

} // namespace tolvane
