#pragma once
// Dialog buttons of the standard kinds: OK (the default button), Cancel (also Esc) and Help,
// plain text buttons as the desktop's own dialogs have them.

#include <QPushButton>

#include <functional>

namespace tolvane {

enum class TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp };

class TBitBtn : public QPushButton {
    Q_OBJECT
public:
    TBitBtn(QWidget* parent, TBitBtnKind kind, const QString& caption = {});
    TBitBtnKind Kind() const { return kind_; }

    // Runs on every click; a failure that escapes it is shown by the general error report. A
    // Cancel button with no handler rejects its dialog.
    std::function<void()> OnClick;
    void Click() { click(); }

private:
    TBitBtnKind kind_;
};

} // namespace tolvane
