#pragma once
// The settings dialog: the most files listed per folder, the disc length in minutes, and whether
// a folder may enter the directory list more than once.

#include "model/program_state.h"
#include "toolkit/bit_btn.h"
#include "toolkit/tform.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tolvane {

class TForm5 final : public TForm {
    Q_OBJECT
public:
    TForm5(QWidget* owner, ProgramState& state);

    ProgramState& State;

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    TBitBtn* BitBtn3 = nullptr; // Help
    TBitBtn* BitBtn2 = nullptr; // Cancel
    TBitBtn* BitBtn1 = nullptr; // OK

    void FormCreate();
    void BitBtn1Click();
    void BitBtn3Click();
};

} // namespace tolvane
