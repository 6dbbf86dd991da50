#include "jobs/plan_read.h"

namespace tolvane {

TPlanRead::TPlanRead(QObject* parent) : QObject(parent) {
    connect(&job_, &TBackgroundJob::Done, this, [this](const std::string& failure) {
        facts_ = std::move(*reading_);
        facts_.Failure = failure;
        Q_EMIT Read();
    });
}

void TPlanRead::Start(std::vector<std::string> folders, const PlanOptions& options) {
    auto reading = std::make_shared<ImageFigures>();
    reading->Folders = folders;
    job_.Start([reading, folders = std::move(folders), options](const Interruption& interrupted) {
        PlanScanCache cache;
        std::optional<ImageFigures> read =
            ComputeImageFigures(folders, cache, interrupted, options);
        if (!read)
            return false;
        *reading = std::move(*read);
        return true;
    });
    reading_ = std::move(reading);
}

} // namespace tolvane
