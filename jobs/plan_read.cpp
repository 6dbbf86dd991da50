#include "jobs/plan_read.h"

#include <QMetaObject>

#include <exception>
#include <new>

#include "platform/translatable.h"

namespace tolvane {

TPlanRead::TPlanRead(QObject* parent) : QObject(parent) {}

TPlanRead::~TPlanRead() {
    Stop();
}

void TPlanRead::Stop() {
    if (giveUp_)
        *giveUp_ = true;
    if (thread_.joinable())
        thread_.join();
}

void TPlanRead::Start(std::vector<std::string> folders) {
    Stop(); // what the old read posted is dropped by its generation
    running_ = true;
    giveUp_ = std::make_shared<std::atomic<bool>>(false);
    thread_ = std::thread([this, folders = std::move(folders), generation = ++generation_,
                           giveUp = giveUp_]() mutable {
        // Nothing may escape the thread: a failure becomes facts that say why.
        auto facts = std::make_shared<ImageFigures>();
        try {
            PlanScanCache cache;
            std::optional<ImageFigures> read =
                ComputeImageFigures(folders, cache, [&giveUp] { return giveUp->load(); });
            if (!read)
                return; // given up: a newer read or the end of the reader
            *facts = std::move(*read);
        } catch (const std::bad_alloc&) {
            facts->Failure = QT_TRANSLATE_NOOP("Errors", "Out of memory");
        } catch (const std::exception& e) {
            facts->Failure = e.what();
        }
        facts->Folders = std::move(folders);
        QMetaObject::invokeMethod(
            this,
            [this, generation, facts] {
                if (generation != generation_)
                    return;
                facts_ = std::move(*facts);
                running_ = false;
                Q_EMIT Read();
            },
            Qt::QueuedConnection);
    });
}

} // namespace tolvane
