#pragma once
// The figures of the disc image, computed away from the windows. One worker
// thread keeps every planned folder's files between computations and works on
// the plan asked for last: a plan asked for while it is busy replaces the one
// waiting, and the one under way is given up at its next folder. The figures
// come back on the thread that owns the worker. The planned folders are watched:
// a change in one is counted again by itself, so the figures stay true of the
// disk. A change is counted as soon as it is heard of; the changes heard of
// while a count is under way are gathered and counted together once it is
// done, and the figures they overtake are not shown.

#include <QDateTime>
#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "jobs/folder_watch.h"
#include "model/image/image_size.h"
#include "model/image/image_tree.h"
#include "model/image_plan.h"
#include "model/plan_reader.h"

namespace tolvane {

// Computes the figures of `folders` on the worker thread, with the files `cache` keeps; gives up
// (nothing) when `interrupted` says so. May throw: the failure becomes the figures' Failure.
// The program's computation is ComputeImageFigures, the plan reader's.
using ImageComputation = std::function<std::optional<ImageFigures>(
    const std::vector<std::string>& folders, PlanScanCache& cache, const Interruption& interrupted,
    const PlanOptions& options)>;

class TImageWorker final : public QObject {
    Q_OBJECT
public:
    // The planned folders are watched with at most `maxWatches` of the system's watches.
    explicit TImageWorker(QObject* parent = nullptr,
                          ImageComputation computation = ComputeImageFigures,
                          int maxWatches = TFolderWatch::DefaultMaxWatches);
    // Gives up the computation under way at its next folder and waits for the
    // thread to end.
    ~TImageWorker() override;
    TImageWorker(const TImageWorker&) = delete;
    TImageWorker& operator=(const TImageWorker&) = delete;

    // Asks for the figures of `folders` (PlanFolders of the list) unless they are
    // the plan asked for last. `reread`, when it is one of them, is a folder a
    // command has just read again: its files may have changed in place, so it is
    // read again here too and the figures computed anew. Returns at once.
    void Follow(const std::vector<std::string>& folders, const std::string& reread = {});

    // The options the figures are computed with from now on; a change counts the plan again.
    void SetOptions(const PlanOptions& options);
    const PlanOptions& Options() const { return options_; }

    // Counts the planned `folders` again, read anew from the disk: their files may have
    // changed. The figures count again from now on.
    void Recount(const std::vector<std::string>& folders);
    // Reads again the planned folders that are not watched (whose changes would go unseen).
    // Returns whether there were any.
    bool RecountUnwatched();
    // Whether every planned folder is watched: the figures follow every change.
    bool Watched() const { return watch_.Unwatched().empty(); }
    // When the plan of the current figures was read, as far as it was read then.
    QDateTime CheckedAt() const { return checkedAt_; }

    // The plan asked for last.
    const std::vector<std::string>& Plan() const { return plan_; }
    // Its figures once they are computed; nullptr while they are being counted.
    // Never the figures of an older plan.
    const ImageFigures* Current() const;

Q_SIGNALS:
    // A new plan was asked for, or the figures of the plan asked for last came
    // in.
    void Changed();

private:
    struct Job {
        std::uint64_t Generation;
        std::vector<std::string> Folders;
        PlanOptions Options;
        std::vector<std::string> Reread; // of this job and of every job it replaced
        QDateTime Asked;
    };

    void Request(const std::vector<std::string>& folders, const std::vector<std::string>& reread);
    void Run();
    std::optional<ImageFigures> Work(Job& job);
    void Deliver(std::uint64_t generation, std::shared_ptr<ImageFigures> figures,
                 const QDateTime& asked);
    bool Interrupted();

    const ImageComputation computation_;

    // The owning thread's side.
    bool asked_ = false;
    std::vector<std::string> plan_;
    PlanOptions options_;
    std::uint64_t generation_ = 0;
    std::shared_ptr<ImageFigures> current_;
    std::uint64_t currentGeneration_ = 0;
    QDateTime checkedAt_;
    TFolderWatch watch_;

    // Shared with the worker thread, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> pending_;
    bool stopping_ = false;

    // The worker thread's own.
    PlanScanCache cache_;
    std::thread thread_; // last: started once everything above is ready
};

} // namespace tolvane
