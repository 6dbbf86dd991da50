#pragma once
// Modal forms: created for one showing, owned by the main window, ended with a modal result.
// Keys: F1 presses the form's Help button wherever the focus is; Enter presses the button that
// has the focus, or else the default button; Escape cancels the form unless the form has no way
// to be cancelled. A form whose focus would start on a button starts on its default button, so
// that Enter at opening does what the default button does.

#include <QDialog>

#include <functional>

#include "toolkit/message_dlg.h"

class QAbstractButton;
class QKeyEvent;
class QShowEvent;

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
    // Once the controls are placed at their designed places: where a text does not fit its
    // control at the font in use, every place and the client area grow by one factor, just
    // enough for all texts to show whole (toolkit/text_fit.h); at the desktop's font nothing
    // changes. Returns the factor.
    double GrowForFont();

    // The button F1 presses. Unset, F1 presses the form's visible Help button of the kind
    // bkHelp, if it has one.
    void SetHelpButton(QAbstractButton* button) { helpButton_ = button; }
    // What F1 does in a form without a Help button (a help topic of its own).
    void SetHelpAction(std::function<void()> action) { helpAction_ = std::move(action); }
    QAbstractButton* HelpButton() const;

    // Whether Escape ends the form with the result cancel (it does unless this is set false).
    void SetEscapeCancels(bool cancels) { escapeCancels_ = cancels; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Centre(); // on the screen
    QAbstractButton* helpButton_ = nullptr;
    std::function<void()> helpAction_;
    bool escapeCancels_ = true;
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
