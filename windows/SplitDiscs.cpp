#include "windows/SplitDiscs.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

#include "jobs/names.h"
#include "jobs/translation.h"
#include "model/list_file_name.h"
#include "model/media.h"
#include "model/status_texts.h"
#include "platform/directories.h"
#include "platform/program_paths.h"
#include "toolkit/help.h"
#include "toolkit/tapplication.h"
#include "windows/ListFileDialog.h"

namespace tolvane {

namespace {

QString Number(Figure n) {
    return ToQ(NumberText(n));
}

QLabel* PlainLabel(QWidget* parent, const QString& text = {}) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QListWidget* FixedList(QWidget* parent, const QString& name, int rows) {
    auto* list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setAccessibleName(name);
    list->setMaximumHeight(rows * list->fontMetrics().height() + 8);
    return list;
}

} // namespace

TSplitDiscsForm::TSplitDiscsForm(QWidget* owner, ProgramState& state,
                                 std::chrono::milliseconds budget)
    : TForm(owner), state_(state), budget_(budget), plan_(state.DirList) {
    setWindowTitle(tr("Tolvane - Split over discs"));
    CreateFigureControls();
    CreateNameAndButtons();
    CreateLayout();
    connect(DiscsView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ShowDiscFolders(); });
    connect(&job_, &TBackgroundJob::Done, this, [this](const std::string& failure) {
        split_ = std::move(*splitting_);
        ShowSplit();
        // A failure (an overflow) is reported; the window stays, with no discs.
        if (!failure.empty())
            ReportException(std::runtime_error(failure));
    });
    StartSplit();
    resize(std::max(sizeHint().width(), 520), sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TSplitDiscsForm::CreateFigureControls() {
    MediumLabel = PlainLabel(this);
    DiscsView = new TListView(this);
    DiscsView->setAccessibleName(tr("Discs"));
    DiscsView->AddColumn(tr("Disc"), 60);
    DiscsView->AddColumn(tr("Folders"), 80, Qt::AlignRight);
    DiscsView->AddColumn(tr("Image sectors"), 120, Qt::AlignRight);
    DiscsView->AddColumn(tr("Sectors left"), 120, Qt::AlignRight);
    DiscsView->SetLastColumnFills(true);
    BoundLabel = PlainLabel(this);
    SearchLabel = PlainLabel(this);
    FoldersLabel = PlainLabel(this, tr("Folders on the disc selected :"));
    FoldersList = FixedList(this, tr("Folders on the disc selected"), 6);
    LeftOutLabel = PlainLabel(this, tr("Left out, as no disc of this medium can hold them :"));
    LeftOutList = FixedList(this, tr("Folders left out"), 4);
    UnreadableLabel =
        PlainLabel(this, tr("Planned folders that could not be read (each counts as empty) :"));
    UnreadableList = FixedList(this, tr("Planned folders that could not be read"), 4);
}

void TSplitDiscsForm::CreateNameAndButtons() {
    NameLabel = PlainLabel(this, tr("Name of the lists in the DATA folder (NAME-1.TVL ...) :"));
    NameEdit = new TUpperCaseEdit(this);
    NameEdit->setText(QString::fromLatin1(DefaultName));
    NameEdit->setAccessibleName(tr("Name of the lists"));
    NameLabel->setBuddy(NameEdit);
    SaveButton = new TBitBtn(this, TBitBtnKind::bkCustom, tr("&Save lists"));
    HelpButton = new TBitBtn(this, TBitBtnKind::bkHelp, tr("Help"));
    CloseButton = new TBitBtn(this, TBitBtnKind::bkCustom, tr("Close"));
    SaveButton->OnClick = [this] { SaveClick(); };
    HelpButton->OnClick = [this] { HelpClick(); };
    CloseButton->OnClick = [this] { SetModalResult(mrOk); };
    CloseButton->setDefault(true);
}

void TSplitDiscsForm::CreateLayout() {
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(NameEdit, 1);
    nameRow->addWidget(SaveButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(HelpButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*>{
             MediumLabel, DiscsView, BoundLabel, SearchLabel, FoldersLabel, FoldersList,
             LeftOutLabel, LeftOutList, UnreadableLabel, UnreadableList, NameLabel})
        layout->addWidget(w, w == DiscsView ? 1 : 0);
    layout->addLayout(nameRow);
    layout->addLayout(buttons);
}

void TSplitDiscsForm::StartSplit() {
    auto splitting = std::make_shared<DiscSplit>();
    const Figure capacity = state_.ChosenMedium.Capacity(state_.Settings.CdMinutes);
    splitting->Capacity = capacity;
    splitting_ = splitting;
    split_ = *splitting;
    job_.Start([splitting, capacity, budget = budget_, checksums = state_.Checksums,
                folders = PlanFolders(plan_)](const Interruption& interrupted) {
        PlanScanCache cache;
        // A window that closes gives the search up.
        *splitting = SplitOverDiscs(folders, cache, capacity, checksums, budget, interrupted);
        return !interrupted();
    });
    ShowSplit(); // nothing split yet: the discs are counting
}

void TSplitDiscsForm::ShowSplit() {
    const Medium& medium = state_.ChosenMedium;
    QString name;
    switch (medium.Kind) {
    case MediumKind::SettingsCd:
        name = tr("CD of %1 minutes").arg(Number(state_.Settings.CdMinutes));
        break;
    case MediumKind::Drive:
        name = tr("the disc in %1").arg(ToQ(medium.DriveName));
        break;
    default:
        for (const MediumInfo& m : FixedMedia)
            if (m.Kind == medium.Kind)
                name = Translated("Media", m.Caption);
        break;
    }
    MediumLabel->setText(tr("Medium : %1, %2 sectors a disc").arg(name, Number(split_.Capacity)));

    std::vector<TListRow> rows;
    for (std::size_t k = 0; k < split_.Discs.size(); ++k) {
        const SplitDisc& disc = split_.Discs[k];
        rows.push_back({Number(static_cast<Figure>(k + 1)),
                        {Number(static_cast<Figure>(disc.Folders.size())), Number(disc.Sectors),
                         Number(split_.Capacity - disc.Sectors)}});
    }
    DiscsView->Clear();
    DiscsView->AddRows(std::move(rows));
    BoundLabel->setText(Splitting()            ? tr("counting...")
                        : split_.Discs.empty() ? tr("No folder to put on a disc.")
                                               : BoundText());
    SearchLabel->setText(Splitting() || split_.Discs.empty() ? QString() : SearchText());
    SearchLabel->setVisible(!SearchLabel->text().isEmpty());

    LeftOutList->clear();
    for (const LeftOutFolder& out : split_.LeftOut)
        LeftOutList->addItem(
            out.Reason.empty()
                ? tr("%1 (%2 sectors)").arg(ToQ(out.Folder), Number(out.Sectors))
                : tr("%1 (%2)").arg(ToQ(out.Folder), RefusalText(out.Reason, out.Subject)));
    LeftOutLabel->setVisible(LeftOutList->count() > 0);
    LeftOutList->setVisible(LeftOutList->count() > 0);
    UnreadableList->clear();
    for (const std::string& folder : split_.Unreadable)
        UnreadableList->addItem(ToQ(folder));
    UnreadableLabel->setVisible(UnreadableList->count() > 0);
    UnreadableList->setVisible(UnreadableList->count() > 0);

    SaveButton->setEnabled(!split_.Discs.empty());
    NameEdit->setEnabled(!split_.Discs.empty());
    if (!split_.Discs.empty())
        DiscsView->SetSelected(0);
    ShowDiscFolders();
}

QString TSplitDiscsForm::BoundText() const {
    // Two counts, each with its own plural form: the discs, and the bound.
    const QString discs = tr("%n discs", nullptr, static_cast<int>(split_.Discs.size()));
    return tr("%1; at least %n are needed: the image of every folder placed, %2 sectors, over "
              "%3 sectors a disc.",
              nullptr, static_cast<int>(split_.TotalBound))
        .arg(discs, Number(split_.TotalSectors), Number(split_.Capacity));
}

QString TSplitDiscsForm::SearchText() const {
    if (split_.Proven)
        return tr("The fewest possible: no split over fewer discs holds every folder placed.");
    return tr("The search for a split over fewer discs stopped at its time limit; at least %n "
              "are needed.",
              nullptr, static_cast<int>(split_.LowerBound));
}

void TSplitDiscsForm::ShowDiscFolders() {
    FoldersList->clear();
    const int selected = DiscsView->Selected();
    if (selected < 0 || selected >= static_cast<int>(split_.Discs.size()))
        return;
    for (const std::string& folder : split_.Discs[static_cast<std::size_t>(selected)].Folders)
        FoldersList->addItem(ToQ(folder));
}

void TSplitDiscsForm::SaveClick() {
    const std::string name = FromQ(NameEdit->text());
    if (name.empty() || split_.Discs.empty())
        return;
    CheckTypedListFileName(name);
    const std::string dataFolder = DataFolder(state_.BaseDir);
    const std::string base = JoinPath(dataFolder, name);
    for (std::size_t k = 1; k <= split_.Discs.size(); ++k) {
        const std::string path = DiscListPath(base, k);
        if (ListFileExists(path)) {
            if (MessageDlg(tr("%1 exists already. Replace it and the other lists of this split ?")
                               .arg(ToQ(path.substr(dataFolder.size() + 1))),
                           TMsgDlgType::mtConfirmation, mbYesNo, HelpTopic) != mrYes)
                return;
            break;
        }
    }
    const std::vector<std::string> written = WriteDiscLists(base, split_);
    // Lists of an earlier split over more discs would be taken with these by NAME-*.TVL.
    const std::vector<std::string> older = OlderDiscLists(base, written.size());
    if (!older.empty()) {
        QStringList names;
        for (const std::string& path : older)
            names << ToQ(path.substr(dataFolder.size() + 1));
        if (MessageDlg(tr("An earlier split under this name had more discs. Left from it in the "
                          "DATA folder: %1. Remove what is left of the earlier split ?")
                           .arg(names.join(QStringLiteral(", "))),
                       TMsgDlgType::mtConfirmation, mbYesNo, HelpTopic) == mrYes)
            RemoveDiscLists(older);
    }
    const QString first = ToQ(written.front().substr(dataFolder.size() + 1));
    const QString last = ToQ(written.back().substr(dataFolder.size() + 1));
    MessageDlg(written.size() == 1
                   ? tr("One list written in the DATA folder, %1; it loads as any list.").arg(first)
                   : tr("%n lists written in the DATA folder, %1 to %2; each loads as any list.",
                        nullptr, static_cast<int>(written.size()))
                         .arg(first, last),
               TMsgDlgType::mtInformation, mbOK, HelpTopic);
}

void TSplitDiscsForm::HelpClick() {
    SetHelpFile(ToQ(HelpFilePath(state_.BaseDir)));
    ShowHelpTopic(HelpTopic);
}

} // namespace tolvane
