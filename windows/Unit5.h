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

class TForm5 : public TForm {
    Q_OBJECT
public:
    TForm5(QWidget* owner, ProgramState& state);

    ProgramState& State;

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLineEdit* Edit1;
    QGroupBox* GroupBox2;
    QLabel* Label2;
    QLineEdit* Edit2;
    QGroupBox* GroupBox3;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    TBitBtn* BitBtn3; // Help
    TBitBtn* BitBtn2; // Cancel
    TBitBtn* BitBtn1; // OK

    void FormCreate();
    void BitBtn1Click();
    void BitBtn3Click();

    static constexpr int MinFiles = 500;
    static constexpr int MaxFilesAllowed = 15000;
    static constexpr int MinMinutes = 30;
    static constexpr int MaxMinutes = 74;
};

} // namespace tolvane
