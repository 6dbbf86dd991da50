#pragma once
// The load dialog: reads a list file of the DATA folder into the directory list. The list is
// replaced only by a read that completed.

#include "windows/ListFileDialog.h"

namespace tolvane {

class TForm7 final : public TListFileDialog {
    Q_OBJECT
public:
    TForm7(QWidget* owner, ProgramState& state);

    void BitBtn1Click() override;
};

} // namespace tolvane
