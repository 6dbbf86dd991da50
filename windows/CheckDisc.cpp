#include "windows/CheckDisc.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "jobs/names.h"
#include "model/catalog.h"
#include "platform/program_paths.h"
#include "toolkit/accessible_name.h"
#include "toolkit/announcer.h"
#include "toolkit/help.h"
#include "toolkit/progress_bar.h"

namespace tolvane {

namespace {

QLabel* PlainLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The optical drives the system has: /dev/sr0, /dev/sr1, ...
QStringList OpticalDrives() {
    QStringList drives;
    for (const QString& name :
         QDir(QStringLiteral("/dev")).entryList({QStringLiteral("sr*")}, QDir::System))
        drives << QStringLiteral("/dev/") + name;
    return drives;
}

} // namespace

TCheckDiscForm::TCheckDiscForm(QWidget* owner, ProgramState& state) : TForm(owner), state_(state) {
    setWindowTitle(tr("Tolvane - Check disc"));
    CreateControls();
    CreateLayout();
    connect(&job_, &TCheckDiscJob::Progress, this,
            [this](double percent) { ProgressBar->setValue(static_cast<int>(percent)); });
    connect(&job_, &TCheckDiscJob::Finished, this, [this] { CheckEnded(); });
    EnableControls();
    resize(std::max(sizeHint().width(), 560), std::max(sizeHint().height(), 420));
}

void TCheckDiscForm::CreateControls() {
    SourceBox = new QComboBox(this);
    SourceBox->setEditable(true);
    SourceBox->setInsertPolicy(QComboBox::NoInsert);
    SourceBox->addItems(OpticalDrives());
    SetAccessibleName(SourceBox, tr("Disc to check"));
    SourceBox->setToolTip(tr("A drive such as /dev/sr0, an image file, or stdio:/path/disc.iso"));
    BrowseButton = new TBitBtn(this, TBitBtnKind::bkCustom, tr("&Image file..."));
    CheckButton = new TBitBtn(this, TBitBtnKind::bkCustom, tr("&Check"));
    CancelButton = new TBitBtn(this, TBitBtnKind::bkCustom, tr("C&ancel check"));
    ProgressBar = new TProgressBar(this);
    ProgressBar->setRange(0, 100);
    ReportView = new TListView(this);
    ReportView->setAccessibleName(tr("Files checked"));
    ReportView->AddColumn(tr("File"), 380);
    ReportView->AddColumn(tr("Result"), 100);
    ReportView->SetLastColumnFills(true);
    NotesLabel = PlainLabel(this);
    CountsLabel = PlainLabel(this);
    Announcer = new TAnnouncer(this);
    HelpButton = new TBitBtn(this, TBitBtnKind::bkHelp, tr("Help"));
    CloseButton = new TBitBtn(this, TBitBtnKind::bkCustom, tr("Close"));
    BrowseButton->OnClick = [this] { BrowseClick(); };
    CheckButton->OnClick = [this] { CheckClick(); };
    CancelButton->OnClick = [this] { CancelClick(); };
    HelpButton->OnClick = [this] { HelpClick(); };
    CloseButton->OnClick = [this] { SetModalResult(mrOk); };
    CheckButton->setDefault(true);
    connect(SourceBox, &QComboBox::currentTextChanged, this, [this] { EnableControls(); });
}

void TCheckDiscForm::CreateLayout() {
    auto* source = new QHBoxLayout;
    source->addWidget(SourceBox, 1);
    source->addWidget(BrowseButton);
    source->addWidget(CheckButton);
    auto* form = new QFormLayout;
    form->addRow(tr("&Disc :"), source);
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(source)))
        label->setBuddy(SourceBox);
    auto* progress = new QHBoxLayout;
    progress->addWidget(ProgressBar, 1);
    progress->addWidget(CancelButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(HelpButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(progress);
    layout->addWidget(ReportView, 1);
    layout->addWidget(NotesLabel);
    layout->addWidget(CountsLabel);
    layout->addLayout(buttons);
}

void TCheckDiscForm::EnableControls() {
    const bool checking = job_.Running();
    SourceBox->setEnabled(!checking);
    BrowseButton->setEnabled(!checking);
    CheckButton->setEnabled(!checking && !SourceBox->currentText().trimmed().isEmpty());
    CancelButton->setEnabled(checking);
}

void TCheckDiscForm::BrowseClick() {
    const QString file =
        QFileDialog::getOpenFileName(this, tr("Image file to check"), ToQ(state_.BaseDir));
    if (!file.isEmpty())
        SourceBox->setEditText(file);
}

void TCheckDiscForm::CheckClick() {
    if (job_.Running() || SourceBox->currentText().trimmed().isEmpty())
        return;
    ReportView->Clear();
    NotesLabel->clear();
    CountsLabel->setText(tr("Checking..."));
    ProgressBar->setValue(0);
    job_.Start(FromQ(SourceBox->currentText().trimmed()),
               CatalogFolder(DataFolder(state_.BaseDir)));
    EnableControls();
    CancelButton->setFocus();
    Announcer->Announce(tr("Checking..."));
}

void TCheckDiscForm::CancelClick() {
    job_.Cancel();
}

void TCheckDiscForm::CheckEnded() {
    if (const std::optional<DiscCheck>& check = job_.Check()) {
        std::vector<TListRow> rows;
        rows.reserve(check->Files.size());
        for (const CheckedFile& file : check->Files)
            rows.emplace_back(ToQ(file.Path),
                              QStringList{TCheckDiscJob::VerdictText(file.Verdict)});
        ReportView->AddRows(std::move(rows));
        NotesLabel->setText(TCheckDiscJob::Notes(*check).join(QLatin1Char('\n')));
        CountsLabel->setText(check->Source == ChecksumSource::None
                                 ? job_.EndingText()
                                 : TCheckDiscJob::CountsText(*check));
    } else {
        CountsLabel->setText(job_.EndingText());
    }
    if (job_.Check() && job_.Check()->Passed())
        ProgressBar->setValue(100);
    EnableControls();
    CheckButton->setFocus();
    Announcer->Announce(job_.EndingText());
}

void TCheckDiscForm::HelpClick() {
    SetHelpFile(ToQ(HelpFilePath(state_.BaseDir)));
    ShowHelpTopic(HelpTopic);
}

} // namespace tolvane
