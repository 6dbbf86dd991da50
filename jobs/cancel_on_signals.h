#pragma once
// Ctrl+C, a logout or a plain kill (SIGINT, SIGHUP, SIGTERM) while a write or a burn runs cancel
// it, so that it removes what it wrote, and then end the program by that signal, as a shell
// expects: on the command line and in the windows alike. The handler only writes the signal to a
// pipe; the event loop reads it and cancels the job. One at a time: the handlers are the
// process's.

#include <QSocketNotifier>

#include <signal.h>

#include <array>
#include <functional>
#include <memory>

namespace tolvane {

class TImageJob;

class CancelOnSignals {
public:
    // From now on, until it is destroyed, a signal cancels `job`.
    explicit CancelOnSignals(TImageJob& job);
    // The same for any job: a signal calls `cancel`.
    explicit CancelOnSignals(std::function<void()> cancel);
    // Puts the handlers back. When a signal came, the job has ended by now (destroy this once it
    // has finished, or after the job itself), and the signal ends the program here.
    ~CancelOnSignals();
    CancelOnSignals(const CancelOnSignals&) = delete;
    CancelOnSignals& operator=(const CancelOnSignals&) = delete;

private:
    static constexpr std::array<int, 3> Signals = {SIGINT, SIGHUP, SIGTERM};
    // The signals waiting in the pipe: the last of them is the one the program ends by.
    void TakeSignals();

    int pipe_[2] = {-1, -1};
    int caught_ = 0;
    std::array<struct sigaction, Signals.size()> before_{};
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace tolvane
