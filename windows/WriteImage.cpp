#include "windows/WriteImage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include "model/disc_name.h"
#include "model/status_texts.h"
#include "platform/directories.h"
#include "platform/program_paths.h"
#include "toolkit/accessible_name.h"
#include "toolkit/help.h"
#include "toolkit/message_dlg.h"
#include "toolkit/names.h"
#include "toolkit/tool_process.h"
#include "toolkit/translation.h"
#include "toolkit/wait_cursor.h"
#include "windows/DiscImage.h"
#include "windows/JobProgress.h"

namespace tolvane {

std::string TWriteImageForm::DefaultImagePath(const std::string& baseDir) {
    return JoinPath(DataFolder(baseDir), ImageFileNameFor(TDiscImageForm::DefaultPathListName));
}

TWriteImageForm::TWriteImageForm(QWidget* owner, ProgramState& state)
    : TForm(owner), state_(state) {
    setWindowTitle(tr("Tolvane - Write image"));

    ToolBox = new QComboBox(this);
    SetAccessibleName(ToolBox, tr("Tool"));
    SizeLabel = new QLabel(this);
    SizeLabel->setTextFormat(Qt::PlainText);
    RefusedLabel = new QLabel(this);
    RefusedLabel->setTextFormat(Qt::PlainText);
    RefusedLabel->setWordWrap(true);
    OutputEdit = new QLineEdit(ToQ(DefaultImagePath(state_.BaseDir)), this);
    OutputEdit->setAccessibleName(tr("Image file"));
    BrowseButton = new TBitBtn(this, TBitBtnKind::bkCustom, tr("&Browse..."));
    DiscNameEdit = NewDiscNameEdit(this);
    VerifyCheck = new QCheckBox(tr("&Verify contents: compare every file with its source"), this);
    progress_ = std::make_unique<TJobProgress>(this);
    ProgressBar = progress_->Bar;
    ProgressLabel = progress_->Line;
    ResultLabel = progress_->Outcome;

    WriteButton = new TBitBtn(this, TBitBtnKind::bkCustom, tr("&Write"));
    CancelButton = new TBitBtn(this, TBitBtnKind::bkCancel, tr("Cancel"));
    HelpButton = new TBitBtn(this, TBitBtnKind::bkHelp, tr("Help"));
    WriteButton->OnClick = [this] { WriteClick(); };
    CancelButton->OnClick = [this] { reject(); };
    BrowseButton->OnClick = [this] { BrowseClick(); };
    HelpButton->OnClick = [this] {
        SetHelpFile(ToQ(HelpFilePath(state_.BaseDir)));
        ShowHelpTopic(HelpTopic);
    };
    WriteButton->setDefault(true);
    connect(ToolBox, &QComboBox::currentIndexChanged, this, [this] { ShowTool(); });

    auto* output = new QHBoxLayout;
    output->addWidget(OutputEdit, 1);
    output->addWidget(BrowseButton);
    auto* form = new QFormLayout;
    form->addRow(tr("&Tool :"), ToolBox);
    form->addRow(QString(), SizeLabel);
    form->addRow(QString(), RefusedLabel);
    form->addRow(tr("&Image file :"), output);
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(output)))
        label->setBuddy(OutputEdit);
    form->addRow(tr("&Disc name :"), DiscNameEdit);
    form->addRow(QString(), VerifyCheck);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(WriteButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ProgressBar);
    layout->addWidget(ProgressLabel);
    layout->addWidget(ResultLabel);
    layout->addLayout(buttons);
    setMinimumWidth(520);

    {
        const WaitCursor wait;
        plan_ = ReadPlanAgain(state_.DirList);
    }
    ShowPlan();
    SetBusy(false);
}

TWriteImageForm::~TWriteImageForm() = default;

std::optional<ImageTool> TWriteImageForm::ChosenTool() const {
    if (ToolBox->currentIndex() < 0)
        return std::nullopt;
    return static_cast<ImageTool>(ToolBox->currentData().toInt());
}

