#include "windows/Burn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include "model/disc_name.h"
#include "model/media.h"
#include "model/status_texts.h"
#include "platform/program_paths.h"
#include "toolkit/accessible_name.h"
#include "toolkit/help.h"
#include "toolkit/names.h"
#include "toolkit/tool_process.h"
#include "toolkit/translation.h"
#include "toolkit/wait_cursor.h"
#include "windows/JobProgress.h"

namespace tolvane {

TBurnForm::TBurnForm(QWidget* owner, ProgramState& state) : TForm(owner), state_(state) {
    setWindowTitle(tr("Tolvane - Burn"));

    DriveBox = new QComboBox(this);
    DriveBox->setEditable(true);
    DriveBox->setInsertPolicy(QComboBox::NoInsert);
    SetAccessibleName(DriveBox, tr("Drive"));
    DriveBox->setToolTip(tr("A drive xorriso found, or an address such as stdio:/path/disc.iso"));
    FindButton = new TBitBtn(this, TBitBtnKind::bkCustom, tr("&Find drives"));
    MediumButton = new TBitBtn(this, TBitBtnKind::bkCustom, tr("&Read medium"));
    MediumLabel = new QLabel(this);
    MediumLabel->setTextFormat(Qt::PlainText);
    MediumLabel->setWordWrap(true);
    SizeLabel = new QLabel(this);
    SizeLabel->setTextFormat(Qt::PlainText);
    SizeLabel->setWordWrap(true);
    DiscNameEdit = NewDiscNameEdit(this);
    VerifyCheck = new QCheckBox(tr("&Verify contents: compare every file with its source"), this);
    EjectCheck = new QCheckBox(tr("&Eject the disc after the check"), this);
    progress_ = std::make_unique<TJobProgress>(this);
    ProgressBar = progress_->Bar;
    ProgressLabel = progress_->Line;
    ResultLabel = progress_->Outcome;
    BurnButton = new TBitBtn(this, TBitBtnKind::bkCustom, tr("&Burn"));
    CancelButton = new TBitBtn(this, TBitBtnKind::bkCancel, tr("Close"));
    HelpButton = new TBitBtn(this, TBitBtnKind::bkHelp, tr("Help"));
    FindButton->OnClick = [this] { FindDrives(); };
    MediumButton->OnClick = [this] { ReadMedium(); };
    BurnButton->OnClick = [this] { BurnClick(); };
    CancelButton->OnClick = [this] { reject(); };
    HelpButton->OnClick = [this] {
        SetHelpFile(ToQ(HelpFilePath(state_.BaseDir)));
        ShowHelpTopic(HelpTopic);
    };
    // Enter reads the medium of a typed address; burning takes a click of its own.
    MediumButton->setDefault(true);
    connect(DriveBox, &QComboBox::currentTextChanged, this, [this] {
        medium_.reset();
        MediumLabel->setText(tr("Medium : not read yet"));
        UpdateBurnButton();
    });

    auto* drive = new QHBoxLayout;
    drive->addWidget(DriveBox, 1);
    drive->addWidget(FindButton);
    drive->addWidget(MediumButton);
    auto* form = new QFormLayout;
    form->addRow(tr("&Drive :"), drive);
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(drive)))
        label->setBuddy(DriveBox);
    form->addRow(QString(), MediumLabel);
    form->addRow(QString(), SizeLabel);
    form->addRow(tr("Disc &name :"), DiscNameEdit);
    form->addRow(QString(), VerifyCheck);
    form->addRow(QString(), EjectCheck);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BurnButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ProgressBar);
    layout->addWidget(ProgressLabel);
    layout->addWidget(ResultLabel);
    layout->addLayout(buttons);
    setMinimumWidth(560);

    {
        const WaitCursor wait;
        plan_ = ReadPlanAgain(state_.DirList);
    }
    ShowSize();
    MediumLabel->setText(tr("Medium : not read yet"));
    FindDrives();
    SetBusy(false);
}

TBurnForm::~TBurnForm() = default;

std::string TBurnForm::Drive() const {
    return FromQ(DriveBox->currentText().trimmed());
}

void TBurnForm::ShowSize() {
    const ToolImageSize& size = plan_.Size.For(ImageTool::Xorriso);
    DiscNameEdit->setPlaceholderText(ToQ(DefaultDiscName(plan_.Tree.Base)));
    if (!ToolInstalled("xorriso"))
        SizeLabel->setText(tr("xorriso is not installed."));
    else if (!size.Writable)
        SizeLabel->setText(tr("xorriso cannot write this plan: %1").arg(RefusalText(size)));
    else
        SizeLabel->setText(tr("The plan needs %1 sectors.").arg(ToQ(NumberText(size.Sectors))));
}

