#include "windows/Unit4.h"

#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>

#include "model/dir_list.h"
#include "model/status_texts.h"
#include "platform/directories.h"
#include "toolkit/help.h"
#include "toolkit/names.h"
#include "toolkit/tapplication.h"

namespace tolvane {

namespace {

TSpeedButton* MakeButton(QWidget* parent, const char* name, int left, const char* hint,
                         const char* picture) {
    auto* b = new TSpeedButton(parent);
    b->setObjectName(QLatin1String(name));
    b->SetPosition(left, 8);
    b->SetHint(QLatin1String(hint));
    b->SetPicture(QLatin1String(picture), QLatin1String(hint).left(1));
    return b;
}

} // namespace

TForm4::TForm4(QWidget* owner, ProgramState& state) : TForm(owner), state_(state) {
    setWindowTitle(QStringLiteral("Tolvane - Chosen directories"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(427, 281);

    SpeedButton1 = MakeButton(this, "SpeedButton1", 8, "Exit", ":/chosen/exit.png");
    SpeedButton2 = MakeButton(this, "SpeedButton2", 40, "Remove directory", ":/chosen/remove.png");
    SpeedButton3 = MakeButton(this, "SpeedButton3", 72, "View directory", ":/chosen/view.png");
    SpeedButton4 = MakeButton(this, "SpeedButton4", 104, "Help", ":/chosen/help.png");
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    SpeedButton3->OnClick = [this] { SpeedButton3Click(); };
    SpeedButton4->OnClick = [this] { SpeedButton4Click(); };

    ListView1 = new TListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(4, 40, 420, 219);
    ListView1->AddColumn(QStringLiteral("Directory"), 200);
    ListView1->AddColumn(QStringLiteral("Sectors on CD"), 85, Qt::AlignRight);
    ListView1->AddColumn(QStringLiteral("Space needed on CD"), 131, Qt::AlignRight);
    ListView1->SetLastColumnFills(true);
    ListView1->setAccessibleName(tr("Chosen directories"));

    std::vector<TStatusPanel> panels;
    for (std::string_view text : ListPanelDesignTexts)
        panels.push_back({150, ToQ(text)});
    StatusBar1 = new TStatusBar(this, panels);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    // A failing creation handler is reported; the window still opens with what it filled.
    Guarded([this] { FormCreate(); });

    // Opens wide enough for the four panels to show their texts; the list follows the width.
    resize(std::max(width(), StatusBar1->sizeHint().width()), height());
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
    StatusBar1->SetPanelText(0, ToQ(SizeOnCdText(total)));
    StatusBar1->SetPanelText(1, ToQ(ListSectorsText(total)));
    StatusBar1->SetPanelText(2, ToQ(ListSectorsLeftText(state_.Settings.CdMinutes, total)));
    StatusBar1->SetPanelText(3, ToQ(DirectoryCountText(count)));
}

void TForm4::FormResize() {
    const QRect outer = frameGeometry();
    ListView1->resize(ListView1->width(),
                      std::max(0, outer.height() + RefListHeight - RefFormHeight));
    ListView1->resize(std::max(0, outer.width() + RefListWidth - RefFormWidth),
                      ListView1->height());
}

void TForm4::resizeEvent(QResizeEvent* event) {
    TForm::resizeEvent(event);
    const int barHeight = std::max(TStatusBar::Height, StatusBar1->sizeHint().height());
    StatusBar1->setGeometry(0, height() - barHeight, width(), barHeight);
    FormResize();
}

void TForm4::SpeedButton1Click() {
    SetModalResult(mrOk);
}

void TForm4::SpeedButton2Click() {
    const int k = ListView1->Selected();
    if (k < 0)
        return;
    ListView1->Delete(k);
    // No row stays selected: a second click must not remove the next entry unasked.
    ListView1->SetSelected(-1);
    // An overflow in the recount or a byte figure ends the command with the general error
    // report; the list stays changed.
    const int used = RemoveDir(state_.DirList, k + 1);
    WritePanels(state_.DirList.ListSectors, used);
}

void TForm4::SpeedButton3Click() {
    const int k = ListView1->Selected();
    if (k < 0)
        return;
    state_.TargetDir = FromQ(ListView1->Caption(k));
}

void TForm4::SpeedButton4Click() {
    SetHelpFile(ToQ(JoinPath(state_.BaseDir, "TOLV.HLP")));
    ShowHelpTopic(5);
}

} // namespace tolvane
