// The drive change, and the following of TargetDir while the chosen-directories window is open.
#include "app/main.h"

#include <cerrno>

#include "jobs/names.h"
#include "jobs/translation.h"
#include "model/status_texts.h"
#include "platform/io_error.h"
#include "toolkit/message_dlg.h"
#include "toolkit/tapplication.h"
#include "toolkit/tform.h"
#include "windows/Unit2.h"
#include "windows/Unit4.h"

namespace tolvane {

namespace {

// Moves the folder box to the root of the chosen volume. No volume chosen yet names no folder:
// that fails as a volume that cannot be entered does.
void MoveToChosenDrive(TDirectoryListBox& box, const std::string& chosenDrive) {
    if (chosenDrive.empty())
        throw EInOutError(ENOENT);
    box.SetDirectory(chosenDrive);
}

} // namespace

// Failures that escape a handler end it in the general error report, caught where the toolkit
// calls the handler (button, menu entry, timer). Only the handlers that must act on a failure
// catch it themselves.

void TForm1::SpeedButton5Click() {
    const std::string remembered = DirectoryListBox1->Directory();
    bool failed = false;
    OpenModal<TForm2>(this, State, ToQ(remembered));
    try {
        MoveToChosenDrive(*DirectoryListBox1, State.ChosenDrive);
    } catch (const std::exception&) {
        // Whatever failed, go back to the folder that was on show (normally nothing moved).
        DirectoryListBox1->SetDirectory(remembered);
        MessageDlg(tr("Invalid drive %1:").arg(ToQ(State.ChosenDrive)), TMsgDlgType::mtWarning,
                   mbOK, 0);
        failed = true;
    }
    State.TargetDir = DirectoryListBox1->Directory();
    if (!failed)
        RefreshFileDisplay();
}

void TForm1::Drive1Click() {
    // No recovery here: a volume that cannot be entered ends the command with the general error
    // report, and nothing is refreshed.
    OpenModal<TForm2>(this, State, ToQ(DirectoryListBox1->Directory()));
    MoveToChosenDrive(*DirectoryListBox1, State.ChosenDrive);
    RefreshFileDisplay();
}

void TForm1::SpeedButton2Click() {
    State.TargetDir = DirectoryListBox1->Directory();
    Timer1->SetEnabled(true);
    OpenModal<TForm4>(this, State);
    Timer1->SetEnabled(false);
}

void TForm1::Timer1Timer() {
    // Off while the tick works, so no tick starts inside the boxes and dialogs a refresh may
    // show. A failure leaves it off: following stops until the list window is opened again.
    Timer1->SetEnabled(false);
    bool done = false;
    Guarded([this, &done] {
        StatusBar1->SetPanelText(0, ToQ(TotalSelectionText(State.DirList.ListSectors,
                                                           StatusFormat(TotalSelectionFormat))));
        StatusBar1->SetPanelText(
            2, ToQ(SectorsLeftText(State.Settings.CdMinutes, State.DirList.ListSectors,
                                   StatusFormat(SectorsLeftFormat))));
        if (State.TargetDir != DirectoryListBox1->Directory()) {
            DirectoryListBox1->SetDirectory(State.TargetDir);
            RefreshFileDisplay();
        }
        done = true;
    });
    if (done)
        Timer1->SetEnabled(true);
}

} // namespace tolvane
