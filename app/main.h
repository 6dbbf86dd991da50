#pragma once
// The main window: the folder box, the file list of the folder on show, the tool buttons, the
// status bar and the menu bar. Every designed window is a modal dialog opened from here; the disc
// image window stays open beside it.

#include <QMainWindow>

#include <string>

#include "jobs/image_worker.h"
#include "model/figures.h"
#include "model/program_state.h"
#include "toolkit/announcer.h"
#include "toolkit/directory_list_box.h"
#include "toolkit/fill_gauge.h"
#include "toolkit/list_view.h"
#include "toolkit/main_menu.h"
#include "toolkit/speed_button.h"
#include "toolkit/status_bar.h"
#include "toolkit/ttimer.h"

namespace tolvane {

class TDiscImageForm;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(ProgramState& state, QWidget* parent = nullptr);
    ~TForm1() override;

    // The planning state every window shares; other windows are opened with it.
    ProgramState& State;

    // Controls, in the order the window declares them.
    TMainMenu* MainMenu1;
    TMenuItem* Quit1;
    TMenuItem* Drive1;
    TMenuItem* About1;
    TMenuItem* Help1;
    TDirectoryListBox* DirectoryListBox1;
    TStatusBar* StatusBar1;
    TListView* ListView1;
    TSpeedButton* SpeedButton1;
    TSpeedButton* SpeedButton2;
    TSpeedButton* SpeedButton3;
    TSpeedButton* SpeedButton4;
    TSpeedButton* SpeedButton5;
    TTimer* Timer1;
    TSpeedButton* SpeedButton6;
    TMenuItem* Settings1;
    TSpeedButton* SpeedButton7;
    TSpeedButton* SpeedButton8;
    TSpeedButton* SpeedButton9;
    TSpeedButton* SpeedButton10;
    TSpeedButton* SpeedButton11;
    TMenuItem* List;

    // Beyond the design. The disc image window's tool button and menu entry, the window once
    // opened, and the worker that keeps its figures following the list and the disk.
    TSpeedButton* DiscImageButton = nullptr;
    TMenuItem* DiscImageMenu = nullptr;
    TMenuItem* AddMenu = nullptr;    // Add directory to list, with a key a screen reader leaves
    TSubMenu* ArchiveMenu = nullptr; // the discs written and burned
    // Archive: "Check disc...", "Find on discs...".
    TMenuItem* CheckDiscMenu = nullptr;
    TMenuItem* FindOnDiscs1 = nullptr;
    TDiscImageForm* DiscImageWindow = nullptr;
    TImageWorker* ImageWorker = nullptr;
    // In the menu bar's free corner: the image against the chosen medium.
    TFillGauge* ImageFill = nullptr;
    // Tell a screen reader the new list total, and the image figure when a count ends (one each:
    // a reader reads an announcement's text when it comes to it, and the two may follow closely).
    TAnnouncer* Announcer = nullptr;
    TAnnouncer* FillAnnouncer = nullptr;

    // Fields of the window.
    Figure FolderSectors = 0; // sectors of the listed files of the folder on show
    Figure RefFormHeight = 0; // designed outer size of the window and size of the file list
    Figure RefFormWidth = 0;
    Figure RefListHeight = 0;
    Figure RefListWidth = 0;
    Figure FileCount = 0; // rows in the file list

    // Handlers.
    void FormCreate();
    void FormResize();
    // The designed outer size of the restored window, grown where a larger font needs it.
    QSize RestoredSize() const;
    void SpeedButton1Click();  // Add directory to list
    void SpeedButton2Click();  // View directorylist
    void SpeedButton3Click();  // Load directorylist
    void SpeedButton4Click();  // Save directorylist
    void SpeedButton5Click();  // Change drive
    void SpeedButton6Click();  // Settings
    void SpeedButton7Click();  // Quit program
    void SpeedButton8Click();  // Help
    void SpeedButton9Click();  // About
    void SpeedButton10Click(); // Empty directorylist
    void SpeedButton11Click(); // Update filedisplay
    void DiscImageButtonClick();
    void Quit1Click();
    void Drive1Click();
    void Settings1Click();
    void About1Click();
    void Help1Click();
    void ListClick();
    void DiscImageMenuClick();
    void CheckDiscMenuClick();
    void Timer1Timer();
    void DirectoryListBox1Change();

    // Re-lists the folder on show and writes the four status panels; may warn about MaxFiles
    // and open the settings dialog.
    void RefreshFileDisplay();
    // Lists the files of `folder` into the file list and writes the four panels.
    void ScanFolder(const std::string& folder);

    // Designed geometry.
    static constexpr int DesignedWidth = 567; // outer size
    static constexpr int DesignedHeight = 400;
    static constexpr int ListLeft = 176;
    static constexpr int ListTop = 34;
    static constexpr int FolderBoxLeft = 3;
    static constexpr int FolderBoxTop = 35;
    static constexpr int FolderBoxWidth = 169;
    static constexpr int DesignedBarHeight = 19; // the menu bar's and the status bar's
    static constexpr int StatusBarMargin = 4;    // beside its panels: its margin and a frame

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The constructor's phases.
    void CreateMenus();
    void CreateStatusBar();
    void CreateFileList(QWidget* client);
    void CreateToolButtons(QWidget* client);
    void ConnectHandlers();
    void CreateImageFill();

    void ShowMainHelp();
    void WriteSectorsLeft(); // panel 2
    void OpenSettings();
    void ClearRows(); // every row out, FileCount 0
    void OpenDiscImage();
    // The gauge and the disc image figures follow the list; `reread` is a folder a command has
    // just read again. Never fails.
    void FollowList(const std::string& reread = {});
    // The fill shows the worker's figures against the chosen medium; a count that ended is
    // told to a screen reader when its figure is new.
    void ShowImageFill();
    // Tells a screen reader the list total in panel 0 when it is new.
    void AnnounceTotal();
    void AnnounceImageFill();

    QString announcedTotal_;
    QString announcedFill_;

    bool created_ = false;
};

} // namespace tolvane
