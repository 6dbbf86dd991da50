#pragma once
// Modal forms: created for one showing, owned by the main window, ended with a modal result.

#include <QDialog>

#include <functional>

#include "toolkit/message_dlg.h"

namespace tolvane {

class TForm : public QDialog {
    Q_OBJECT
public:
    explicit TForm(QWidget* owner);

    // Shows the form modally and returns its modal result (mrCancel when closed otherwise).
    int ShowModal();
    // Ends the modal showing with `result`.
    void SetModalResult(int result) { done(result); }

    // Sets a client area of fixed size, centred on the screen, with a close box only.
    void SetFixedDialogFrame(int clientWidth, int clientHeight);
};

// When set, it is called once each form's modal loop is running; tests drive forms from it.
using ModalHook = std::function<void(TForm& form)>;
void SetModalHook(ModalHook hook);

// Opens a fresh form of type F owned by `owner`, shows it modally and destroys it after, also when
// showing it failed. Returns the modal result.
template <class F, class... Args> int OpenModal(QWidget* owner, Args&&... args) {
    F form(owner, std::forward<Args>(args)...);
    return form.ShowModal();
}

} // namespace tolvane
