#pragma once
// A plan read away from the windows: the plan reader (ReadPlanAgain) on a thread of its own,
// its facts handed back on the thread that owns the reader. A window opens at once and shows
// what it knows when the facts are in.

#include <QObject>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/plan_reader.h"

namespace tolvane {

class TPlanRead final : public QObject {
    Q_OBJECT
public:
    explicit TPlanRead(QObject* parent = nullptr);
    // Gives up a read under way at its next folder and waits for its thread.
    ~TPlanRead() override;
    TPlanRead(const TPlanRead&) = delete;
    TPlanRead& operator=(const TPlanRead&) = delete;

    // Reads the planned `folders` from the disk; Read follows. A read still under way is given
    // up: only the newest is reported.
    void Start(std::vector<std::string> folders);
    bool Running() const { return running_; }
    // The facts of the last read that ended; their Failure says why they could not be read.
    const ImageFigures& Facts() const { return facts_; }

Q_SIGNALS:
    void Read();

private:
    void Stop();

    ImageFigures facts_;
    bool running_ = false;
    std::uint64_t generation_ = 0;
    std::shared_ptr<std::atomic<bool>> giveUp_;
    std::thread thread_;
};

} // namespace tolvane
