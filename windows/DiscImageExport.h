#pragma once
// The two dialogs of "Export for burning...": the name of the path list, and
// the command lines that write the image from it, in a text that can be
// selected and copied.

#include <string>
#include <vector>

#include "toolkit/bit_btn.h"
#include "toolkit/tform.h"

class QLabel;
class QPlainTextEdit;

namespace tolvane {

class TUpperCaseEdit;

class TPathListNameForm final : public TForm {
    Q_OBJECT
public:
    // Proposes `name`.
    TPathListNameForm(QWidget* owner, const std::string& name);

    QLabel* Label1 = nullptr;
    TUpperCaseEdit* Edit1 = nullptr;
    TBitBtn* BitBtn1 = nullptr; // OK
    TBitBtn* BitBtn2 = nullptr; // Cancel

    // The name typed, as file-name bytes.
    std::string Name() const;
};

class TBurnCommandsForm final : public TForm {
    Q_OBJECT
public:
    // `commands`: one command line each, shown one a line.
    TBurnCommandsForm(QWidget* owner, const std::string& pathList, const std::string& image,
                      const std::vector<std::string>& commands);

    QLabel* Label1 = nullptr;
    QPlainTextEdit* Commands = nullptr;
    TBitBtn* CopyButton = nullptr; // the whole text to the clipboard
    TBitBtn* BitBtn1 = nullptr;    // OK
};

} // namespace tolvane
