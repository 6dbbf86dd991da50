// Loading and saving the directory list, and the about dialog.
#include "app/main.h"

#include "jobs/names.h"
#include "jobs/translation.h"
#include "model/list_file.h"
#include "model/status_texts.h"
#include "toolkit/tform.h"
#include "windows/OmDialog.h"
#include "windows/Unit6.h"
#include "windows/Unit7.h"

namespace tolvane {

void TForm1::SpeedButton3Click() {
    if (OpenModal<TForm7>(this, State) != mrYes)
        return;
    // The list is the loaded one whether or not its first folder can be shown.
    StatusBar1->SetPanelText(
        0, ToQ(TotalSelectionText(State.DirList.ListSectors, StatusFormat(TotalSelectionFormat))));
    WriteSectorsLeft();
    // Show the first folder of the loaded list.
    ClearRows();
    State.TargetDir = State.DirList[1].Name;
    CheckSlotFolderName(State.TargetDir);
    // A free slot's "#" names no folder: the folder box refuses it, as it refuses every name
    // that is not an absolute path.
    DirectoryListBox1->SetDirectory(State.TargetDir);
    RefreshFileDisplay();
}

void TForm1::SpeedButton4Click() {
    OpenModal<TForm6>(this, State);
}

void TForm1::About1Click() {
    OpenModal<TOmDlg>(this);
}

void TForm1::SpeedButton9Click() {
    OpenModal<TOmDlg>(this);
}

} // namespace tolvane
