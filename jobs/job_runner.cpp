#include "jobs/job_runner.h"

#include <QCoreApplication>
#include <QObject>

#include <unistd.h>

#include "jobs/cancel_on_signals.h"
#include "jobs/names.h"

namespace tolvane {

namespace {

QString StageText(int stage) {
    switch (stage) {
    case TImageJob::Writing:
        return QCoreApplication::translate("tolvane::JobRunner", "writing");
    case TImageJob::Checking:
        return QCoreApplication::translate("tolvane::JobRunner", "checking");
    case TImageJob::Verifying:
        return QCoreApplication::translate("tolvane::JobRunner", "comparing");
    case TImageJob::Ejecting:
        return QCoreApplication::translate("tolvane::JobRunner", "ejecting");
    case TImageJob::Hashing:
        return QCoreApplication::translate("tolvane::JobRunner", "hashing");
    case TImageJob::VerifyingSums:
        return QCoreApplication::translate("tolvane::JobRunner", "verifying");
    default:
        return QCoreApplication::translate("tolvane::JobRunner", "measuring");
    }
}

QString Duration(qint64 seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

std::string Line(const QString& text) {
    return FromQ(text);
}

bool ErrorsGoToTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

bool RunJob(const ImageFigures& plan, const WriteRequest& request, bool progress,
            std::ostream& err) {
    TImageJob job(plan, request);
    // A signal cancels the job; the program ends by it when this returns.
    const CancelOnSignals signals(job);
    bool shown = false;
    // The application's own event loop runs the job and ends with it.
    QObject::connect(&job, &TImageJob::Finished, QCoreApplication::instance(),
                     &QCoreApplication::quit, Qt::QueuedConnection);
    if (progress)
        QObject::connect(
            &job, &TImageJob::Progress, &job, [&](int stage, double percent, qint64 left) {
                const QString text =
                    left >= 0
                        ? QCoreApplication::translate("tolvane::JobRunner", "%1 %2% (%3 left)")
                              .arg(StageText(stage))
                              .arg(percent, 0, 'f', 1)
                              .arg(Duration(left))
                        : QCoreApplication::translate("tolvane::JobRunner", "%1 %2%")
                              .arg(StageText(stage))
                              .arg(percent, 0, 'f', 1);
                err << '\r' << Line(text) << "\x1b[K" << std::flush;
                shown = true;
            });
    job.Start();
    if (job.Running())
        QCoreApplication::exec();
    if (shown)
        err << '\n';
    if (job.Succeeded() && !job.Warning().isEmpty())
        err << Line(QCoreApplication::translate("tolvane::JobRunner", "tolvane: %1")
                        .arg(job.Warning()))
            << '\n';
    if (!job.Succeeded())
        err << Line(QCoreApplication::translate("tolvane::JobRunner", "tolvane: %1")
                        .arg(job.Message()))
            << '\n';
    return job.Succeeded();
}

} // namespace tolvane
