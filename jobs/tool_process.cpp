#include "jobs/tool_process.h"

#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "jobs/names.h"

namespace tolvane {

bool ToolInstalled(const std::string& program) {
    return !QStandardPaths::findExecutable(ToQ(program)).isEmpty();
}

TToolProcess::TToolProcess(QObject* parent) : QObject(parent), process_(new QProcess(this)) {
    process_->setStandardInputFile(QProcess::nullDevice());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LANGUAGE"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process_->setProcessEnvironment(env);
    // The tool goes when the program goes, however it goes (kill -9 included); a program gone
    // before the child could ask for that leaves a parent that is no longer it.
    const pid_t program = ::getpid();
    process_->setChildProcessModifier([program] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != program)
            ::_exit(127);
    });
    connect(process_, &QProcess::readyReadStandardOutput, this,
            [this] { out_ += process_->readAllStandardOutput().toStdString(); });
    connect(process_, &QProcess::readyReadStandardError, this, [this] { ReadErrors(); });
    connect(process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        exited_ = status == QProcess::NormalExit;
        exitCode_ = exited_ ? code : -1;
        Finish();
    });
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            startFailure_ = FromQ(process_->errorString());
            Finish();
        }
    });
}

TToolProcess::~TToolProcess() {
    OnErrorLine = {};
    OnFinished = {};
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(-1);
    }
}

void TToolProcess::Start(const std::vector<std::string>& argv) {
    started_ = exited_ = false;
    finished_ = false;
    exitCode_ = -1;
    out_.clear();
    err_.clear();
    pendingLine_.clear();
    startFailure_.clear();
    QStringList args;
    for (std::size_t i = 1; i < argv.size(); ++i)
        args << ToQ(argv[i]);
    const QString program = QStandardPaths::findExecutable(ToQ(argv.at(0)));
    if (program.isEmpty()) {
        startFailure_ = argv[0] + ": not found";
        QMetaObject::invokeMethod(
            this, [this] { Finish(); }, Qt::QueuedConnection);
        return;
    }
    started_ = true;
    process_->start(program, args);
}

void TToolProcess::Kill() {
    if (process_->state() != QProcess::NotRunning)
        process_->kill();
}

bool TToolProcess::Running() const {
    return !finished_;
}

void TToolProcess::ReadErrors() {
    const QByteArray bytes = process_->readAllStandardError();
    err_.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    for (const char c : bytes) {
        if (c == '\n' || c == '\r') {
            if (!pendingLine_.empty() && OnErrorLine)
                OnErrorLine(pendingLine_);
            pendingLine_.clear();
        } else {
            pendingLine_ += c;
        }
    }
}

void TToolProcess::Finish() {
    if (finished_)
        return;
    if (process_->state() == QProcess::NotRunning && started_) {
        out_ += process_->readAllStandardOutput().toStdString();
        ReadErrors();
    }
    if (!startFailure_.empty())
        started_ = false;
    finished_ = true;
    if (!pendingLine_.empty() && OnErrorLine)
        OnErrorLine(pendingLine_);
    pendingLine_.clear();
    if (OnFinished)
        OnFinished();
}

} // namespace tolvane
