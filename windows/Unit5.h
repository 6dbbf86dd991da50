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

    // The designed client area and size of each group box.
    static constexpr int DesignedWidth = 291;
    static constexpr int DesignedHeight = 276;
    static constexpr int GroupWidth = 265;
    static constexpr int GroupHeight = 65;

private:
    // The phases of the constructor, in order.
    QGroupBox* CreateNumberGroup(const QString& title, const QString& label, int left, int top,
                                 QLabel*& l, QLineEdit*& e);
    void CreateNumberGroups();
    void CreateAcceptGroup();
    void CreateButtons();
    void SetTabStops();
    void TabToCheckedRadio();
};

} // namespace tolvane