void TWriteImageForm::ShowPlan() {
    const std::optional<ImageTool> before = ChosenTool();
    const QSignalBlocker block(ToolBox);
    ToolBox->clear();
    QStringList refused;
    for (ImageTool tool : ImageTools) {
        const QString name = ToQ(ImageToolName(tool));
        const ToolImageSize& size = plan_.Size.For(tool);
        if (!ToolInstalled(std::string(ImageToolName(tool))))
            refused << tr("%1 is not installed.").arg(name);
        else if (!size.Writable)
            refused << tr("%1 cannot write this plan: %2").arg(name, RefusalText(size));
        else
            ToolBox->addItem(name, static_cast<int>(tool));
    }
    // xorriso first where both can.
    const int xorriso = ToolBox->findData(static_cast<int>(ImageTool::Xorriso));
    const int kept = before ? ToolBox->findData(static_cast<int>(*before)) : -1;
    ToolBox->setCurrentIndex(kept >= 0 ? kept : xorriso >= 0 ? xorriso : 0);
    DiscNameEdit->setPlaceholderText(ToQ(DefaultDiscName(plan_.Tree.Base)));
    RefusedLabel->setText(refused.join(QLatin1Char('\n')));
    RefusedLabel->setVisible(!refused.isEmpty());
    ShowTool();
}

void TWriteImageForm::ShowTool() {
    const std::optional<ImageTool> tool = ChosenTool();
    if (!tool) {
        SizeLabel->setText(tr("No tool can write this plan."));
    } else {
        const ToolImageSize& size = plan_.Size.For(*tool);
        const QString sectors = ToQ(NumberText(size.Sectors));
        SizeLabel->setText(size.Exact ? tr("Image sectors : %1").arg(sectors)
                                      : tr("Image sectors : at most %1").arg(sectors));
    }
    WriteButton->setEnabled(tool.has_value() && !Busy());
}

void TWriteImageForm::BrowseClick() {
    const QString chosen = QFileDialog::getSaveFileName(
        this, tr("Image file"), OutputEdit->text(), tr("Disc images (*.iso *.ISO);;All files (*)"),
        nullptr, QFileDialog::DontConfirmOverwrite);
    if (!chosen.isEmpty())
        OutputEdit->setText(chosen);
}

void TWriteImageForm::WriteClick() {
    if (Busy())
        return;
    const std::string output = FromQ(OutputEdit->text());
    if (output.empty())
        return;
    // What is written is the plan as the disk holds it now, and the figure shown is its figure.
    {
        const WaitCursor wait;
        plan_ = ReadPlanAgain(state_.DirList);
    }
    ShowPlan();
    const std::optional<ImageTool> tool = ChosenTool();
    if (!tool)
        return;
    if (const QString refused = OutputRefusalText(output); !refused.isEmpty()) {
        MessageDlg(refused, TMsgDlgType::mtError, mbOK, HelpTopic);
        return;
    }
    if (EntryExists(output) && MessageDlg(tr("%1 exists already. Replace it ?").arg(ToQ(output)),
                                          TMsgDlgType::mtConfirmation, mbYesNo, HelpTopic) != mrYes)
        return;

    WriteRequest request;
    request.Tool = *tool;
    request.Output = output;
    request.DiscName = DiscNameFor(FromQ(DiscNameEdit->text()), plan_.Tree.Base);
    request.Verify = VerifyCheck->isChecked();
    job_ = std::make_unique<TImageJob>(plan_, request);
    connect(job_.get(), &TImageJob::Progress, this, &TWriteImageForm::JobProgress);
    connect(job_.get(), &TImageJob::Finished, this, &TWriteImageForm::JobFinished);
    succeeded_ = false;
    progress_->Begin();
    SetBusy(true);
    job_->Start();
}

void TWriteImageForm::JobProgress(int stage, double percent, qint64 secondsLeft) {
    progress_->Show(stage, percent, secondsLeft);
}

void TWriteImageForm::JobFinished(bool succeeded) {
    succeeded_ = succeeded;
    progress_->End(succeeded, job_->Message());
    SetBusy(false);
}

void TWriteImageForm::SetBusy(bool busy) {
    for (QWidget* w : std::initializer_list<QWidget*>{ToolBox, OutputEdit, BrowseButton,
                                                      DiscNameEdit, VerifyCheck})
        w->setEnabled(!busy);
    WriteButton->setEnabled(!busy && ChosenTool().has_value());
    CancelButton->setText(busy ? tr("Cancel") : tr("Close"));
}

void TWriteImageForm::reject() {
    // Cancel (and Escape, and the close box) stop a write under way; the window stays.
    if (Busy()) {
        job_->Cancel();
        return;
    }
    TForm::reject();
}

void OpenWriteImageWindow(QWidget* owner, ProgramState& state, const std::string& discName) {
    TWriteImageForm form(owner, state);
    form.DiscNameEdit->setText(ToQ(discName));
    form.ShowModal();
}

} // namespace tolvane
