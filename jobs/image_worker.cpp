#include "jobs/image_worker.h"

#include <QMetaObject>

#include <algorithm>
#include <exception>
#include <new>

namespace tolvane {

namespace {

bool Holds(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

TImageWorker::TImageWorker(QObject* parent, ImageComputation computation, int maxWatches)
    : QObject(parent), computation_(std::move(computation)), watch_(nullptr, maxWatches),
      thread_([this] { Run(); }) {
    connect(&watch_, &TFolderWatch::Changed, this,
            [this](const std::vector<std::string>& folders) { Recount(folders); });
}

TImageWorker::~TImageWorker() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    // Figures posted before the join and not yet delivered go with this object.
}

void TImageWorker::Follow(const std::vector<std::string>& folders, const std::string& reread) {
    const bool again = !reread.empty() && Holds(folders, reread);
    if (asked_ && folders == plan_ && !again)
        return;
    // Watched before they are read: a change made while they are read, or as soon as they
    // have been, is heard of and counted again.
    watch_.Watch(folders);
    Request(folders, again ? std::vector<std::string>{reread} : std::vector<std::string>{});
}

void TImageWorker::SetOptions(const PlanOptions& options) {
    if (options == options_)
        return;
    options_ = options;
    if (asked_)
        Request(plan_, {});
}

void TImageWorker::Recount(const std::vector<std::string>& folders) {
    std::vector<std::string> planned;
    for (const std::string& folder : folders)
        if (Holds(plan_, folder))
            planned.push_back(folder);
    if (!asked_ || planned.empty())
        return;
    Request(plan_, planned);
}

bool TImageWorker::RecountUnwatched() {
    const std::vector<std::string> unwatched = watch_.Unwatched();
    Recount(unwatched);
    return !unwatched.empty();
}

const ImageFigures* TImageWorker::Current() const {
    return current_ && currentGeneration_ == generation_ ? current_.get() : nullptr;
}

void TImageWorker::Request(const std::vector<std::string>& folders,
                           const std::vector<std::string>& reread) {
    std::vector<std::string> plan = folders;
    {
        const std::lock_guard lock(mutex_);
        if (!pending_)
            pending_ = Job{};
        pending_->Generation = generation_ + 1;
        pending_->Folders = folders;
        pending_->Options = options_;
        pending_->Reread.insert(pending_->Reread.end(), reread.begin(), reread.end());
        pending_->Asked = QDateTime::currentDateTime();
    }
    wake_.notify_one();
    // What changes while this is counted is gathered, and counted once it is done.
    watch_.Hold();
    plan_ = std::move(plan);
    asked_ = true;
    ++generation_;
    Q_EMIT Changed();
}

bool TImageWorker::Interrupted() {
    const std::lock_guard lock(mutex_);
    return stopping_ || pending_.has_value();
}

void TImageWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
        if (stopping_)
            return;
        Job job = std::move(*pending_);
        pending_.reset();
        lock.unlock();
        std::optional<ImageFigures> figures = Work(job);
        lock.lock();
        // Figures a newer plan has overtaken are not worth sending.
        if (!figures || stopping_ || pending_)
            continue;
        try {
            auto shared = std::make_shared<ImageFigures>(std::move(*figures));
            QMetaObject::invokeMethod(
                this,
                [this, generation = job.Generation, shared, asked = job.Asked] {
                    Deliver(generation, shared, asked);
                },
                Qt::QueuedConnection);
        } catch (...) {
            // No memory left even to send them: the window goes on counting until the
            // next plan, which is better than ending the program.
        }
    }
}

std::optional<ImageFigures> TImageWorker::Work(Job& job) {
    // Nothing may escape the worker thread: a failure becomes figures that say
    // why.
    std::string failure;
    try {
        for (const std::string& folder : job.Reread)
            cache_.MarkStale(folder);
        return computation_(
            job.Folders, cache_, [this] { return Interrupted(); }, job.Options);
    } catch (const std::bad_alloc&) {
        failure = QT_TRANSLATE_NOOP("Errors", "Out of memory");
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = QT_TRANSLATE_NOOP("Errors", "Unknown error");
    }
    // What the cache holds may be part of what failed: read everything again next
    // time.
    cache_.MarkAllStale();
    try {
        ImageFigures figures;
        figures.Folders = std::move(job.Folders);
        figures.Failure = std::move(failure);
        return figures;
    } catch (...) {
        return std::nullopt;
    }
}

void TImageWorker::Deliver(std::uint64_t generation, std::shared_ptr<ImageFigures> figures,
                           const QDateTime& asked) {
    if (generation != generation_)
        return; // overtaken by a newer plan on the way here
    // The changes made while these were counted are counted now, and overtake them.
    watch_.Release();
    if (generation != generation_)
        return;
    current_ = std::move(figures);
    currentGeneration_ = generation;
    checkedAt_ = asked;
    Q_EMIT Changed();
}

} // namespace tolvane
