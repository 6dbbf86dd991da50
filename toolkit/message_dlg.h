#pragma once
// Message boxes: one function for every box the program shows, with the kind, text, buttons and
// help context the windows give. Tests install a script that answers (and so records) each box.

#include <QString>

#include <functional>

namespace tolvane {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtReport };

// Button sets (bits) and modal results.
enum TMsgDlgBtn { mbOK = 1, mbYes = 2, mbNo = 4 };
inline constexpr int mbYesNo = mbYes | mbNo;
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

struct MessageRecord {
    TMsgDlgType Type;
    QString Title; // "Warning", "Error", "Information", "Confirm", or "Tolvane" for a report
    QString Text;
    int Buttons;
    int HelpContext; // 0: no help topic
};

// Shows a modal box and returns the button pressed as a modal result (mrCancel when the box was
// closed otherwise).
int MessageDlg(const QString& text, TMsgDlgType type, int buttons, int helpContext);

// The general error report: an error box titled with the application title, the text followed by
// a full stop, one OK button.
void ShowErrorReport(const QString& message);

// When set, boxes are not shown: the script gets each one and returns the answer.
using MessageScript = std::function<int(const MessageRecord&)>;
void SetMessageScript(MessageScript script);

} // namespace tolvane
