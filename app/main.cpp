#include "app/main.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "jobs/names.h"
#include "jobs/translation.h"
#include "model/folder_scan.h"
#include "model/image_plan.h"
#include "model/list_file.h"
#include "model/status_texts.h"
#include "platform/directories.h"
#include "platform/folder_paths.h"
#include "platform/program_paths.h"
#include "toolkit/frame_watch.h"
#include "toolkit/help.h"
#include "toolkit/message_dlg.h"
#include "toolkit/tapplication.h"
#include "toolkit/text_fit.h"
#include "toolkit/tform.h"
#include "toolkit/wait_cursor.h"
#include "toolkit/window_keys.h"
#include "windows/CheckDisc.h"
#include "windows/DiscImage.h"
#include "windows/FindDiscs.h"
#include "windows/Unit5.h"

namespace tolvane {

namespace {

struct ButtonSpec {
    TSpeedButton* TForm1::*Button;
    int Left;
    const char* Hint;
    const char* Picture;
    const char* Fallback;
    QKeyCombination Key; // the window's key for the button; Key_unknown: none of its own
};

// Runs `then` once, as soon as the first paint of `window` has been sent to the display.
class FirstPaintWatch final : public QObject {
public:
    FirstPaintWatch(QWidget* window, std::function<void()> then)
        : QObject(window), then_(std::move(then)) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued: the paint is sent to the display when this event has been handled.
            QTimer::singleShot(0, watched, std::move(then_));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> then_;
};

void AfterFirstPaint(QWidget* window, std::function<void()> then) {
    new FirstPaintWatch(window, std::move(then));
}

} // namespace

TForm1::TForm1(ProgramState& state, QWidget* parent) : QMainWindow(parent), State(state) {
    CreateMenus();
    auto* client = new QWidget(this);
    setCentralWidget(client);
    // The program's folder for its lists and images, made before the folder box lists the
    // folder it starts in, so that a new DATA shows among the sub-folders from the first frame
    // (exists already, read-only, ...: no matter).
    CreateDirectory(DataFolder(CurrentDirectory()));
    DirectoryListBox1 = new TDirectoryListBox(client);
    DirectoryListBox1->setGeometry(FolderBoxLeft, FolderBoxTop, FolderBoxWidth, 297);
    CreateStatusBar();
    CreateFileList(client);
    Timer1 = new TTimer(this);
    CreateToolButtons(client);
    CreateImageFill();
    ConnectHandlers();
    // The icon is for the desktop's task list, not for the window's first frame: it is read,
    // converted and sent to the display right after that frame.
    AfterFirstPaint(this, [this] {
        setWindowIcon(QIcon::fromTheme(QStringLiteral("org.tolvane.Tolvane"),
                                       QIcon(QStringLiteral(":/icons/tolvane.png"))));
    });

    // The creation handler's failures go to the general error report; the window is still
    // created and shown.
    Guarded([this] { FormCreate(); });
    created_ = true;
    FormResize();
}

void TForm1::CreateMenus() {
    MainMenu1 = new TMainMenu(this);
    setMenuBar(MainMenu1);
    Quit1 = MainMenu1->Add(tr("&Quit"));
    Quit1->SetShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q)); // on every desktop, as the help says
    Drive1 = MainMenu1->Add(tr("&Drive"));
    Settings1 = MainMenu1->Add(tr("&Settings"));
    About1 = MainMenu1->Add(tr("&About"));
    Help1 = MainMenu1->Add(tr("&Help"));
    List = MainMenu1->Add(tr("&List"));
    List->SetShortcut(QKeySequence(Qt::Key_F5));
    DiscImageMenu = MainMenu1->Add(tr("&Image"));
    DiscImageMenu->SetShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    // Add's own key, Insert, is a screen reader's modifier key: the entry gives it another.
    AddMenu = MainMenu1->Add(tr("Add &to list"));
    AddMenu->SetShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // The discs written and burned: checking one, finding a file on them.
    ArchiveMenu = MainMenu1->AddMenu(tr("Ar&chive"));
    CheckDiscMenu = ArchiveMenu->Add(tr("&Check disc..."));
    CheckDiscMenu->SetShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    FindOnDiscs1 = ArchiveMenu->Add(tr("&Find on discs..."));
    FindOnDiscs1->SetShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
}

