#pragma once
// What the save and load dialogs share: a field for the file name, the files of the DATA folder
// filtered by the chosen file type, and the Help, Cancel and "&Yes" buttons.

#include <QLineEdit>

#include <string>

#include "model/program_state.h"
#include "toolkit/bit_btn.h"
#include "toolkit/tform.h"

class QComboBox;
class QGroupBox;

namespace tolvane {

class TFileListBox;

// A one-line edit that turns every letter into upper case, typed or set. Only ASCII letters
// change: file names are bytes, and the upper-case name must still find its file by an ASCII
// comparison.
class TUpperCaseEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TUpperCaseEdit(QWidget* parent);
};

class TListFileDialog : public TForm {
    Q_OBJECT
public:
    TListFileDialog(QWidget* owner, ProgramState& state, const QString& caption);

    ProgramState& State;

    QGroupBox* GroupBox1 = nullptr;
    TUpperCaseEdit* Edit1 = nullptr;
    TFileListBox* FileListBox1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    TBitBtn* BitBtn3 = nullptr; // Help
    TBitBtn* BitBtn2 = nullptr; // Cancel
    TBitBtn* BitBtn1 = nullptr; // "&Yes": save or load

    void FormCreate();
    void ComboBox1Change();
    void FileListBox1Change();
    void BitBtn3Click();
    // Saves or loads; a failure goes to the general error report and the dialog stays open.
    virtual void BitBtn1Click() = 0;

    // The name in Edit1 as file-name bytes.
    std::string TypedName() const;
    // The full path of the list file for Edit1 and the file type (throws "Invalid filename").
    std::string ListFilePathOfDialog() const;

    static constexpr int HelpTopic = 5;

private:
    void CreateNameControls(); // the name, the files and the file type
    void CreateButtons();
    void SetTabOrder();
    void ConnectHandlers();

    // The name last picked from the file list, as bytes, and the text it put into Edit1: a name
    // that is not valid UTF-8 would not survive the way through the edit's text.
    std::string pickedBytes_;
    QString pickedText_;
};

} // namespace tolvane
