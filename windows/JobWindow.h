#pragma once
// What "Write image..." and "Burn..." share: the plan read again in a job as the window opens
// and before each job, the folders that could not be read, the disc name and "Verify contents"
// fields, the progress and the outcome, and the buttons: the job's own, Cancel (which stops the
// job under way) and Help. The window never waits: while the plan is read, a tool is asked or
// the job runs, its controls are disabled and the events go on; once idle again, the control
// that had the focus has it back (the window's first field where that one stays disabled, and as
// the window opens), so that the keys go on where the user was. Tab takes the controls in the
// order they are shown.

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "jobs/image_job.h"
#include "jobs/plan_read.h"
#include "model/program_state.h"
#include "toolkit/bit_btn.h"
#include "toolkit/tform.h"

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace tolvane {

class CancelOnSignals;
class TAnnouncer;
class TJobProgress;

class TJobWindow : public TForm {
    Q_OBJECT
public:
    ~TJobWindow() override;

    QLabel* SizeLabel = nullptr;       // the plan's sectors ("counting..." while it is read)
    QLabel* UnreadableLabel = nullptr; // the planned folders that could not be read
    QLineEdit* DiscNameEdit = nullptr;
    QCheckBox* VerifyCheck = nullptr; // "Verify contents"
    QProgressBar* ProgressBar = nullptr;
    QLabel* ProgressLabel = nullptr;
    QLabel* ResultLabel = nullptr;   // the outcome, with the tool's own words on a failure
    TBitBtn* CancelButton = nullptr; // stops a job under way; else closes
    TBitBtn* HelpButton = nullptr;
    TAnnouncer* Announcer = nullptr; // tells a reader each stage as it begins, and the outcome

    // The plan being read, a tool being asked or the job under way.
    bool Busy() const { return read_.Running() || asking_ || JobRunning(); }
    bool Succeeded() const { return succeeded_; }

    static constexpr int HelpTopic = 7;

public Q_SLOTS:
    void reject() override;

protected:
    bool event(QEvent* event) override;

protected:
    TJobWindow(QWidget* owner, ProgramState& state, const QString& title);

    // The controls both windows have, and the layout: `form` above the progress, the outcome
    // and the row of `action`, Cancel and Help.
    void CreateSharedControls(const QString& verifyText);
    TBitBtn* CreateActionButton(const QString& text);
    void CreateLayout(QFormLayout* form, TBitBtn* action, int minimumWidth);

    // Reads the plan of the list again in a job; `then` follows once its facts are in.
    void ReadPlan(std::function<void()> then = {});
    const ImageFigures& Plan() const { return read_.Facts(); }
    // Starts the job of `request` on the plan read last.
    void StartJob(const WriteRequest& request);
    // A tool is being asked (the window's own question, such as a medium): busy meanwhile.
    void SetAsking(bool asking);
    bool JobRunning() const { return job_ && job_->Running(); }

    // What the window shows of the facts once they are read.
    virtual void ShowPlan() = 0;
    // Its own controls, enabled or not (the shared ones follow Busy()).
    virtual void EnableControls(bool enabled) = 0;
    // After a job ended, its outcome shown.
    virtual void JobEnded() {}
    // Enables and disables every control as Busy() says.
    void UpdateControls();
    // Takes the last job's outcome and its bar away once the window is set for another job;
    // while a job runs they are its own.
    void ClearOutcome();

    ProgramState& state_;

private:
    void PlanIsRead();
    void JobFinished(bool succeeded);
    // Grows the window where a wrapped text (an outcome of two lines) needs more height than it
    // has, so that no field is squeezed below its own height.
    void FitHeightToTexts();
    void AnnounceStage(int stage);
    void AnnounceOutcome();
    // Where the focus goes once the window is idle again (see the top of this file).
    void GiveBackFocus();

    std::vector<QPointer<QWidget>> controls_; // that take the focus, in the order shown
    QPointer<QWidget> focusBefore_;           // where the focus was as the window went busy
    bool focusMoved_ = false;                 // by the user, while busy
    bool busyShown_ = false;                  // the controls are disabled for Busy()
    bool enabling_ = false;                   // in UpdateControls
    bool givingBack_ = false;                 // queued, not yet run

    TPlanRead read_;
    std::function<void()> afterRead_;
    std::unique_ptr<TJobProgress> progress_;   // owns nothing but the arrangement of its controls
    std::unique_ptr<CancelOnSignals> signals_; // while job_ runs; destroyed after it
    std::unique_ptr<TImageJob> job_;
    bool asking_ = false;
    bool succeeded_ = false;
    int announcedStage_ = -1; // of the job under way
};

} // namespace tolvane
