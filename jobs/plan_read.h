#pragma once
// A plan read away from the windows: the plan reader (ComputeImageFigures with a cache of its
// own) as a background job, its facts handed back on the thread that owns the reader. A window
// opens at once and shows what it knows when the facts are in.

#include <QObject>

#include <memory>
#include <string>
#include <vector>

#include "jobs/background_job.h"
#include "model/plan_reader.h"

namespace tolvane {

class TPlanRead final : public QObject {
    Q_OBJECT
public:
    explicit TPlanRead(QObject* parent = nullptr);

    // Reads the planned `folders` from the disk; Read follows. A read still under way is given
    // up: only the newest is reported.
    void Start(std::vector<std::string> folders, const PlanOptions& options = {});
    bool Running() const { return job_.Running(); }
    // The facts of the last read that ended; their Failure says why they could not be read.
    const ImageFigures& Facts() const { return facts_; }

Q_SIGNALS:
    void Read();

private:
    ImageFigures facts_;
    std::shared_ptr<ImageFigures> reading_; // filled by the job's thread until Done
    TBackgroundJob job_;
};

} // namespace tolvane
