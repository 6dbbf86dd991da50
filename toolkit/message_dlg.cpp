#include "toolkit/message_dlg.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "toolkit/help.h"
#include "toolkit/tapplication.h"

namespace tolvane {

namespace {

MessageScript& Script() {
    static MessageScript script;
    return script;
}

QString TitleOf(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QStringLiteral("Warning");
    case TMsgDlgType::mtError:
        return QStringLiteral("Error");
    case TMsgDlgType::mtInformation:
        return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation:
        return QStringLiteral("Confirm");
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

int Show(const MessageRecord& m) {
    if (Script())
        return Script()(m);
    QMessageBox box(IconOf(m.Type), m.Title, m.Text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* ok = nullptr;
    if (m.Buttons & mbYes)
        yes = box.addButton(QMessageBox::Yes);
    if (m.Buttons & mbNo)
        no = box.addButton(QMessageBox::No);
    if (m.Buttons & mbOK)
        ok = box.addButton(QMessageBox::Ok);
    QPushButton* help = m.HelpContext != 0 ? box.addButton(QMessageBox::Help) : nullptr;
    if (help) {
        // Help shows the topic and leaves the box open.
        help->disconnect();
        QObject::connect(help, &QPushButton::clicked, &box,
                         [topic = m.HelpContext] { ShowHelpTopic(topic); });
    }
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
