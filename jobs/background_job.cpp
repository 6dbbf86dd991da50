#include "jobs/background_job.h"

#include <QMetaObject>

#include <exception>
#include <new>

#include "platform/translatable.h"

namespace tolvane {

TBackgroundJob::TBackgroundJob(QObject* parent) : QObject(parent) {}

TBackgroundJob::~TBackgroundJob() {
    Stop();
}

void TBackgroundJob::Stop() {
    if (giveUp_)
        *giveUp_ = true;
    if (thread_.joinable())
        thread_.join();
}

void TBackgroundJob::Start(Work work) {
    Stop(); // what the old work posted is dropped by its generation
    running_ = true;
    giveUp_ = std::make_shared<std::atomic<bool>>(false);
    thread_ =
        std::thread([this, work = std::move(work), generation = ++generation_, giveUp = giveUp_] {
            // Nothing may escape the thread: a failure is reported with its text.
            std::string failure;
            try {
                if (!work([&giveUp] { return giveUp->load(); }))
                    return; // given up: newer work, or the end of the job
            } catch (const std::bad_alloc&) {
                failure = QT_TRANSLATE_NOOP("Errors", "Out of memory");
            } catch (const std::exception& e) {
                failure = e.what();
            }
            QMetaObject::invokeMethod(
                this,
                [this, generation, failure] {
                    if (generation != generation_)
                        return;
                    running_ = false;
                    Q_EMIT Done(failure);
                },
                Qt::QueuedConnection);
        });
}

} // namespace tolvane
