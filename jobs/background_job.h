#pragma once
// Work that runs beside the windows on a thread of its own, with its end reported on the thread
// that owns the job: a window starts it and goes on taking events. Only the newest work is
// reported; the one it replaces, and the one under way when the job goes, are given up at their
// next interruption check.

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "model/plan_reader.h"

namespace tolvane {

class TBackgroundJob final : public QObject {
    Q_OBJECT
public:
    // What runs on the thread: it asks `interrupted` where it can stop early, and returns false
    // when it stopped so (no Done then). What it throws becomes Done's failure text.
    using Work = std::function<bool(const Interruption& interrupted)>;

    explicit TBackgroundJob(QObject* parent = nullptr);
    // Gives up the work under way and waits for its thread.
    ~TBackgroundJob() override;
    TBackgroundJob(const TBackgroundJob&) = delete;
    TBackgroundJob& operator=(const TBackgroundJob&) = delete;

    // Runs `work`; Done follows on this thread. The work under way, if any, is given up first.
    void Start(Work work);
    bool Running() const { return running_; }

Q_SIGNALS:
    // The work ended: `failure` is empty, or says why it could not be done.
    void Done(const std::string& failure);

private:
    void Stop();

    bool running_ = false;
    std::uint64_t generation_ = 0;
    std::shared_ptr<std::atomic<bool>> giveUp_;
    std::thread thread_;
};

} // namespace tolvane