void TForm1::CreateStatusBar() {
    StatusBar1 = new TStatusBar(this, {{180, Translated("StatusTexts", MainPanelDesignTexts[0])},
                                       {230, Translated("StatusTexts", MainPanelDesignTexts[1])},
                                       {230, Translated("StatusTexts", MainPanelDesignTexts[2])},
                                       {150, Translated("StatusTexts", MainPanelDesignTexts[3])}});
    setStatusBar(StatusBar1);
    // Every command that changes the list rewrites the list total or the sectors left (also the
    // follow timer while the chosen-directories window is open): the disc image figures follow
    // those writes, and a new total is told to a screen reader.
    ImageWorker = new TImageWorker(this);
    Announcer = new TAnnouncer(this);
    FillAnnouncer = new TAnnouncer(this);
    StatusBar1->OnPanelText = [this](int panel) {
        if (panel == 0 || panel == 2)
            FollowList();
        if (panel == 0)
            AnnounceTotal();
    };
}

void TForm1::CreateFileList(QWidget* client) {
    ListView1 = new TListView(client);
    ListView1->setGeometry(ListLeft, ListTop, 381, 297);
    ListView1->AddColumn(tr("File"), 150);
    ListView1->AddColumn(tr("Size"), 100, Qt::AlignRight);
    ListView1->AddColumn(tr("Sectors on CD"), 100, Qt::AlignRight);
    ListView1->SetSortByCaption(true);
    ListView1->setAccessibleName(tr("Files in the folder on show"));
}

void TForm1::CreateToolButtons(QWidget* client) {
    SpeedButton1 = SpeedButton2 = SpeedButton3 = SpeedButton4 = SpeedButton5 = nullptr;
    SpeedButton6 = SpeedButton7 = SpeedButton8 = SpeedButton9 = nullptr;
    SpeedButton10 = SpeedButton11 = nullptr;
    // The keys press the buttons, so a key does exactly what a click does. Update, Quit and Disc
    // image have theirs on the menu entries List (F5), Quit (Ctrl+Q) and Image (Ctrl+I).
    static const ButtonSpec buttons[] = {
        {&TForm1::SpeedButton1, 8, QT_TR_NOOP("Add directory to list"), "add", "+", Qt::Key_Insert},
        {&TForm1::SpeedButton2, 40, QT_TR_NOOP("View directorylist"), "view", "L",
         Qt::CTRL | Qt::Key_L},
        {&TForm1::SpeedButton10, 88, QT_TR_NOOP("Empty directorylist"), "empty", "E",
         Qt::CTRL | Qt::Key_Delete},
        {&TForm1::SpeedButton11, 136, QT_TR_NOOP("Update filedisplay"), "update", "U",
         Qt::Key_unknown},
        {&TForm1::SpeedButton3, 184, QT_TR_NOOP("Load directorylist"), "load", "O",
         Qt::CTRL | Qt::Key_O},
        {&TForm1::SpeedButton4, 216, QT_TR_NOOP("Save directorylist"), "save", "S",
         Qt::CTRL | Qt::Key_S},
        {&TForm1::SpeedButton5, 264, QT_TR_NOOP("Change drive"), "drive", "D",
         Qt::CTRL | Qt::Key_D},
        {&TForm1::SpeedButton6, 312, QT_TR_NOOP("Settings"), "settings", "*", Qt::Key_unknown},
        {&TForm1::SpeedButton7, 360, QT_TR_NOOP("Quit program"), "quit", "Q", Qt::Key_unknown},
        {&TForm1::SpeedButton9, 392, QT_TR_NOOP("About"), "about", "i", Qt::Key_unknown},
        {&TForm1::SpeedButton8, 424, QT_TR_NOOP("Help"), "help", "?", Qt::Key_F1},
        {&TForm1::DiscImageButton, 472, QT_TR_NOOP("Disc image"), "image", "I", Qt::Key_unknown},
    };
    for (const ButtonSpec& b : buttons) {
        auto* button = new TSpeedButton(client);
        button->SetPosition(b.Left, 3);
        button->SetHint(tr(b.Hint));
        button->SetPicture(QStringLiteral(":/toolbar/%1.png").arg(QLatin1String(b.Picture)),
                           QString::fromLatin1(b.Fallback));
        this->*b.Button = button;
        if (b.Key.key() != Qt::Key_unknown)
            AddWindowShortcut(this, QKeySequence(b.Key), [button] { button->Click(); });
    }
}

