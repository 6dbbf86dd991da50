#pragma once
// A burning tool run as a program: an argument list, never a shell; names read as UTF-8 (the
// C.UTF-8 locale); standard input closed; both outputs collected, its messages handed on line by
// line as they come. The tool dies with the program, so a killed program leaves no tool writing.

#include <QObject>
#include <QProcess>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// Whether `program` is an executable in PATH.
bool ToolInstalled(const std::string& program);

class TToolProcess final : public QObject {
    Q_OBJECT
public:
    explicit TToolProcess(QObject* parent = nullptr);
    // Kills a tool that still runs and waits for it.
    ~TToolProcess() override;
    TToolProcess(const TToolProcess&) = delete;
    TToolProcess& operator=(const TToolProcess&) = delete;

    // Starts argv[0] (looked up in PATH) with the rest of `argv`. OnFinished follows, also when
    // the tool could not be started.
    void Start(const std::vector<std::string>& argv);
    // Stops the tool at once (SIGKILL); OnFinished follows.
    void Kill();
    bool Running() const;
    // Its process id while it runs; 0 otherwise.
    qint64 ProcessId() const { return process_->processId(); }

    // Once finished: whether it ran and exited by itself, with which status, and what it said.
    bool Started() const { return started_; }
    bool Exited() const { return exited_; }
    int ExitCode() const { return exitCode_; }
    const std::string& Out() const { return out_; }
    const std::string& Err() const { return err_; }
    // Why it could not be started (English, from Qt), when it could not.
    std::string StartFailure() const { return startFailure_; }

    // Each line of its standard error (ended by LF or CR) as it comes.
    std::function<void(std::string_view line)> OnErrorLine;
    std::function<void()> OnFinished;

private:
    void ReadErrors();
    void Finish();

    QProcess* process_;
    bool started_ = false, exited_ = false, finished_ = true;
    int exitCode_ = -1;
    std::string out_, err_, pendingLine_, startFailure_;
};

} // namespace tolvane
