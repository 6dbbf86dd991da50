#include "windows/Burn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "jobs/names.h"
#include "jobs/tool_process.h"
#include "jobs/translation.h"
#include "model/disc_name.h"
#include "model/image/tools.h"
#include "model/media.h"
#include "model/status_texts.h"
#include "toolkit/accessible_name.h"
#include "toolkit/announcer.h"

namespace tolvane {

namespace {

// What the tool that burns runs to find the drives and read the media.
const BurnerCommands& Burner() {
    return *BurningTool().Burner;
}

bool BurnerInstalled() {
    return ToolInstalled(std::string(BurningTool().Name));
}

} // namespace

TBurnForm::TBurnForm(QWidget* owner, ProgramState& state)
    : TJobWindow(owner, state, tr("Tolvane - Burn")), question_(std::make_unique<TToolProcess>()) {
    CreateControls();
    auto* drive = new QHBoxLayout;
    drive->addWidget(DriveBox, 1);
    drive->addWidget(FindButton);
    drive->addWidget(MediumButton);
    auto* form = new QFormLayout;
    form->addRow(tr("&Drive :"), drive);
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(drive)))
        label->setBuddy(DriveBox);
    form->addRow(QString(), MediumLabel);
    form->addRow(QString(), NotBurnableLabel);
    form->addRow(QString(), SizeLabel);
    form->addRow(QString(), UnreadableLabel);
    form->addRow(tr("Disc &name :"), DiscNameEdit);
    form->addRow(QString(), VerifyCheck);
    form->addRow(QString(), EjectCheck);
    CreateLayout(form, BurnButton, 560);
    MediumLabel->setText(tr("Medium : not read yet"));
    ReadPlan([this] { FindDrives(); });
}

TBurnForm::~TBurnForm() = default;

void TBurnForm::CreateControls() {
    CreateSharedControls(tr("&Verify contents: compare every file with its source"));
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
    NotBurnableLabel = new QLabel(this);
    NotBurnableLabel->setTextFormat(Qt::PlainText);
    NotBurnableLabel->setWordWrap(true);
    NotBurnableLabel->setVisible(false);
    EjectCheck = new QCheckBox(tr("&Eject the disc after the check"), this);
    BurnButton = CreateActionButton(tr("&Burn"));
    FindButton->OnClick = [this] { FindDrives(); };
    MediumButton->OnClick = [this] { ReadMedium(); };
    BurnButton->OnClick = [this] { BurnClick(); };
    // Enter reads the medium of a typed address; burning takes a click (or Alt+B) of its own.
    // After the read the focus is back in the field, so a second Enter reads again: it neither
    // burns nor closes the window.
    MediumButton->setDefault(true);
    connect(DriveBox, &QComboBox::currentTextChanged, this, [this] {
        ClearOutcome();
        medium_.reset();
        MediumLabel->setText(tr("Medium : not read yet"));
        UpdateControls();
    });
}

std::string TBurnForm::Drive() const {
    return FromQ(DriveBox->currentText().trimmed());
}

void TBurnForm::ShowPlan() {
    const ToolImageSize& size = Plan().Size.For(BurningTool().Tool);
    DiscNameEdit->setPlaceholderText(ToQ(DefaultDiscName(Plan().Tree.Base)));
    if (!Plan().Failure.empty())
        SizeLabel->setText(
            tr("The image figures could not be computed: %1.").arg(ErrorText(Plan().Failure)));
    else if (!BurnerInstalled())
        SizeLabel->setText(tr("xorriso is not installed."));
    else if (!size.Writable)
        SizeLabel->setText(tr("xorriso cannot write this plan: %1").arg(RefusalText(size)));
    else
        SizeLabel->setText(tr("The plan needs %1 sectors.").arg(ToQ(NumberText(size.Sectors))));
}

void TBurnForm::Ask(const std::vector<std::string>& argv,
                    std::function<void(int exitCode, const std::string& said)> then) {
    question_->OnFinished = [this, then = std::move(then)] {
        SetAsking(false);
        then(question_->Exited() ? question_->ExitCode() : -1, question_->Out() + question_->Err());
    };
    SetAsking(true);
    question_->Start(argv);
}