void TForm1::CreateImageFill() {
    // In the free corner of the menu bar, where it is seen at the designed size without moving
    // a designed control.
    ImageFill = new TFillGauge(MainMenu1, tr("Disc image"));
    ImageFill->SetShowsText(true);
    // The words ShowImageFill writes where there is no figure, for one width that holds them.
    const QString cannot = tr("cannot be written", "the disc image fill: no tool can write it");
    ImageFill->SetReasons({QCoreApplication::translate("tolvane::TDiscImageForm", "counting..."),
                           QCoreApplication::translate("tolvane::TDiscImageForm", "not known"),
                           cannot});
    MainMenu1->SetCornerWidget(ImageFill);
    connect(ImageWorker, &TImageWorker::Changed, this, [this] { ShowImageFill(); });
}

void TForm1::ConnectHandlers() {
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    // The chosen-directories window and a load change the list in another window.
    SpeedButton2->OnClick = [this] {
        SpeedButton2Click();
        FollowList();
    };
    SpeedButton3->OnClick = [this] {
        SpeedButton3Click();
        FollowList();
    };
    SpeedButton4->OnClick = [this] { SpeedButton4Click(); };
    SpeedButton5->OnClick = [this] { SpeedButton5Click(); };
    SpeedButton6->OnClick = [this] { SpeedButton6Click(); };
    SpeedButton7->OnClick = [this] { SpeedButton7Click(); };
    SpeedButton8->OnClick = [this] { SpeedButton8Click(); };
    SpeedButton9->OnClick = [this] { SpeedButton9Click(); };
    SpeedButton10->OnClick = [this] { SpeedButton10Click(); };
    SpeedButton11->OnClick = [this] { SpeedButton11Click(); };
    DiscImageButton->OnClick = [this] { DiscImageButtonClick(); };
    Quit1->OnClick = [this] { Quit1Click(); };
    Drive1->OnClick = [this] { Drive1Click(); };
    Settings1->OnClick = [this] { Settings1Click(); };
    About1->OnClick = [this] { About1Click(); };
    Help1->OnClick = [this] { Help1Click(); };
    List->OnClick = [this] { ListClick(); };
    DiscImageMenu->OnClick = [this] { DiscImageMenuClick(); };
    CheckDiscMenu->OnClick = [this] { CheckDiscMenuClick(); };
    AddMenu->OnClick = [this] { SpeedButton1->Click(); };
    FindOnDiscs1->OnClick = [this] { OpenModal<TFindDiscsForm>(this, State); };
    Timer1->OnTimer = [this] { Timer1Timer(); };
    DirectoryListBox1->OnChange = [this] { DirectoryListBox1Change(); };
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
    List->SetVisible(false);
    State.BaseDir = DirectoryListBox1->Directory();
    // A message box's help before any Help command reads the same file as every window.
    SetHelpFile(ToQ(HelpFilePath(State.BaseDir)));
    setWindowTitle(QStringLiteral("Tolvane"));

    // Opens maximised; restored, it has its designed size in the middle of the screen. That
    // size includes the frame, known only once the window is shown: the first time it shows
    // with the frame of its restored state, the client area is made to fit.
    const QSize restored = RestoredSize();
    resize(restored);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setWindowState(windowState() | Qt::WindowMaximized);
    OnFrameChange(this, [this, restored, fitted = false](QSize frame) mutable {
        Guarded([this] { FormResize(); }); // the layout reads the outer size
        constexpr auto notRestored =
            Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
        if (fitted || frame.isNull() || (windowState() & notRestored))
            return;
        fitted = true;
        resize(restored - frame);
    });

    LoadSettings(State.SettingsPath, State.Settings);
    State.ChosenMedium = ReadChosenMedium(State.SettingsPath);
    State.Checksums = ReadChecksumsChosen(State.SettingsPath);
    ImageWorker->SetOptions({.Checksums = State.Checksums});
    RefFormHeight = DesignedHeight;
    RefFormWidth = DesignedWidth;
    RefListHeight = 297;
    RefListWidth = 381;
    Timer1->SetInterval(500);
    Timer1->SetEnabled(false);
    FileCount = 0;
    ResetDirList(State.DirList);
    RefreshFileDisplay();
}

