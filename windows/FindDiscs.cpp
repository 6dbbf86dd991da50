#include "windows/FindDiscs.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "jobs/names.h"
#include "model/catalog.h"
#include "platform/program_paths.h"
#include "toolkit/announcer.h"
#include "toolkit/help.h"
#include "toolkit/tapplication.h"

namespace tolvane {

// What one search found, made into rows on the job's thread.
struct TFindDiscsForm::Found {
    QString Text;
    std::size_t Count = 0;
    std::vector<TListRow> Rows;
};

namespace {

QLabel* PlainLabel(QWidget* parent, const QString& text = {}) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

TListRow MatchRow(CatalogMatch&& match) {
    TListRow row;
    row.Caption = std::move(match.Disc);
    row.SubItems = {ToQ(match.Date), ToQ(match.Path)};
    row.Figures[0] = static_cast<std::int64_t>(std::min<std::uint64_t>(match.Size, INT64_MAX));
    row.FigureCount = 1;
    return row;
}

} // namespace

TFindDiscsForm::TFindDiscsForm(QWidget* owner, const ProgramState& state)
    : TForm(owner), baseDir_(state.BaseDir) {
    setWindowTitle(tr("Tolvane - Find on discs"));
    CreateControls();
    CreateLayout();

    typingPause_ = new QTimer(this);
    typingPause_->setSingleShot(true);
    typingPause_->setInterval(TypingPauseMilliseconds);
    connect(typingPause_, &QTimer::timeout, this, [this] { Guarded([this] { StartSearch(); }); });
    connect(FindEdit, &QLineEdit::textChanged, this, [this] { typingPause_->start(); });
    connect(&readJob_, &TBackgroundJob::Done, this, [this](const std::string& failure) {
        CatalogRead();
        if (!failure.empty())
            ReportException(std::runtime_error(failure));
    });
    connect(&searchJob_, &TBackgroundJob::Done, this, [this](const std::string& failure) {
        if (!failure.empty()) {
            ReportException(std::runtime_error(failure));
            return;
        }
        // A search for an earlier text is of no more use: the newer one follows.
        if (searching_->Text == FindEdit->text() && !typingPause_->isActive())
            ShowFound(std::move(*searching_));
    });

    auto reading = std::make_shared<CatalogTexts>();
    reading_ = reading;
    readJob_.Start([reading, folder = CatalogFolder(DataFolder(baseDir_))](const Interruption&) {
        *reading = ReadCatalogTexts(folder);
        return true;
    });
    CountLabel->setText(tr("Reading the catalog..."));

    resize(std::max(sizeHint().width(), 720), std::max(sizeHint().height(), 420));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TFindDiscsForm::~TFindDiscsForm() = default;

void TFindDiscsForm::CreateControls() {
    FindLabel = PlainLabel(this, tr("&Find files whose path holds :"));
    FindEdit = new QLineEdit(this);
    FindEdit->setAccessibleName(tr("Text to find"));
    FindLabel->setBuddy(FindEdit);
    MatchesView = new TListView(this);
    MatchesView->setAccessibleName(tr("Files found"));
    MatchesView->AddColumn(tr("Disc"), 120);
    MatchesView->AddColumn(tr("Date"), 170);
    MatchesView->AddColumn(tr("Path"), 320);
    MatchesView->AddColumn(tr("Size"), 90, Qt::AlignRight);
    CountLabel = PlainLabel(this);
    UnreadableLabel = PlainLabel(this);
    UnreadableLabel->setVisible(false);
    Announcer = new TAnnouncer(this);
    HelpButton = new TBitBtn(this, TBitBtnKind::bkHelp, tr("Help"));
    CloseButton = new TBitBtn(this, TBitBtnKind::bkCustom, tr("Close"));
    HelpButton->OnClick = [this] { HelpClick(); };
    CloseButton->OnClick = [this] { SetModalResult(mrOk); };
    // Enter in the field goes on to the files found, so no button is a default one: Escape
    // closes the window.
    for (TBitBtn* button : {HelpButton, CloseButton})
        button->setAutoDefault(false);
    connect(FindEdit, &QLineEdit::returnPressed, this, [this] {
        if (MatchesView->Count() == 0)
            return;
        MatchesView->setFocus();
        if (MatchesView->Selected() < 0)
            MatchesView->SetSelected(0);
    });
}

void TFindDiscsForm::CreateLayout() {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(HelpButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FindLabel);
    layout->addWidget(FindEdit);
    layout->addWidget(MatchesView, 1);
    layout->addWidget(CountLabel);
    layout->addWidget(UnreadableLabel);
    layout->addWidget(Announcer);
    layout->addLayout(buttons);
}

bool TFindDiscsForm::Busy() const {
    return readJob_.Running() || searchJob_.Running() || typingPause_->isActive() ||
           (catalog_ && shownText_ != FindEdit->text());
}

void TFindDiscsForm::CatalogRead() {
    catalog_ = std::move(reading_);
    QStringList unreadable;
    for (const std::string& file : catalog_->Unreadable)
        unreadable << ToQ(file);
    UnreadableLabel->setText(
        tr("Records of the catalog that could not be read, and are skipped: %1")
            .arg(unreadable.join(QStringLiteral(", "))));
    UnreadableLabel->setVisible(!unreadable.isEmpty());
    StartSearch();
}

void TFindDiscsForm::StartSearch() {
    if (!catalog_)
        return; // the search starts once the catalog is read
    const QString text = FindEdit->text();
    if (text.isEmpty()) {
        ShowFound(Found{});
        return;
    }
    auto searching = std::make_shared<Found>();
    searching->Text = text;
    searching_ = searching;
    searchJob_.Start([searching, catalog = catalog_](const Interruption& interrupted) {
        std::optional<CatalogFinding> finding =
            FindInCatalogTexts(*catalog, CatalogQuery(searching->Text), MostRows, interrupted);
        if (!finding)
            return false;
        searching->Count = finding->Count;
        searching->Rows.reserve(finding->Matches.size());
        for (CatalogMatch& match : finding->Matches)
            searching->Rows.push_back(MatchRow(std::move(match)));
        return true;
    });
}

void TFindDiscsForm::ShowFound(Found found) {
    shownText_ = found.Text;
    MatchesView->Clear();
    const std::size_t shown = found.Rows.size();
    MatchesView->AddRows(std::move(found.Rows));
    const int count = static_cast<int>(std::min<std::size_t>(found.Count, INT_MAX));
    if (found.Text.isEmpty())
        CountLabel->setText(
            catalog_->Records.empty()
                ? tr("The catalog holds no disc yet: a disc is entered there once its write "
                     "or burn has been checked.")
                : tr("%n discs in the catalog. Type a part of a file's path to find the discs "
                     "that hold it.",
                     nullptr, static_cast<int>(catalog_->Records.size())));
    else if (found.Count == 0)
        CountLabel->setText(tr("No file in the catalog holds this in its path."));
    else if (found.Count > shown)
        CountLabel->setText(tr("%n files found; the first %1 are shown.", nullptr, count)
                                .arg(QLocale().toString(static_cast<qulonglong>(MostRows))));
    else
        CountLabel->setText(tr("%n files found.", nullptr, count));
    if (!found.Text.isEmpty())
        Announcer->Announce(CountLabel->text());
}

void TFindDiscsForm::HelpClick() {
    SetHelpFile(ToQ(HelpFilePath(baseDir_)));
    ShowHelpTopic(HelpTopic);
}

} // namespace tolvane
