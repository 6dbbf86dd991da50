#pragma once
// The chosen-directories window: the directory list as a table with its totals. Entries can be
// removed, and "View directory" asks the main window to show a listed folder.

#include "model/program_state.h"
#include "toolkit/list_view.h"
#include "toolkit/speed_button.h"
#include "toolkit/status_bar.h"
#include "toolkit/tform.h"

namespace tolvane {

class TAnnouncer;

class TForm4 final : public TForm {
    Q_OBJECT
public:
    TForm4(QWidget* owner, ProgramState& state);

    TSpeedButton* SpeedButton1 = nullptr; // Exit
    TSpeedButton* SpeedButton2 = nullptr; // Remove directory
    TSpeedButton* SpeedButton3 = nullptr; // View directory
    TSpeedButton* SpeedButton4 = nullptr; // Help
    TListView* ListView1 = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TAnnouncer* Announcer = nullptr; // names the folder Remove took off the list

    void FormCreate();
    void FormResize();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();

    // Designed sizes the resize rule keeps the list's margins with.
    int RefListHeight = 0;
    int RefListWidth = 0;
    int RefFormHeight = 0;
    int RefFormWidth = 0;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The four panels for a list of `count` entries holding `total` sectors, in panel order;
    // a failing figure leaves its panel and the ones after it as they were.
    void WritePanels(Figure total, Figure count);
    // Widens the window where a panel would end past its edge; it never narrows it.
    void FitPanels();
    void PlaceStatusBar();

    ProgramState& state_;
};

} // namespace tolvane