QSize TForm1::RestoredSize() const {
    // At a larger font the window grows for the list's captions, each column as wide as its
    // caption, for the status panels the design shows at its width (at their narrowest, with
    // figures of up to seven digits and a sign), and for the taller menu and status bars, so
    // the list keeps its designed size.
    const std::string figure = "-8888888";
    const std::vector<QString> panelTexts = {
        ToQ(FillFormat(StatusFormat(TotalSelectionFormat), figure)),
        ToQ(FillFormat(StatusFormat(FolderSectorsFormat), figure)),
        ToQ(FillFormat(StatusFormat(SectorsLeftFormat), figure))};
    const int panels = StatusBar1->NarrowestWidth(panelTexts) + 2 * StatusBarMargin;
    const int wider = std::max(ColumnsOverflow(*ListView1, 381), panels - DesignedWidth);
    const int taller = std::max(0, MainMenu1->sizeHint().height() - DesignedBarHeight) +
                       std::max(0, StatusBar1->sizeHint().height() - DesignedBarHeight);
    return {DesignedWidth + wider, DesignedHeight + taller};
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (created_)
        Guarded([this] { FormResize(); });
}

void TForm1::FormResize() {
    const QRect outer = frameGeometry();
    const Figure listHeight = CheckedSub(CheckedAdd(outer.height(), RefListHeight), RefFormHeight);
    const Figure listWidth = CheckedSub(CheckedAdd(outer.width(), RefListWidth), RefFormWidth);
    // Where the window system's frame is thicker than the design's, keep the list clear of the
    // status bar rather than under it.
    const int room = height() - MainMenu1->height() - StatusBar1->height() - ListTop - 2;
    const int h = static_cast<int>(std::clamp<Figure>(listHeight, 0, std::max(room, 0)));
    const int w = static_cast<int>(std::clamp<Figure>(listWidth, 0, 1 << 20));
    ListView1->resize(w, h);
    DirectoryListBox1->resize(FolderBoxWidth, h);
}

void TForm1::ShowMainHelp() {
    SetHelpFile(ToQ(HelpFilePath(State.BaseDir)));
    ShowHelpTopic(1);
}

void TForm1::WriteSectorsLeft() {
    StatusBar1->SetPanelText(
        2, ToQ(SectorsLeftText(State.Settings.CdMinutes, State.DirList.ListSectors,
                               StatusFormat(SectorsLeftFormat))));
}

void TForm1::OpenSettings() {
    OpenModal<TForm5>(this, State);
    // The CD of the settings may be the medium the image figures are measured against.
    ShowImageFill();
    if (DiscImageWindow)
        DiscImageWindow->ShowFigures();
}

void TForm1::SpeedButton6Click() {
    OpenSettings();
    WriteSectorsLeft();
}

void TForm1::Settings1Click() {
    OpenSettings();
    WriteSectorsLeft();
}

void TForm1::SpeedButton7Click() {
    Quit1Click();
}

void TForm1::Quit1Click() {
    // Nothing is asked and nothing is saved.
    close();
    QCoreApplication::quit();
}

void TForm1::SpeedButton8Click() {
    ShowMainHelp();
}

void TForm1::Help1Click() {
    ShowMainHelp();
}

void TForm1::ListClick() {
    SpeedButton11Click();
}

void TForm1::DiscImageButtonClick() {
    OpenDiscImage();
}

