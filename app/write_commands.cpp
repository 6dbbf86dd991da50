#include "app/write_commands.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <exception>
#include <memory>
#include <optional>

#include "model/list_file.h"
#include "model/status_texts.h"
#include "toolkit/image_job.h"
#include "toolkit/names.h"
#include "toolkit/tool_process.h"
#include "toolkit/translation.h"

namespace tolvane {

namespace {

std::string Line(const QString& text) {
    return FromQ(text);
}

// A QCoreApplication for the run when the program made none.
std::unique_ptr<QCoreApplication> EnsureApplication() {
    if (QCoreApplication::instance())
        return nullptr;
    static int argc = 1;
    static char name[] = "tolvane";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QCoreApplication>(argc, argv);
}

QString StageText(int stage) {
    switch (stage) {
    case TImageJob::Writing:
        return QCoreApplication::translate("tolvane::WriteCommands", "writing");
    case TImageJob::Checking:
        return QCoreApplication::translate("tolvane::WriteCommands", "checking");
    case TImageJob::Verifying:
        return QCoreApplication::translate("tolvane::WriteCommands", "comparing");
    case TImageJob::Ejecting:
        return QCoreApplication::translate("tolvane::WriteCommands", "ejecting");
    default:
        return QCoreApplication::translate("tolvane::WriteCommands", "measuring");
    }
}

QString Duration(qint64 seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Reads the list and its plan; the failure's text on `err` and nothing when it cannot.
std::optional<FreshPlan> ReadPlan(const std::string& list, std::ostream& err) {
    try {
        const ListFileContents read = ReadListFileContents(list);
        if (read.LinesBeyondLastSlot)
            err << Line(QCoreApplication::translate("tolvane::WriteCommands", "tolvane: %1")
                            .arg(LinesBeyondLastSlotText(list)))
                << '\n';
        return ReadPlanAgain(read.List);
    } catch (const std::exception& e) {
        err << Line(QCoreApplication::translate("tolvane::WriteCommands", "tolvane: %1: %2")
                        .arg(ToQ(list), ErrorText(e.what())))
            << '\n';
        return std::nullopt;
    }
}

// Ctrl+C, a logout or a plain kill (SIGINT, SIGHUP, SIGTERM) while a job runs cancel it, so that
// it removes what it wrote, and then end the program by that signal as a shell expects. The
// handler only writes the signal to a pipe; the event loop reads it.
class CancelOnSignals {
public:
    explicit CancelOnSignals(TImageJob& job) {
        if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        wake_ = pipe_[1];
        notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, &job] {
            unsigned char signal = 0;
            while (::read(pipe_[0], &signal, 1) == 1)
                caught_ = signal;
            job.Cancel();
        });
        struct sigaction action {};
        action.sa_handler = [](int signal) {
            const auto byte = static_cast<unsigned char>(signal);
            [[maybe_unused]] const ssize_t n = ::write(wake_, &byte, 1);
        };
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < Signals.size(); ++i)
            ::sigaction(Signals[i], &action, &before_[i]);
    }
    ~CancelOnSignals() {
        if (!notifier_)
            return;
        for (std::size_t i = 0; i < Signals.size(); ++i)
            ::sigaction(Signals[i], &before_[i], nullptr);
        notifier_.reset();
        ::close(pipe_[0]);
        ::close(pipe_[1]);
        wake_ = -1;
        if (caught_ != 0) { // the job has cleaned up: the signal ends the program now
            ::signal(caught_, SIG_DFL);
            ::raise(caught_);
        }
    }
    CancelOnSignals(const CancelOnSignals&) = delete;
    CancelOnSignals& operator=(const CancelOnSignals&) = delete;

private:
    static constexpr std::array<int, 3> Signals = {SIGINT, SIGHUP, SIGTERM};
    static inline int wake_ = -1;
    int pipe_[2] = {-1, -1};
    int caught_ = 0;
    std::array<struct sigaction, Signals.size()> before_{};
    std::unique_ptr<QSocketNotifier> notifier_;
};

// Runs the job to its end, showing its progress on `err` when asked; true when it succeeded.
bool RunJob(const FreshPlan& plan, const WriteRequest& request, bool progress, std::ostream& err) {
    TImageJob job(plan, request);
    const CancelOnSignals signals(job);
    QEventLoop loop;
    bool shown = false;
    QObject::connect(&job, &TImageJob::Finished, &loop, &QEventLoop::quit);
    if (progress)
        QObject::connect(
            &job, &TImageJob::Progress, &loop, [&](int stage, double percent, qint64 left) {
                const QString text =
                    left >= 0
                        ? QCoreApplication::translate("tolvane::WriteCommands", "%1 %2% (%3 left)")
                              .arg(StageText(stage))
                              .arg(percent, 0, 'f', 1)
                              .arg(Duration(left))
                        : QCoreApplication::translate("tolvane::WriteCommands", "%1 %2%")
                              .arg(StageText(stage))
                              .arg(percent, 0, 'f', 1);
                err << '\r' << Line(text) << "\x1b[K" << std::flush;
                shown = true;
            });
    job.Start();
    if (job.Running())
        loop.exec();
    if (shown)
        err << '\n';
    if (!job.Succeeded())
        err << Line(QCoreApplication::translate("tolvane::WriteCommands", "tolvane: %1")
                        .arg(job.Message()))
            << '\n';
    return job.Succeeded();
}

} // namespace

bool ErrorsGoToTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

int RunWriteImageCommand(const WriteImageCommand& command, std::ostream& out, std::ostream& err) {
    const auto app = EnsureApplication();
    std::optional<ImageTool> tool;
    for (ImageTool t : ImageTools)
        if (command.Tool == ImageToolName(t))
            tool = t;
    if (!command.Tool.empty() && !tool) {
        err << Line(QCoreApplication::translate("tolvane::WriteCommands",
                                                "tolvane: --tool is xorriso or genisoimage, not %1")
                        .arg(ToQ(command.Tool)))
            << '\n';
        return 2;
    }
    const std::optional<FreshPlan> plan = ReadPlan(command.List, err);
    if (!plan)
        return 1;
    if (!tool) {
        // xorriso where it can write the plan, else genisoimage; the job says why neither can.
        tool = ImageTool::Xorriso;
        if (!(plan->Size.For(ImageTool::Xorriso).Writable && ToolInstalled("xorriso")) &&
            plan->Size.For(ImageTool::Genisoimage).Writable && ToolInstalled("genisoimage"))
            tool = ImageTool::Genisoimage;
    }
    WriteRequest request;
    request.Tool = *tool;
    request.Output = command.Output;
    request.DiscName = command.DiscName;
    request.Verify = command.Verify;
    if (!RunJob(*plan, request, command.Progress, err))
        return 1;
    out << "written\t" << ImageToolName(*tool) << '\t' << command.Output << '\t'
        << plan->Size.For(*tool).Sectors << '\n';
    return 0;
}

int RunBurnCommand(const BurnCommand& command, std::ostream& out, std::ostream& err) {
    const auto app = EnsureApplication();
    const std::optional<FreshPlan> plan = ReadPlan(command.List, err);
    if (!plan)
        return 1;
    WriteRequest request;
    request.Burn = true;
    request.Output = command.Drive;
    request.DiscName = command.DiscName;
    request.Verify = command.Verify;
    request.Eject = command.Eject;
    if (!RunJob(*plan, request, command.Progress, err))
        return 1;
    out << "burned\t" << command.Drive << '\t' << plan->Size.For(ImageTool::Xorriso).Sectors
        << '\n';
    return 0;
}

} // namespace tolvane
