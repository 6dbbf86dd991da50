#include "windows/Unit4.h"

#include <QGuiApplication>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScreen>

#include <algorithm>
#include <string>
#include <utility>

#include "jobs/names.h"
#include "jobs/translation.h"
#include "model/dir_list.h"
#include "model/list_file.h"
#include "model/status_texts.h"
#include "platform/directories.h"
#include "toolkit/announcer.h"
#include "toolkit/frame_watch.h"
#include "toolkit/help.h"
#include "toolkit/tapplication.h"
#include "toolkit/window_keys.h"

namespace tolvane {

namespace {

TSpeedButton* MakeButton(QWidget* parent, const char* name, int left, const char* hint,
                         const char* picture) {
    auto* b = new TSpeedButton(parent);
    b->setObjectName(QLatin1String(name));
    b->SetPosition(left, 8);
    b->SetHint(TForm4::tr(hint));
    b->SetPicture(QLatin1String(picture), TForm4::tr(hint).left(1));
    return b;
}

} // namespace

TForm4::TForm4(QWidget* owner, ProgramState& state) : TForm(owner), state_(state) {
    setWindowTitle(tr("Tolvane - Chosen directories"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(427, 281);

    SpeedButton1 = MakeButton(this, "SpeedButton1", 8, QT_TR_NOOP("Exit"), ":/chosen/exit.png");
    SpeedButton2 =
        MakeButton(this, "SpeedButton2", 40, QT_TR_NOOP("Remove directory"), ":/chosen/remove.png");
    SpeedButton3 =
        MakeButton(this, "SpeedButton3", 72, QT_TR_NOOP("View directory"), ":/chosen/view.png");
    SpeedButton4 = MakeButton(this, "SpeedButton4", 104, QT_TR_NOOP("Help"), ":/chosen/help.png");
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    SpeedButton3->OnClick = [this] { SpeedButton3Click(); };
    SpeedButton4->OnClick = [this] { SpeedButton4Click(); };
    // Keys press the buttons wherever the focus is: Delete removes, Enter views, F1 helps.
    AddWindowShortcut(this, QKeySequence(Qt::Key_Delete), [this] { SpeedButton2->Click(); });
    for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter})
        AddWindowShortcut(this, QKeySequence(enter), [this] { SpeedButton3->Click(); });
    SetHelpButton(SpeedButton4);

    ListView1 = new TListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(4, 40, 420, 219);
    ListView1->AddColumn(tr("Directory"), 200);
    ListView1->AddColumn(tr("Sectors on CD"), 85, Qt::AlignRight);
    ListView1->AddColumn(tr("Space needed on CD"), 131, Qt::AlignRight);
    ListView1->SetLastColumnFills(true);
    SelectFocusedRowOnFirstArrow(ListView1);
    ListView1->setAccessibleName(tr("Chosen directories"));
    Announcer = new TAnnouncer(this);

    std::vector<TStatusPanel> panels;
    for (std::string_view text : ListPanelDesignTexts)
        panels.push_back({150, Translated("StatusTexts", text)});
    StatusBar1 = new TStatusBar(this, panels);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    // A failing creation handler is reported; the window still opens with what it filled.
    Guarded([this] { FormCreate(); });

    FitPanels();
    // The size rule reads the outer size, whose frame is known only once the window is shown.
    OnFrameChange(this, [this](QSize) { FormResize(); });
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm4::FormCreate() {
    RefListHeight = 219;
    RefListWidth = 420;
    RefFormHeight = 308;
    RefFormWidth = 435;
    const WalkResult walk = RecountDirList(state_.DirList, [this](const TDirEntry& e) {
        const QString bytes = ToQ(NumberText(SectorBytes(e.Sectors)));
        ListView1->Add(ToQ(e.Name), {ToQ(NumberText(e.Sectors)), bytes});
    });
    WritePanels(walk.Total, walk.Count);
}

void TForm4::WritePanels(Figure total, Figure count) {
    // Also after a failing figure: the panels written before it may have grown.
    const auto fit = qScopeGuard([this] { FitPanels(); });
    StatusBar1->SetPanelText(0, ToQ(SizeOnCdText(total, StatusFormat(SizeOnCdFormat))));
    StatusBar1->SetPanelText(1, ToQ(ListSectorsText(total, StatusFormat(ListSectorsFormat))));
    StatusBar1->SetPanelText(2, ToQ(ListSectorsLeftText(state_.Settings.CdMinutes, total,
                                                        StatusFormat(ListSectorsLeftFormat))));
    StatusBar1->SetPanelText(3, ToQ(DirectoryCountText(count, StatusFormat(DirectoryCountFormat))));
}

void TForm4::FitPanels() {
    // Wide enough for the four panels to show their texts whole; the list follows the width.
    resize(std::max(width(), StatusBar1->sizeHint().width()), height());
    PlaceStatusBar(); // a new font may also need a taller bar
}

void TForm4::PlaceStatusBar() {
    const int barHeight = std::max(TStatusBar::Height, StatusBar1->sizeHint().height());
    StatusBar1->setGeometry(0, height() - barHeight, width(), barHeight);
}

void TForm4::FormResize() {
    const QRect outer = frameGeometry();
    ListView1->resize(ListView1->width(),
                      std::max(0, outer.height() + RefListHeight - RefFormHeight));
    ListView1->resize(std::max(0, outer.width() + RefListWidth - RefFormWidth),
                      ListView1->height());
}

void TForm4::changeEvent(QEvent* event) {
    TForm::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitPanels();
}

void TForm4::resizeEvent(QResizeEvent* event) {
    TForm::resizeEvent(event);
    PlaceStatusBar();
    FormResize();
}

void TForm4::SpeedButton1Click() {
    SetModalResult(mrOk);
}

void TForm4::SpeedButton2Click() {
    const int k = ListView1->Selected();
    if (k < 0)
        return;
    const QString removed = ListView1->Caption(k);
    ListView1->Delete(k);
    // No row stays selected: a second click must not remove the next entry unasked.
    ListView1->SetSelected(-1);
    // An overflow in the recount or a byte figure ends the command with the general error
    // report; the list stays changed.
    const int used = RemoveDir(state_.DirList, k + 1);
    WritePanels(state_.DirList.ListSectors, used);
    Announcer->Announce(tr("%1 is removed from the directory list.").arg(removed));
}

void TForm4::SpeedButton3Click() {
    const int k = ListView1->Selected();
    if (k < 0)
        return;
    std::string name = FromQ(ListView1->Caption(k));
    // The folder box would take such a name as the folder named before the NUL.
    CheckSlotFolderName(name);
    state_.TargetDir = std::move(name);
}

void TForm4::SpeedButton4Click() {
    SetHelpFile(ToQ(JoinPath(state_.BaseDir, "TOLV.HLP")));
    ShowHelpTopic(5);
}

} // namespace tolvane