void TForm1::DiscImageMenuClick() {
    OpenDiscImage();
}

void TForm1::CheckDiscMenuClick() {
    OpenModal<TCheckDiscForm>(this, State);
}

void TForm1::OpenDiscImage() {
    // One window: opened the first time, brought to the front after.
    if (!DiscImageWindow) {
        DiscImageWindow = new TDiscImageForm(this, State, *ImageWorker);
        connect(DiscImageWindow, &TDiscImageForm::MediumChanged, this, [this] { ShowImageFill(); });
    }
    DiscImageWindow->show();
    DiscImageWindow->raise();
    DiscImageWindow->activateWindow();
}

void TForm1::ShowImageFill() {
    const ImageFigures* figures = ImageWorker->Current();
    // What a count ends with is told, a figure or why there is none; "counting..." is not.
    const auto clear = [this](const QString& why) {
        ImageFill->Clear(why);
        AnnounceImageFill();
    };
    if (!ImageWorker->Plan().empty() && !figures)
        return ImageFill->Clear(
            QCoreApplication::translate("tolvane::TDiscImageForm", "counting..."));
    if (figures && !figures->Failure.empty())
        return clear(QCoreApplication::translate("tolvane::TDiscImageForm", "not known"));
    const LargestFigure image =
        figures ? LargestOf(figures->Size, &ToolImageSize::Sectors) : LargestFigure{};
    // An empty list fills nothing of the disc, though no tool writes an image of it.
    const bool empty = ImageWorker->Plan().empty();
    if (!image.Any && !empty) {
        const QString brief = tr("cannot be written", "the disc image fill: no tool can write it");
        return ImageFill->Clear(
            QCoreApplication::translate("tolvane::TDiscImageForm", "no tool can write this plan"),
            brief);
    }
    try {
        ImageFill->SetFigures(empty ? 0 : image.Value,
                              State.ChosenMedium.Capacity(State.Settings.CdMinutes));
    } catch (const IntegerOverflow&) {
        return clear(tr("no disc of this length"));
    }
    AnnounceImageFill();
}

// A count that ends with the figure told before tells nothing.
void TForm1::AnnounceImageFill() {
    if (ImageFill->Description() == announcedFill_)
        return;
    const bool first = announcedFill_.isEmpty(); // the window's opening says nothing
    announcedFill_ = ImageFill->Description();
    if (!first)
        FillAnnouncer->Announce(announcedFill_);
}

void TForm1::AnnounceTotal() {
    const QString total = StatusBar1->PanelText(0);
    if (total == announcedTotal_)
        return;
    const bool first = announcedTotal_.isEmpty(); // the window's opening says nothing
    announcedTotal_ = total;
    if (!first)
        Announcer->Announce(total);
}

void TForm1::FollowList(const std::string& reread) {
    try {
        ImageWorker->Follow(PlanFolders(State.DirList), reread);
    } catch (const std::exception&) {
        // A list whose total leaves the figures' range: the disc image window reports it when
        // it opens. The command that wrote the panel goes on.
    }
}

void TForm1::DirectoryListBox1Change() {
    State.TargetDir = DirectoryListBox1->Directory();
    RefreshFileDisplay();
}

void TForm1::ClearRows() {
    ListView1->Clear();
    FileCount = 0;
}

