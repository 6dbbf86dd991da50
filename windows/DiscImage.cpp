#include "windows/DiscImage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "jobs/names.h"
#include "jobs/translation.h"
#include "model/figures.h"
#include "model/image_plan.h"
#include "model/list_file_name.h"
#include "model/path_list.h"
#include "model/settings.h"
#include "model/status_texts.h"
#include "platform/directories.h"
#include "platform/program_paths.h"
#include "toolkit/help.h"
#include "toolkit/message_dlg.h"
#include "toolkit/tapplication.h"
#include "windows/Burn.h"
#include "windows/DiscImageExport.h"
#include "windows/DiscImageMedium.h"
#include "windows/SplitDiscs.h"
#include "windows/WriteImage.h"

namespace tolvane {

namespace {

QString Counting() {
    return QCoreApplication::translate("tolvane::TDiscImageForm", "counting...");
}
QString NotKnown() {
    return QCoreApplication::translate("tolvane::TDiscImageForm", "not known");
}
QString CannotWrite() {
    return QCoreApplication::translate("tolvane::TDiscImageForm", "cannot write this plan");
}
QString NotWatched(const QDateTime& at) {
    return QCoreApplication::translate(
               "tolvane::TDiscImageForm",
               "Some planned folders cannot be watched: the figures were last checked at %1.")
        .arg(QLocale().toString(at.time(), QLocale::LongFormat));
}
QString NoToolCanWrite() {
    return QCoreApplication::translate("tolvane::TDiscImageForm", "no tool can write this plan");
}

QString Number(Figure n) {
    return ToQ(NumberText(n));
}

} // namespace

std::string ImageFileNameFor(const std::string& pathListName) {
    const std::size_t dot = pathListName.rfind('.');
    std::string image = pathListName.substr(0, dot) + ".ISO";
    if (image == pathListName)
        image += ".ISO";
    return image;
}

TDiscImageForm::TDiscImageForm(QWidget* owner, ProgramState& state, TImageWorker& worker)
    : TForm(owner), state_(state), worker_(worker) {
    setWindowTitle(tr("Tolvane - Disc image"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // It stays open beside the main window, whose work it follows.
    setModal(false);
    QGridLayout* lines = CreateFigureLines();
    CreateReports();
    CreateMediumPanel();
    CreateChecksumsCheck();
    CreateButtons();
    LayOut(lines);
    FollowWorker();
    connect(&exportRead_, &TPlanRead::Read, this,
            [this] { Guarded([this] { ExportPlanRead(); }); });
    resize(std::max(sizeHint().width(), 460), sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QGridLayout* TDiscImageForm::CreateFigureLines() {
    auto* grid = new QGridLayout;
    grid->setColumnStretch(0, 1);
    for (int i = 0; i < LineCount; ++i) {
        Lines[i] = new QLabel(this);
        Lines[i]->setTextFormat(Qt::PlainText);
        Lines[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Under its line, as wide as the window and in as many lines as it takes.
        Notes[i] = new QLabel(this);
        Notes[i]->setTextFormat(Qt::PlainText);
        Notes[i]->setWordWrap(true);
        Notes[i]->setContentsMargins(16, 0, 0, 0);
        Notes[i]->hide();
        grid->addWidget(Lines[i], 2 * i, 0);
        grid->addWidget(Notes[i], 2 * i + 1, 0);
    }
    return grid;
}

void TDiscImageForm::CreateReports() {
    FailureLabel = new QLabel(this);
    FailureLabel->setTextFormat(Qt::PlainText);
    FailureLabel->setWordWrap(true);
    FailureLabel->setStyleSheet(QStringLiteral("color: #d02121"));
    CheckedLabel = new QLabel(this);
    CheckedLabel->setTextFormat(Qt::PlainText);
    CheckedLabel->setWordWrap(true);
    CheckedLabel->hide();
    UnreadableLabel =
        new QLabel(tr("Planned folders that could not be read (each counts as empty) :"), this);
    UnreadableList = new QListWidget(this);
    UnreadableList->setSelectionMode(QAbstractItemView::NoSelection);
    UnreadableList->setAccessibleName(tr("Planned folders that could not be read"));
    UnreadableList->setMaximumHeight(6 * UnreadableList->fontMetrics().height() + 8);
    Gauge = new TFillGauge(this, tr("Image"));
    Gauge->setMinimumHeight(18);
}

void TDiscImageForm::CreateMediumPanel() {
    MediumPanel = new TDiscMediumPanel(this, state_);
    connect(MediumPanel, &TDiscMediumPanel::MediumChosen, this, [this] { Q_EMIT MediumChanged(); });
}

void TDiscImageForm::CreateChecksumsCheck() {
    ChecksumsCheck = new QCheckBox(tr("&Checksums on the disc"), this);
    ChecksumsCheck->setToolTip(
        tr("The disc's root holds SHA256SUMS, a checksum of every file on it, which "
           "\"sha256sum -c SHA256SUMS\" checks; the figures count it."));
    ChecksumsCheck->setChecked(state_.Checksums);
    worker_.SetOptions({.Checksums = state_.Checksums});
    connect(ChecksumsCheck, &QCheckBox::toggled, this,
            [this] { Guarded([this] { ChecksumsClick(); }); });
}

void TDiscImageForm::ChecksumsClick() {
    state_.Checksums = ChecksumsCheck->isChecked();
    // The figures here and in the main window's fill count the list from now on.
    worker_.SetOptions({.Checksums = state_.Checksums});
    WriteChecksumsChosen(state_.SettingsPath, state_.Checksums);
}

void TDiscImageForm::CreateButtons() {
    ExportButton = new TBitBtn(this, TBitBtnKind::bkCustom, tr("&Export for burning..."));
    HelpButton = new TBitBtn(this, TBitBtnKind::bkHelp, tr("Help"));
    CloseButton = new TBitBtn(this, TBitBtnKind::bkCustom, tr("Close"));
    ExportButton->OnClick = [this] { ExportClick(); };
    SplitButton = new TBitBtn(this, TBitBtnKind::bkCustom, tr("Split over &discs..."));
    SplitButton->OnClick = [this] { OpenModal<TSplitDiscsForm>(this, state_); };
    WriteImageButton = new TBitBtn(this, TBitBtnKind::bkCustom, tr("&Write image..."));
    BurnButton = new TBitBtn(this, TBitBtnKind::bkCustom, tr("&Burn..."));
    WriteImageButton->OnClick = [this] {
        OpenWriteImageWindow(this, state_, MediumPanel->VolumeId());
    };
    BurnButton->OnClick = [this] {
        if (OpenBurnWindow(this, state_, MediumPanel->VolumeId())) {
            MediumPanel->FollowChosenMedium();
            Q_EMIT MediumChanged();
        }
    };
    HelpButton->OnClick = [this] { HelpClick(); };
    CloseButton->OnClick = [this] { close(); };
    CloseButton->setDefault(true);
}

void TDiscImageForm::LayOut(QGridLayout* lines) {
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ExportButton);
    buttons->addWidget(SplitButton);
    buttons->addWidget(WriteImageButton);
    buttons->addWidget(BurnButton);
    buttons->addStretch(1);
    buttons->addWidget(HelpButton);
    buttons->addWidget(CloseButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lines);
    layout->addWidget(FailureLabel);
    layout->addWidget(CheckedLabel);
    layout->addWidget(UnreadableLabel);
    layout->addWidget(UnreadableList);
    layout->addWidget(MediumPanel);
    layout->addWidget(ChecksumsCheck);
    layout->addWidget(Gauge);
    layout->addLayout(buttons);
}

void TDiscImageForm::FollowWorker() {
    const auto show = [this] { Guarded([this] { ShowFigures(); }); };
    connect(&worker_, &TImageWorker::Changed, this, show);
    connect(this, &TDiscImageForm::MediumChanged, this, show);
    // A figure that cannot be written is reported; the window still opens.
    show();
}

void TDiscImageForm::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    // What is not watched may have changed while the window was closed.
    Guarded([this] { worker_.RecountUnwatched(); });
}

void TDiscImageForm::resizeEvent(QResizeEvent* event) {
    TForm::resizeEvent(event);
    FitHeight();
}

bool TDiscImageForm::event(QEvent* event) {
    const bool handled = TForm::event(event);
    if (event->type() == QEvent::LayoutRequest) // a reason shown, or gone
        FitHeight();
    return handled;
}

void TDiscImageForm::FitHeight() {
    QLayout* lines = layout();
    if (lines == nullptr || !lines->hasHeightForWidth())
        return;
    const int need = lines->totalHeightForWidth(width());
    setMinimumHeight(need);
    if (height() < need)
        resize(width(), need);
}

QString TDiscImageForm::LineText(Line line) const {
    return Lines[line]->text();
}

QString TDiscImageForm::NoteText(Line line) const {
    return Notes[line]->text();
}

void TDiscImageForm::ShowFigures() {
    // Following the list may report a new plan at once, which lands here again.
    if (showing_)
        return;
    showing_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{showing_};

    const std::vector<std::string> plan = PlanFolders(state_.DirList);
    worker_.Follow(plan);
    const ImageFigures* figures = worker_.Current();

    Lines[FoldersLine]->setText(tr("Folders : %1").arg(Number(static_cast<Figure>(plan.size()))));
    WriteUnreadable(figures);
    WriteImageLines(figures);
}

void TDiscImageForm::WriteUnreadable(const ImageFigures* figures) {
    UnreadableList->clear();
    if (figures)
        for (const std::string& folder : figures->Tree.Unreadable)
            UnreadableList->addItem(tr("%1 (counts as empty)").arg(ToQ(folder)));
    const bool any = UnreadableList->count() > 0;
    UnreadableLabel->setVisible(any);
    UnreadableList->setVisible(any);
}

void TDiscImageForm::WriteImageLines(const ImageFigures* figures) {
    const bool failed = figures && !figures->Failure.empty();
    const ImageSize* size = figures && !failed ? &figures->Size : nullptr;
    WriteReports(figures);
    exportable_ = false; // nothing is exported until every line below is written
    EnableImageButtons();
    for (QLabel* note : Notes) {
        note->clear();
        note->hide();
    }

    const QString pending = failed ? NotKnown() : Counting();
    WriteLine(FilesLine, tr("Files"), size ? Number(size->Files) : pending);
    // The files' data as the disk holds it now, like every line below (not the list's stored
    // total, which a hand-made list or a change since the folder was added leaves behind).
    Lines[DataSectorsLine]->setText(
        tr("Data sectors : %1").arg(size ? Number(size->DataSectors) : pending));
    WriteToolLines(size, pending);

    const LargestFigure image = size ? LargestOf(*size, &ToolImageSize::Sectors) : LargestFigure{};
    const Figure disc = state_.ChosenMedium.Capacity(state_.Settings.CdMinutes);
    WriteSectorLines(size, image, disc, pending);

    MediumPanel->ShowFill(size && image.Any, image.Value, image.Exact, disc);
    if (size)
        MediumPanel->SetImageBase(figures->Tree.Base);
    // A plan no tool can write is not worth a path list.
    exportable_ = size && image.Any;
    EnableImageButtons();
    if (size && image.Any)
        Gauge->SetFigures(image.Value, disc);
    else
        Gauge->Clear(!size ? pending : NoToolCanWrite());
}

void TDiscImageForm::WriteReports(const ImageFigures* figures) {
    const bool failed = figures && !figures->Failure.empty();
    FailureLabel->setText(
        failed ? tr("The image figures could not be computed: %1.").arg(ErrorText(figures->Failure))
               : QString());
    FailureLabel->setVisible(failed);
    const bool unwatched = figures && !failed && !worker_.Watched();
    CheckedLabel->setText(unwatched ? NotWatched(worker_.CheckedAt()) : QString());
    CheckedLabel->setVisible(unwatched);
}

void TDiscImageForm::WriteLine(Line line, const QString& caption, const QString& value) {
    Lines[line]->setText(tr("%1 : %2", "a caption and its value").arg(caption, value));
}

void TDiscImageForm::WriteToolLines(const ImageSize* size, const QString& pending) {
    for (ImageTool tool : ImageTools) {
        const Line line = tool == ImageTool::Genisoimage ? GenisoimageLine : XorrisoLine;
        const QString caption = tr("Image sectors (%1)").arg(ToQ(ImageToolName(tool)));
        QString value = pending;
        if (size) {
            const ToolImageSize& t = size->For(tool);
            if (!t.Writable) {
                value = CannotWrite();
                Notes[line]->setText(RefusalText(t));
                Notes[line]->show();
            } else {
                value = t.Exact ? Number(t.Sectors) : tr("at most %1").arg(Number(t.Sectors));
            }
        }
        WriteLine(line, caption, value);
    }
}

void TDiscImageForm::WriteSectorLines(const ImageSize* size, const LargestFigure& image,
                                      Figure disc, const QString& pending) {
    const LargestFigure fs =
        size ? LargestOf(*size, &ToolImageSize::FileSystemSectors) : LargestFigure{};
    WriteLine(FileSystemSectorsLine, tr("File system sectors"),
              !size      ? pending
              : !fs.Any  ? NoToolCanWrite()
              : fs.Exact ? Number(fs.Value)
                         : tr("at most %1").arg(Number(fs.Value)));
    WriteLine(DiscSectorsLine, tr("Disc sectors"), Number(disc));
    QString left = pending;
    if (size && !image.Any)
        left = NoToolCanWrite();
    else if (size) { // less an upper bound leaves at least what is shown
        const QString figure = Number(CheckedSub(disc, image.Value));
        left = image.Exact ? figure : tr("at least %1").arg(figure);
    }
    WriteLine(SectorsLeftLine, tr("Sectors left"), left);
}

void TDiscImageForm::EnableImageButtons() {
    // The export's button also waits for the plan it reads.
    ExportButton->setEnabled(exportable_ && !exportRead_.Running());
    WriteImageButton->setEnabled(exportable_);
    BurnButton->setEnabled(exportable_);
}

void TDiscImageForm::HelpClick() {
    SetHelpFile(ToQ(HelpFilePath(state_.BaseDir)));
    ShowHelpTopic(HelpTopic);
}

void TDiscImageForm::ExportClick() {
    const ImageFigures* figures = worker_.Current();
    if (!figures || !figures->Failure.empty() || exportRead_.Running())
        return;
    // The plan read again from the disk, whatever comes in while the dialogs are open; the
    // dialogs follow once it is read.
    exportFolders_ = figures->Folders;
    exportShown_ = figures->Size;
    exportRead_.Start(exportFolders_);
    EnableImageButtons();
}

void TDiscImageForm::ExportPlanRead() {
    EnableImageButtons();
    const ImageFigures& planned = exportRead_.Facts();
    if (!planned.Failure.empty()) {
        MessageDlg(
            tr("The image figures could not be computed: %1.").arg(ErrorText(planned.Failure)),
            TMsgDlgType::mtError, mbOK, HelpTopic);
        return;
    }
    // Figures that the disk no longer bears out are counted again for the window. The export
    // carries no checksum list (Write image and Burn make it), so figures that count one are
    // not its own.
    if (!worker_.Options().Checksums && !SameFigures(planned.Size, exportShown_))
        worker_.Recount(exportFolders_);
    ExportPlan(planned.Tree, planned.Size);
}

bool TDiscImageForm::SameFigures(const ImageSize& now, const ImageSize& shown) {
    bool same = now.Files == shown.Files;
    for (ImageTool tool : ImageTools)
        same = same && now.For(tool).Sectors == shown.For(tool).Sectors &&
               now.For(tool).Writable == shown.For(tool).Writable;
    return same;
}

void TDiscImageForm::ExportPlan(const ImageTree& tree, const ImageSize& size) {
    TPathListNameForm ask(this, DefaultPathListName);
    if (ask.ShowModal() != mrOk)
        return;
    const std::string name = ask.Name();
    if (name.empty())
        return;
    CheckTypedListFileName(name);
    const std::string dataFolder = DataFolder(state_.BaseDir);
    const std::string path = JoinPath(dataFolder, name);
    if (const QString refused = OutputRefusalText(path); !refused.isEmpty()) {
        MessageDlg(refused, TMsgDlgType::mtError, mbOK, HelpTopic);
        return;
    }
    if (ListFileExists(path) &&
        MessageDlg(tr("%1 exists already. Replace it ?").arg(ToQ(name)),
                   TMsgDlgType::mtConfirmation, mbYesNo, HelpTopic) != mrYes)
        return;
    WritePathList(path, tree);

    const std::string image = JoinPath(dataFolder, ImageFileNameFor(name));
    std::vector<std::string> commands;
    commands.reserve(ImageTools.size());
    for (ImageTool tool : ImageTools)
        commands.push_back(BurnCommandLine(tool, path, image, MediumPanel->VolumeId()));
    TBurnCommandsForm shown(this, path, image, commands, size);
    shown.ShowModal();
    MediumPanel->KeepNameWith(path); // the export stands even where the name cannot be kept
}

} // namespace tolvane
