#pragma once
// The change-drive dialog: pick a volume; OK copies its root path into ChosenDrive.

#include <QPushButton>
#include <QString>

#include "model/program_state.h"
#include "toolkit/drive_combo_box.h"
#include "toolkit/tform.h"

namespace tolvane {

class TForm2 final : public TForm {
    Q_OBJECT
public:
    // `folderOnShow`: the folder whose volume the picker shows at opening.
    TForm2(QWidget* owner, ProgramState& state, const QString& folderOnShow);

    TDriveComboBox* DriveComboBox1 = nullptr;
    QPushButton* BitBtn1 = nullptr;

    void BitBtn1Click();

private:
    ProgramState& state_;
};

} // namespace tolvane
