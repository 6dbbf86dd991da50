#pragma once
// Work shared out over a few threads for a moment, as the plan's readers and the image's
// profiles share theirs.

#include <cstddef>
#include <functional>

namespace tolvane {

// Runs `work` on up to `most` threads at once (no more than the machine has), the calling thread
// among them, and returns once every one has ended; the first failure is thrown then. Each run
// of `work` takes its own share (from a counter the caller keeps), so a thread that cannot be
// started only leaves more to the others.
void RunOnThreads(std::size_t most, const std::function<void()>& work);

} // namespace tolvane
