#include "windows/Unit6.h"

#include "model/list_file.h"
#include "model/list_file_name.h"
#include "toolkit/message_dlg.h"

namespace tolvane {

TForm6::TForm6(QWidget* owner, ProgramState& state)
    : TListFileDialog(owner, state, tr("Tolvane - Save directorylist")) {}

void TForm6::BitBtn1Click() {
    const std::string path = ListFilePathOfDialog();
    bool blocked = ListFileExists(path);
    if (blocked && MessageDlg(tr("%1 does exist. Owerwrite file ?").arg(Edit1->text()),
                              TMsgDlgType::mtConfirmation, mbYesNo, 6) == mrYes)
        blocked = false;
    if (Edit1->text().isEmpty())
        blocked = true;
    if (blocked)
        return;
    WriteListFile(path, State.DirList);
    SetModalResult(mrYes);
}

} // namespace tolvane
