#pragma once
// The two dialogs of "Export for burning...": the name of the path list, and
// the command lines that write the image from it, in a text that can be
// selected and copied.

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "model/image/image_size.h"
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
    // `commands`: one command line for each tool of ImageTools, in that order. Only those of
    // the tools that can write the plan (by `size`) are shown, one a line; the others are named
    // below them with the reason.
    TBurnCommandsForm(QWidget* owner, const std::string& pathList, const std::string& image,
                      const std::vector<std::string>& commands, const ImageSize& size = {});

    QLabel* Label1 = nullptr;
    QPlainTextEdit* Commands = nullptr;
    QLabel* Refused = nullptr;     // the tools that cannot write the plan, each with its reason
    TBitBtn* CopyButton = nullptr; // the whole text to the clipboard
    TBitBtn* BitBtn1 = nullptr;    // OK

private:
    void CreateLabels(const std::string& pathList, const std::string& image, int shown,
                      const QStringList& refused);
    void CreateCommands(const QString& text);
    void CreateButtons();
    void LayOut();
    void FitWidth(const QString& text); // wide enough for the longest line the screen allows
};

} // namespace tolvane
