#include "windows/Unit7.h"

#include <QGuiApplication>

#include "jobs/names.h"
#include "jobs/translation.h"
#include "model/list_file.h"
#include "model/list_file_name.h"
#include "toolkit/message_dlg.h"
#include "toolkit/wait_cursor.h"
#include <utility>

namespace tolvane {

TForm7::TForm7(QWidget* owner, ProgramState& state)
    : TListFileDialog(owner, state, tr("Tolvane - Load directorylist")) {}

void TForm7::BitBtn1Click() {
    const std::string path = ListFilePathOfDialog();
    bool missing = !ListFileReadable(path); // a load needs only to read the file
    if (missing && !Edit1->text().isEmpty())
        MessageDlg(tr("%1 doesn't exist.").arg(Edit1->text()), TMsgDlgType::mtInformation, mbOK, 1);
    if (Edit1->text().isEmpty())
        missing = true;
    if (missing)
        return;
    ListFileContents read;
    {
        WaitCursor wait;
        read = ReadListFileContents(path);
    }
    State.DirList = std::move(read.List);
    if (read.LinesBeyondLastSlot)
        MessageDlg(LinesBeyondLastSlotText(path.substr(path.rfind('/') + 1)),
                   TMsgDlgType::mtWarning, mbOK, HelpTopic);
    SetModalResult(mrYes);
}

} // namespace tolvane