void TBurnForm::FindDrives() {
    if (Busy() || !ToolInstalled("xorriso"))
        return;
    const QString typed = DriveBox->currentText();
    std::vector<DriveEntry> drives;
    {
        const WaitCursor wait;
        const ToolRun run = RunToolToEnd({"xorriso", "-devices"});
        drives = ParseDevices(run.Out + run.Err);
    }
    DriveBox->clear();
    for (const DriveEntry& d : drives) {
        DriveBox->addItem(ToQ(d.Address));
        DriveBox->setItemData(DriveBox->count() - 1, ToQ(d.Description), Qt::ToolTipRole);
    }
    if (drives.empty()) {
        DriveBox->setEditText(typed);
        ResultLabel->setText(tr("xorriso found no drive. Type a drive's address, or "
                                "stdio:FILE to burn to a file as if it were a blank disc."));
    } else {
        ResultLabel->clear();
    }
}

void TBurnForm::ReadMedium() {
    const std::string drive = Drive();
    if (Busy() || drive.empty() || !ToolInstalled("xorriso"))
        return;
    if (!ValidDriveAddress(drive)) {
        medium_.reset();
        MediumLabel->setText(Translated("Media", NoDriveFormat).arg(ToQ(drive)));
        UpdateBurnButton();
        return;
    }
    ToolRun run;
    {
        const WaitCursor wait;
        run = RunToolToEnd({"xorriso", "-outdev", drive, "-toc", "-tell_media_space"});
    }
    const MediumReport report = ParseMediumReport(run.Out + run.Err);
    medium_.reset();
    if (run.ExitCode != 0 || !report.Known) {
        const std::string words = ToolComplaint(run.Err);
        MediumLabel->setText(
            words.empty() ? tr("Medium : none found in %1").arg(ToQ(drive))
                          : tr("Medium : none found in %1 (%2)").arg(ToQ(drive), ToQ(words)));
        UpdateBurnButton();
        return;
    }
    medium_ = report;
    mediumDrive_ = drive;
    const QString type = ToQ(report.Type);
    const QString free = report.FreeSectors ? ToQ(NumberText(*report.FreeSectors)) : QString();
    MediumLabel->setText(report.Blank ? tr("Medium : %1, blank, %2 free sectors").arg(type, free)
                                      : tr("Medium : %1, not blank").arg(type));
    if (report.Blank && report.FreeSectors) {
        state_.ChosenMedium = Medium{MediumKind::Drive, *report.FreeSectors, drive};
        mediumChosen_ = true;
    }
    UpdateBurnButton();
}

void TBurnForm::UpdateBurnButton() {
    const ToolImageSize& size = plan_.Size.For(ImageTool::Xorriso);
    const bool fits = medium_ && medium_->Blank && medium_->FreeSectors &&
                      *medium_->FreeSectors >= size.Sectors && mediumDrive_ == Drive();
    BurnButton->setEnabled(!Busy() && size.Writable && fits && ToolInstalled("xorriso"));
}

void TBurnForm::BurnClick() {
    if (Busy())
        return;
    {
        const WaitCursor wait;
        plan_ = ReadPlanAgain(state_.DirList);
    }
    ShowSize();
    WriteRequest request;
    request.Burn = true;
    request.Output = Drive();
    request.DiscName = DiscNameFor(FromQ(DiscNameEdit->text()), plan_.Tree.Base);
    request.Verify = VerifyCheck->isChecked();
    request.Eject = EjectCheck->isChecked();
    job_ = std::make_unique<TImageJob>(plan_, request);
    connect(job_.get(), &TImageJob::Progress, this, &TBurnForm::JobProgress);
    connect(job_.get(), &TImageJob::Finished, this, &TBurnForm::JobFinished);
    succeeded_ = false;
    progress_->Begin();
    SetBusy(true);
    job_->Start();
}

void TBurnForm::JobProgress(int stage, double percent, qint64 secondsLeft) {
    progress_->Show(stage, percent, secondsLeft);
}

void TBurnForm::JobFinished(bool succeeded) {
    succeeded_ = succeeded;
    progress_->End(succeeded, job_->Message());
    // The medium is no longer what was read.
    medium_.reset();
    MediumLabel->setText(tr("Medium : not read yet"));
    SetBusy(false);
}

void TBurnForm::SetBusy(bool busy) {
    for (QWidget* w : std::initializer_list<QWidget*>{DriveBox, FindButton, MediumButton,
                                                      DiscNameEdit, VerifyCheck, EjectCheck})
        w->setEnabled(!busy);
    CancelButton->setText(busy ? tr("Cancel") : tr("Close"));
    UpdateBurnButton();
}

void TBurnForm::reject() {
    if (Busy()) {
        job_->Cancel();
        return;
    }
    TForm::reject();
}

bool OpenBurnWindow(QWidget* owner, ProgramState& state, const std::string& discName) {
    TBurnForm form(owner, state);
    form.DiscNameEdit->setText(ToQ(discName));
    form.ShowModal();
    return form.MediumChosen();
}

} // namespace tolvane
