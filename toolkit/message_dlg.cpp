#include "toolkit/message_dlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "toolkit/help.h"
#include "toolkit/tapplication.h"

namespace tolvane {

namespace {

// Qt's own texts of the standard buttons the boxes show. The program's catalogue carries them
// too, for a language whose Qt catalogue lacks them.
[[maybe_unused]] constexpr const char* StandardButtonTexts[] = {
    QT_TRANSLATE_NOOP("QPlatformTheme", "OK"), QT_TRANSLATE_NOOP("QPlatformTheme", "&Yes"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "&No"), QT_TRANSLATE_NOOP("QPlatformTheme", "Cancel")};

MessageScript& Script() {
    static MessageScript script;
    return script;
}

QString TitleOf(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QCoreApplication::translate("MessageDlg", "Warning");
    case TMsgDlgType::mtError:
        return QCoreApplication::translate("MessageDlg", "Error");
    case TMsgDlgType::mtInformation:
        return QCoreApplication::translate("MessageDlg", "Information");
    case TMsgDlgType::mtConfirmation:
        return QCoreApplication::translate("MessageDlg", "Confirm");
    case TMsgDlgType::mtReport:
        break;
    }
    return ApplicationTitle();
}

QMessageBox::Icon IconOf(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
    case TMsgDlgType::mtReport:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// A box that shows exactly its buttons; its help topic is one F1 away, and the box stays open.
class HelpKeyMessageBox : public QMessageBox {
public:
    HelpKeyMessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent,
                      int topic)
        : QMessageBox(icon, title, text, NoButton, parent), topic_(topic) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (topic_ != 0 && event->matches(QKeySequence::HelpContents)) {
            ShowHelpTopic(topic_);
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

private:
    int topic_;
};

int Show(const MessageRecord& m) {
    if (Script())
        return Script()(m);
    HelpKeyMessageBox box(IconOf(m.Type), m.Title, m.Text, QApplication::activeWindow(),
                          m.HelpContext);
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* ok = nullptr;
    if (m.Buttons & mbYes)
        yes = box.addButton(QMessageBox::Yes);
    if (m.Buttons & mbNo)
        no = box.addButton(QMessageBox::No);
    if (m.Buttons & mbOK)
        ok = box.addButton(QMessageBox::Ok);

    box.exec();
    QAbstractButton* pressed = box.clickedButton();
    if (pressed && pressed == yes)
        return mrYes;
    if (pressed && pressed == no)
        return mrNo;
    if (pressed && pressed == ok)
        return mrOk;
    return mrCancel;
}

} // namespace

int MessageDlg(const QString& text, TMsgDlgType type, int buttons, int helpContext) {
    return Show(MessageRecord{type, TitleOf(type), text, buttons, helpContext});
}

void ShowErrorReport(const QString& message) {
    const QString text = message + QLatin1Char('.');
    Show(MessageRecord{TMsgDlgType::mtReport, TitleOf(TMsgDlgType::mtReport), text, mbOK, 0});
}

void SetMessageScript(MessageScript script) {
    Script() = std::move(script);
}

} // namespace tolvane