void TForm1::ScanFolder(const std::string& folder) {
    FileCount = 0;
    FolderSectors = 0;
    {
        // No window of the program is seen before the first frame, so the scan at the start
        // shows no wait cursor (whose theme would be read for nothing).
        std::optional<WaitCursor> wait;
        if (isVisible())
            wait.emplace();
        ScanResult scan = ScanFolderFiles(folder, State.Settings.MaxFiles);
        // Each row takes its name's bytes and its two figures as they are: the texts the list
        // shows are made only for the rows it paints. The scan's rows go before the list sorts.
        std::vector<TListRow> rows(scan.Rows.size());
        for (std::size_t i = 0; i < scan.Rows.size(); ++i) {
            ScanRow& r = scan.Rows[i];
            rows[i].Caption = std::move(r.Name);
            rows[i].Figures = {r.Size, r.Sectors};
            rows[i].FigureCount = 2;
        }
        std::vector<ScanRow>().swap(scan.Rows);
        ListView1->AddRows(std::move(rows));
        FolderSectors = scan.FolderSectors;
        FileCount = scan.FileCount;
    }
    StatusBar1->SetPanelText(
        0, ToQ(TotalSelectionText(State.DirList.ListSectors, StatusFormat(TotalSelectionFormat))));
    StatusBar1->SetPanelText(
        1, ToQ(FolderSectorsText(FolderSectors, StatusFormat(FolderSectorsFormat))));
    WriteSectorsLeft();
    StatusBar1->SetPanelText(3, ToQ(FileCountText(FileCount, StatusFormat(FileCountFormat))));
}

void TForm1::RefreshFileDisplay() {
    const QString tooMany = tr("You should increase the max.amount of allowed files !");
    ClearRows();
    ScanFolder(DirectoryListBox1->Directory());
    if (AsksToRescan(FileCount, State.Settings.MaxFiles)) {
        MessageDlg(tooMany, TMsgDlgType::mtWarning, mbOK, 0);
        OpenSettings();
        WriteSectorsLeft();
        MessageDlg(tr("Tolvane will now update the filelist."), TMsgDlgType::mtInformation, mbOK,
                   0);
        ClearRows();
        ScanFolder(DirectoryListBox1->Directory());
    }
    if (AsksAgainAfterRescan(FileCount, State.Settings.MaxFiles)) {
        MessageDlg(tooMany, TMsgDlgType::mtWarning, mbOK, 0);
        OpenSettings();
        WriteSectorsLeft();
    }
}

void TForm1::SpeedButton1Click() {
    const std::string folder = DirectoryListBox1->Directory();
    if (!StorableInListFile(folder)) {
        MessageDlg(tr("Directory name cannot be stored in a list file"), TMsgDlgType::mtWarning,
                   mbOK, 0);
        return;
    }
    const AppendResult r =
        AppendDir(State.DirList, folder, FolderSectors, State.Settings.AcceptSameDir);
    if (r.NearFull)
        MessageDlg(ToQ(AcceptMoreText(r.Remaining, StatusFormat(AcceptMoreFormat))),
                   TMsgDlgType::mtWarning, mbOK, 0);
    if (r.DuplicateSeen)
        MessageDlg(tr("Directory already added to list"), TMsgDlgType::mtWarning, mbOK, 0);
    if (r.Outcome == AppendOutcome::Added) {
        StatusBar1->SetPanelText(0, ToQ(TotalSelectionText(State.DirList.ListSectors,
                                                           StatusFormat(TotalSelectionFormat))));
        WriteSectorsLeft();
    }
    if (r.Outcome == AppendOutcome::ListFull)
        MessageDlg(tr("Maxmium number of allowed directories exceeded"), TMsgDlgType::mtWarning,
                   mbOK, 0);
}

void TForm1::SpeedButton11Click() {
    ClearRows();
    RefreshFileDisplay();
    const std::string folder = DirectoryListBox1->Directory();
    RefreshDir(State.DirList, folder, FolderSectors);
    StatusBar1->SetPanelText(
        0, ToQ(TotalSelectionText(State.DirList.ListSectors, StatusFormat(TotalSelectionFormat))));
    StatusBar1->SetPanelText(
        1, ToQ(FolderSectorsText(FolderSectors, StatusFormat(FolderSectorsFormat))));
    WriteSectorsLeft();
    FollowList(folder); // its files may have changed in place
}

void TForm1::SpeedButton10Click() {
    if (MessageDlg(tr("Do you want to delete the directory list ?"), TMsgDlgType::mtConfirmation,
                   mbYesNo, 6) != mrYes)
        return;
    ResetDirList(State.DirList);
    StatusBar1->SetPanelText(
        0, ToQ(TotalSelectionText(State.DirList.ListSectors, StatusFormat(TotalSelectionFormat))));
    WriteSectorsLeft();
}

} // namespace tolvane
