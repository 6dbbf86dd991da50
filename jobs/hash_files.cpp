#include "jobs/hash_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/file_hash.h"
#include "platform/read_only_file.h"
#include "platform/work_threads.h"

namespace tolvane {

namespace {

// The bytes hashed so far, handed to the progress now and then, and whether to stop; shared by
// the hashing threads.
class SharedProgress {
public:
    SharedProgress(const HashProgress& progress, std::int64_t total)
        : progress_(progress), total_(total) {}

    // False once the work is to stop.
    bool Add(std::int64_t bytes) {
        const std::lock_guard lock(mutex_);
        done_ += bytes;
        const auto now = std::chrono::steady_clock::now();
        if (progress_ && !stop_ && (!told_ || now - last_ >= std::chrono::milliseconds(100))) {
            told_ = true;
            last_ = now;
            stop_ = !progress_(done_, total_);
        }
        return !stop_;
    }
    bool Stopped() {
        const std::lock_guard lock(mutex_);
        return stop_;
    }
    void Stop() {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }

private:
    const HashProgress& progress_;
    const std::int64_t total_;
    std::mutex mutex_;
    std::int64_t done_ = 0;
    bool stop_ = false, told_ = false;
    std::chrono::steady_clock::time_point last_;
};

// Runs `hash(k)` for every k below `count` on up to `threads` threads; the first failure (in
// the order of k) is the outcome.
template <class Hash>
FileHashes HashEach(std::size_t count, std::size_t threads, SharedProgress& shared,
                    const std::vector<std::string>& paths, const Hash& hash) {
    FileHashes hashes;
    hashes.Sha256.resize(count);
    std::vector<std::optional<FileDigest>> failed(count);
    std::atomic<std::size_t> next = 0;
    if (!shared.Add(0))
        return {FileHashes::Cancelled, {}, 0, {}};
    RunOnThreads(std::max<std::size_t>(1, std::min(threads, count)), [&] {
        for (std::size_t k; !shared.Stopped() && (k = next++) < count;) {
            FileDigest digest = hash(k, [&](std::int64_t bytes) { return shared.Add(bytes); });
            if (digest.What == FileDigest::Done) {
                hashes.Sha256[k] = std::move(digest.Sha256);
            } else {
                if (digest.What != FileDigest::Cancelled)
                    shared.Stop();
                failed[k] = std::move(digest);
            }
        }
    });
    // A failure stops the others, which then leave the files after it unhashed: the first
    // failure is the one to tell, a cancel only where there is none.
    std::optional<std::size_t> cancelled;
    for (std::size_t k = 0; k < count; ++k) {
        if (!failed[k])
            continue;
        if (failed[k]->What == FileDigest::Cancelled) {
            cancelled = cancelled.value_or(k);
            continue;
        }
        const FileHashes::Outcome what =
            failed[k]->What == FileDigest::Changed ? FileHashes::Changed : FileHashes::Unreadable;
        return {what, paths[k], failed[k]->Error, {}};
    }
    if (cancelled || shared.Stopped())
        return {FileHashes::Cancelled, {}, 0, {}};
    return hashes;
}

} // namespace

std::size_t HashThreads() {
    return std::min<std::size_t>(4, std::max(1U, std::thread::hardware_concurrency()));
}

FileHashes HashPlannedFiles(const std::vector<PlannedFile>& files, std::size_t threads,
                            const HashProgress& progress) {
    std::int64_t total = 0;
    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (const PlannedFile& f : files) {
        total += f.Size;
        paths.push_back(f.Path);
    }
    SharedProgress shared(progress, total);
    return HashEach(
        files.size(), threads, shared, paths, [&](std::size_t k, const HashedBytes& hashed) {
            const PlannedFile& f = files[k];
            return HashSourceFile(f.Source, {f.Device, f.Inode, f.Size, f.ModifiedNs}, hashed);
        });
}

FileHashes HashStoredFiles(const std::string& image, const std::vector<StoredFile>& files,
                           std::size_t threads, const HashProgress& progress) {
    ReadOnlyFile disc(image);
    if (disc.Get() < 0)
        return {FileHashes::Unreadable, {}, errno, {}};
    std::int64_t total = 0;
    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (const StoredFile& f : files) {
        total += f.Size;
        paths.push_back(f.Path);
    }
    SharedProgress shared(progress, total);
    return HashEach(files.size(), threads, shared, paths,
                    [&](std::size_t k, const HashedBytes& hashed) {
                        return HashStoredBytes(disc.Get(), files[k].Extents, files[k].Size, hashed);
                    });
}

} // namespace tolvane
