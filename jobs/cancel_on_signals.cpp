#include "jobs/cancel_on_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include "jobs/image_job.h"

namespace tolvane {

namespace {

// The pipe's end the handler writes to; -1 while no job listens.
volatile std::sig_atomic_t WakeFd = -1;

void WakeOnSignal(int signal) {
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(WakeFd, &byte, 1);
}

} // namespace

CancelOnSignals::CancelOnSignals(TImageJob& job) : CancelOnSignals([&job] { job.Cancel(); }) {}

CancelOnSignals::CancelOnSignals(std::function<void()> cancel) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    WakeFd = pipe_[1];
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated,
                     [this, cancel = std::move(cancel)] {
                         TakeSignals();
                         cancel();
                     });
    struct sigaction action {};
    action.sa_handler = WakeOnSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < Signals.size(); ++i)
        ::sigaction(Signals[i], &action, &before_[i]);
}

CancelOnSignals::~CancelOnSignals() {
    if (!notifier_)
        return;
    for (std::size_t i = 0; i < Signals.size(); ++i)
        ::sigaction(Signals[i], &before_[i], nullptr);
    notifier_.reset();
    TakeSignals(); // one that came after the job ended, before the event loop saw it
    ::close(pipe_[0]);
    ::close(pipe_[1]);
    WakeFd = -1;
    if (caught_ != 0) { // the job has cleaned up: the signal ends the program now
        ::signal(caught_, SIG_DFL);
        ::raise(caught_);
    }
}

void CancelOnSignals::TakeSignals() {
    unsigned char signal = 0;
    while (::read(pipe_[0], &signal, 1) == 1)
        caught_ = signal;
}

} // namespace tolvane
