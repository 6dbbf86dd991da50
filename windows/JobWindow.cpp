#include "windows/JobWindow.h"

#include <QApplication>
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

namespace {

// The controls of `layout` that take the focus by Tab, as it shows them: rows from the top, each
// from the left. (Qt's own tab order is the order the controls were made in.)
void AddControlsInOrder(QLayout* layout, std::vector<QPointer<QWidget>>& controls) {
    const auto add = [&controls](QLayoutItem* item) {
        if (!item)
            return;
        if (QWidget* w = item->widget(); w && (w->focusPolicy() & Qt::TabFocus))
            controls.emplace_back(w);
        else if (item->layout())
            AddControlsInOrder(item->layout(), controls);
    };
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        for (int row = 0; row < form->rowCount(); ++row)
            for (const auto role :
                 {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
                add(form->itemAt(row, role));
        return;
    }
    for (int i = 0; i < layout->count(); ++i)
        add(layout->itemAt(i));
}

} // namespace

TJobWindow::TJobWindow(QWidget* owner, ProgramState& state, const QString& title)
    : TForm(owner), state_(state) {
    setWindowTitle(title);
    connect(&read_, &TPlanRead::Read, this, [this] { PlanIsRead(); });
    // While busy the user may move the focus from one control to another (Tab, a click): then it
    // stays where the user put it. The window losing or taking the focus moves nothing.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (busyShown_ && !enabling_ && old && now && old->window() == this &&
            now->window() == this)
            focusMoved_ = true;
    });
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
    // Tab in the order shown, not the order the controls were made in.
    AddControlsInOrder(layout, controls_);
    for (std::size_t i = 1; i < controls_.size(); ++i)
        setTabOrder(controls_[i - 1], controls_[i]);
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
    // Going busy, the control with the focus is remembered before it is disabled (and the focus
    // falls to Close). Between two stages of one command (the plan read, then the job) the focus
    // is not given back yet, and the control remembered stays the one the command began in.
    const bool wasBusy = std::exchange(busyShown_, !idle);
    if (!idle && !wasBusy && !givingBack_) {
        focusBefore_ = focusWidget();
        focusMoved_ = false;
    }
    enabling_ = true;
    DiscNameEdit->setEnabled(idle);
    VerifyCheck->setEnabled(idle);
    CancelButton->setText(JobRunning() ? tr("Cancel") : tr("Close"));
    EnableControls(idle);
    enabling_ = false;
    // Given back once the events of this moment are done, so that a command that goes on at
    // once moves no focus in between.
    if (idle && wasBusy && !givingBack_) {
        givingBack_ = true;
        QMetaObject::invokeMethod(
            this, [this] { GiveBackFocus(); }, Qt::QueuedConnection);
    }
}

void TJobWindow::GiveBackFocus() {
    givingBack_ = false;
    if (Busy() || std::exchange(focusMoved_, false))
        return;
    const auto takes = [](const QWidget* w) { return w && w->isEnabled() && w->isVisible(); };
    QWidget* to = takes(focusBefore_) ? focusBefore_.data() : nullptr;
    for (std::size_t i = 0; !to && i < controls_.size(); ++i)
        if (takes(controls_[i]))
            to = controls_[i];
    if (to && to != focusWidget())
        to->setFocus(Qt::OtherFocusReason);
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
