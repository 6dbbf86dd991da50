#include "windows/WriteImage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "jobs/names.h"
#include "jobs/tool_process.h"
#include "jobs/translation.h"
#include "model/disc_name.h"
#include "model/image/tools.h"
#include "model/status_texts.h"
#include "platform/directories.h"
#include "platform/program_paths.h"
#include "toolkit/accessible_name.h"
#include "toolkit/message_dlg.h"
#include "windows/DiscImage.h"

namespace tolvane {

std::string TWriteImageForm::DefaultImagePath(const std::string& baseDir) {
    return JoinPath(DataFolder(baseDir), ImageFileNameFor(TDiscImageForm::DefaultPathListName));
}

TWriteImageForm::TWriteImageForm(QWidget* owner, ProgramState& state)
    : TJobWindow(owner, state, tr("Tolvane - Write image")) {
    CreateControls();
    auto* output = new QHBoxLayout;
    output->addWidget(OutputEdit, 1);
    output->addWidget(BrowseButton);
    auto* form = new QFormLayout;
    form->addRow(tr("&Tool :"), ToolBox);
    form->addRow(QString(), SizeLabel);
    form->addRow(QString(), RefusedLabel);
    form->addRow(QString(), UnreadableLabel);
    form->addRow(tr("&Image file :"), output);
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(output)))
        label->setBuddy(OutputEdit);
    form->addRow(tr("&Disc name :"), DiscNameEdit);
    form->addRow(QString(), VerifyCheck);
    CreateLayout(form, WriteButton, 520);
    ReadPlan();
}

void TWriteImageForm::CreateControls() {
    CreateSharedControls(tr("&Verify contents: compare every file with its source"));
    ToolBox = new QComboBox(this);
    SetAccessibleName(ToolBox, tr("Tool"));
    RefusedLabel = new QLabel(this);
    RefusedLabel->setTextFormat(Qt::PlainText);
    RefusedLabel->setWordWrap(true);
    RefusedLabel->setVisible(false);
    OutputEdit = new QLineEdit(ToQ(DefaultImagePath(state_.BaseDir)), this);
    OutputEdit->setAccessibleName(tr("Image file"));
    BrowseButton = new TBitBtn(this, TBitBtnKind::bkCustom, tr("&Browse..."));
    WriteButton = CreateActionButton(tr("&Write"));
    WriteButton->OnClick = [this] { WriteClick(); };
    BrowseButton->OnClick = [this] { BrowseClick(); };
    WriteButton->setDefault(true);
    connect(ToolBox, &QComboBox::currentIndexChanged, this, [this] {
        ClearOutcome();
        ShowTool();
    });
    ClearOutcomeOnChanges();
}

void TWriteImageForm::ClearOutcomeOnChanges() {
    // A field changed sets up the next write: the last one's outcome is no longer what shows.
    connect(OutputEdit, &QLineEdit::textChanged, this, [this] { ClearOutcome(); });
    connect(DiscNameEdit, &QLineEdit::textChanged, this, [this] { ClearOutcome(); });
    connect(VerifyCheck, &QCheckBox::toggled, this, [this] { ClearOutcome(); });
}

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
    std::vector<ImageTool> offered;
    for (ImageTool tool : ImageTools) {
        const QString name = ToQ(ImageToolName(tool));
        const ToolImageSize& size = Plan().Size.For(tool);
        if (!ToolInstalled(std::string(ImageToolName(tool))))
            refused << tr("%1 is not installed.").arg(name);
        else if (!size.Writable)
            refused << tr("%1 cannot write this plan: %2").arg(name, RefusalText(size));
        else {
            ToolBox->addItem(name, static_cast<int>(tool));
            offered.push_back(tool);
        }
    }
    // The tool chosen before where it is still offered, else the preferred one.
    const std::optional<ImageTool> preferred = PreferredWriter(offered);
    const int kept = before ? ToolBox->findData(static_cast<int>(*before)) : -1;
    const int first = preferred ? ToolBox->findData(static_cast<int>(*preferred)) : -1;
    ToolBox->setCurrentIndex(kept >= 0 ? kept : first >= 0 ? first : 0);
    DiscNameEdit->setPlaceholderText(ToQ(DefaultDiscName(Plan().Tree.Base)));
    RefusedLabel->setText(refused.join(QLatin1Char('\n')));
    RefusedLabel->setVisible(!refused.isEmpty());
    ShowTool();
}

void TWriteImageForm::ShowTool() {
    const std::optional<ImageTool> tool = ChosenTool();
    if (!Plan().Failure.empty()) {
        SizeLabel->setText(
            tr("The image figures could not be computed: %1.").arg(ErrorText(Plan().Failure)));
    } else if (!tool) {
        SizeLabel->setText(tr("No tool can write this plan."));
    } else {
        const ToolImageSize& size = Plan().Size.For(*tool);
        const QString sectors = ToQ(NumberText(size.Sectors));
        SizeLabel->setText(size.Exact ? tr("Image sectors : %1").arg(sectors)
                                      : tr("Image sectors : at most %1").arg(sectors));
    }
    UpdateControls();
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
    ClearOutcome();
    // What is written is the plan as the disk holds it now, and the figure shown is its figure.
    ReadPlan([this, output] { Write(output); });
}

void TWriteImageForm::Write(const std::string& output) {
    const std::optional<ImageTool> tool = ChosenTool();
    if (!tool || !Plan().Failure.empty())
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
    request.DiscName = DiscNameFor(FromQ(DiscNameEdit->text()), Plan().Tree.Base);
    request.Verify = VerifyCheck->isChecked();
    StartJob(request);
}

void TWriteImageForm::EnableControls(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{ToolBox, OutputEdit, BrowseButton})
        w->setEnabled(enabled);
    WriteButton->setEnabled(enabled && ChosenTool().has_value() && Plan().Failure.empty());
}

void OpenWriteImageWindow(QWidget* owner, ProgramState& state, const std::string& discName) {
    TWriteImageForm form(owner, state);
    form.DiscNameEdit->setText(ToQ(discName));
    form.ShowModal();
}

} // namespace tolvane