void TBurnForm::FindDrives() {
    if (Busy() || !BurnerInstalled())
        return;
    const QString typed = DriveBox->currentText();
    Ask(Burner().Devices(),
        [this, typed](int, const std::string& said) { DrivesFound(said, typed); });
}

void TBurnForm::DrivesFound(const std::string& said, const QString& typed) {
    const std::vector<DriveEntry> drives = Burner().ParseDrives(said);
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
    if (Busy() || drive.empty() || !BurnerInstalled())
        return;
    ClearOutcome();
    if (!ValidDriveAddress(drive)) {
        medium_.reset();
        MediumLabel->setText(Translated("Media", NoDriveFormat).arg(ToQ(drive)));
        AnnounceMedium();
        UpdateControls();
        return;
    }
    Ask(Burner().ReadMedium(drive), [this, drive](int exitCode, const std::string& said) {
        MediumRead(exitCode, said, drive);
    });
}

void TBurnForm::MediumRead(int exitCode, const std::string& said, const std::string& drive) {
    const MediumReport report = Burner().ParseMedium(said);
    medium_.reset();
    if (exitCode != 0 || !report.Known) {
        const std::string words = ToolComplaint(question_->Err());
        MediumLabel->setText(
            words.empty() ? tr("Medium : none found in %1").arg(ToQ(drive))
                          : tr("Medium : none found in %1 (%2)").arg(ToQ(drive), ToQ(words)));
        AnnounceMedium();
        UpdateControls();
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
    AnnounceMedium();
    UpdateControls();
}

// What "Read medium" found, as the window shows it.
void TBurnForm::AnnounceMedium() {
    Announcer->Announce(MediumLabel->text());
}

void TBurnForm::EnableControls(bool enabled) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{DriveBox, FindButton, MediumButton, EjectCheck})
        w->setEnabled(enabled);
    // Where the plan cannot be burned at all, the figure's line says why.
    const bool plan =
        Plan().Failure.empty() && Plan().Size.For(BurningTool().Tool).Writable && BurnerInstalled();
    const QString why = plan ? WhyMediumNotBurnable() : QString();
    BurnButton->setEnabled(enabled && plan && why.isEmpty());
    NotBurnableLabel->setText(why);
    NotBurnableLabel->setVisible(enabled && !why.isEmpty());
}

QString TBurnForm::WhyMediumNotBurnable() const {
    if (!medium_ || mediumDrive_ != Drive())
        return tr("Burn is possible once a blank medium with room for the plan is read.");
    const QString drive = ToQ(mediumDrive_);
    if (!medium_->Blank)
        return tr("Burn is not possible: the medium in %1 is not blank.").arg(drive);
    if (!medium_->FreeSectors)
        return tr("Burn is not possible: xorriso did not tell the free sectors of the medium in "
                  "%1.")
            .arg(drive);
    const Figure needed = Plan().Size.For(BurningTool().Tool).Sectors;
    if (*medium_->FreeSectors < needed)
        return tr("Burn is not possible: %n free sectors against %1 needed.", nullptr,
                  static_cast<int>(*medium_->FreeSectors))
            .arg(ToQ(NumberText(needed)));
    return {};
}

void TBurnForm::BurnClick() {
    if (Busy())
        return;
    ClearOutcome();
    ReadPlan([this] {
        WriteRequest request;
        request.Burn = true;
        request.Output = Drive();
        request.DiscName = DiscNameFor(FromQ(DiscNameEdit->text()), Plan().Tree.Base);
        request.Verify = VerifyCheck->isChecked();
        request.Eject = EjectCheck->isChecked();
        // The plan read now may no longer fit the medium that was read.
        if (BurnButton->isEnabled())
            StartJob(request);
    });
}

void TBurnForm::JobEnded() {
    // The medium is no longer what was read.
    medium_.reset();
    MediumLabel->setText(tr("Medium : not read yet"));
}

bool OpenBurnWindow(QWidget* owner, ProgramState& state, const std::string& discName) {
    TBurnForm form(owner, state);
    form.DiscNameEdit->setText(ToQ(discName));
    form.ShowModal();
    return form.MediumChosen();
}

} // namespace tolvane
