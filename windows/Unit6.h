#pragma once
// The save dialog: writes the directory list to a list file in the DATA folder, asking before it
// replaces a file.

#include "windows/ListFileDialog.h"

namespace tolvane {

class TForm6 final : public TListFileDialog {
    Q_OBJECT
public:
    TForm6(QWidget* owner, ProgramState& state);

    void BitBtn1Click() override;
};

} // namespace tolvane
