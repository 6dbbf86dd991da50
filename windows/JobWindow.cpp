#include "windows/JobWindow.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStringList>
#include <QVBoxLayout>

#include "jobs/cancel_on_signals.h"
#include "jobs/names.h"
#include "model/catalog.h"
#include "model/image_plan.h"
#include "model/media.h"
#include "platform/program_paths.h"
#include "toolkit/announcer.h"
#include "toolkit/help.h"
#include "toolkit/tapplication.h"
#include "windows/JobProgress.h"

namespace tolvane {

TJobWindow::TJobWindow(QWidget* owner, ProgramState& state, const QString& title)
    : TForm(owner), state_(state) {
    setWindowTitle(title);
    connect(&read_, &TPlanRead::Read, this, [this] { PlanIsRead(); });
}

TJobWindow::~TJobWindow() = default;

void TJobWindow::CreateSharedControls(const QString& verifyText) {
    SizeLabel = new QLabel(this);
    SizeLabel->setTextFormat(Qt::PlainText);
    SizeLabel->setWordWrap(true);
    UnreadableLabel = new QLabel(this);
    UnreadableLabel->setTextFormat(Qt::PlainText);
    UnreadableLabel->setWordWrap(true);
    UnreadableLabel->setVisible(false);
    DiscNameEdit = NewDiscNameEdit(this);
    VerifyCheck = new QCheckBox(verifyText, this);
    progress_ = std::make_unique<TJobProgress>(this);
    ProgressBar = progress_->Bar;
    ProgressLabel = progress_->Line;
    ResultLabel = progress_->Outcome;
    CancelButton = new TBitBtn(this, TBitBtnKind::bkCancel, tr("Close"));
    HelpButton = new TBitBtn(this, TBitBtnKind::bkHelp, tr("Help"));
    Announcer = new TAnnouncer(this);
    CancelButton->OnClick = [this] { reject(); };
    HelpButton->OnClick = [this] {
        SetHelpFile(ToQ(HelpFilePath(state_.BaseDir)));
        ShowHelpTopic(HelpTopic);
    };
}

TBitBtn* TJobWindow::CreateActionButton(const QString& text) {
    return new TBitBtn(this, TBitBtnKind::bkCustom, text);
}

void TJobWindow::CreateLayout(QFormLayout* form, TBitBtn* action, int minimumWidth) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(action);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ProgressBar);
    layout->addWidget(ProgressLabel);
    layout->addWidget(ResultLabel);
    layout->addLayout(buttons);
    setMinimumWidth(minimumWidth);
}

void TJobWindow::ReadPlan(std::function<void()> then) {
    afterRead_ = std::move(then);
    SizeLabel->setText(tr("counting..."));
    read_.Start(PlanFolders(state_.DirList), {.Checksums = state_.Checksums});
    UpdateControls();
}

void TJobWindow::PlanIsRead() {
    QStringList unreadable;
    for (const std::string& folder : Plan().Tree.Unreadable)
        unreadable << tr("%1 could not be read and counts as empty.").arg(ToQ(folder));
    UnreadableLabel->setText(unreadable.join(QLatin1Char('\n')));
    UnreadableLabel->setVisible(!unreadable.isEmpty());
    ShowPlan();
    UpdateControls();
    if (const std::function<void()> then = std::exchange(afterRead_, {}))
        Guarded(then);
}

void TJobWindow::StartJob(const WriteRequest& asked) {
    WriteRequest request = asked;
    request.Catalog = CatalogFolder(DataFolder(state_.BaseDir));
    if (const auto medium = FixedMediumOfKind(state_.ChosenMedium.Kind))
        request.Medium = medium->Key;
    job_ = std::make_unique<TImageJob>(Plan(), request);
    connect(job_.get(), &TImageJob::Progress, this,
            [this](int stage, double percent, qint64 secondsLeft) {
                progress_->Show(stage, percent, secondsLeft);
                AnnounceStage(stage);
            });
    connect(job_.get(), &TImageJob::Finished, this, &TJobWindow::JobFinished);
    succeeded_ = false;
    announcedStage_ = -1;
    progress_->Begin();
    // A signal cancels the job, which removes what it wrote; then it ends the program.
    signals_ = std::make_unique<CancelOnSignals>(*job_);
    job_->Start();
    UpdateControls();
}

void TJobWindow::JobFinished(bool succeeded) {
    signals_.reset(); // after a signal the program ends here
    succeeded_ = succeeded;
    progress_->End(succeeded, job_->Message());
    AnnounceOutcome();
    JobEnded();
    UpdateControls();
}

void TJobWindow::ClearOutcome() {
    if (!JobRunning())
        progress_->Clear();
}

bool TJobWindow::event(QEvent* event) {
    const bool handled = TForm::event(event);
    if (event->type() == QEvent::LayoutRequest)
        FitHeightToTexts();
    return handled;
}

void TJobWindow::FitHeightToTexts() {
    QLayout* arrangement = layout();
    if (!arrangement || !arrangement->hasHeightForWidth())
        return;
    const int needed = arrangement->totalHeightForWidth(width());
    if (needed > height())
        resize(width(), needed);
}

// A stage is told once, as it begins; its figures are on the line under the bar.
void TJobWindow::AnnounceStage(int stage) {
    if (stage == std::exchange(announcedStage_, stage))
        return;
    Announcer->Announce(StageText(stage));
}

// How the job ended, as the outcome shows it: the success, the cancel, or the failure in the
// tool's own words.
void TJobWindow::AnnounceOutcome() {
    Announcer->Announce(job_->Message());
}

void TJobWindow::SetAsking(bool asking) {
    asking_ = asking;
    UpdateControls();
}

void TJobWindow::UpdateControls() {
    const bool idle = !Busy();
    DiscNameEdit->setEnabled(idle);
    VerifyCheck->setEnabled(idle);
    CancelButton->setText(JobRunning() ? tr("Cancel") : tr("Close"));
    EnableControls(idle);
}

void TJobWindow::reject() {
    // Cancel (and Escape, and the close box) stop a job under way; the window stays.
    if (JobRunning()) {
        job_->Cancel();
        return;
    }
    TForm::reject();
}

} // namespace tolvane
