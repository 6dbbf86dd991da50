#include "windows/Unit5.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "app/startup.h"
#include "model/settings.h"
#include "model/text_to_number.h"
#include "toolkit/help.h"
#include "toolkit/message_dlg.h"
#include "toolkit/tapplication.h"

namespace tolvane {

namespace {

QGroupBox* Group(QWidget* parent, const char* title, int left, int top) {
    auto* box = new QGroupBox(QString::fromLatin1(title), parent);
    box->setGeometry(left, top, 265, 65);
    return box;
}

// Edits hold the settings file's bytes; Latin-1 keeps every byte as one character both ways.
QString EditText(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
std::string EditBytes(const QLineEdit* edit) {
    return edit->text().toLatin1().toStdString();
}

} // namespace

TForm5::TForm5(QWidget* owner, ProgramState& state) : TForm(owner), State(state) {
    setWindowTitle(QStringLiteral("Tolvane - Settings"));
    SetFixedDialogFrame(291, 276);

    GroupBox1 = Group(this, "Maximum number of files", 12, 16);
    Label1 = new QLabel(QStringLiteral("Enter number of files :"), GroupBox1);
    Label1->move(28, 30);
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setGeometry(140, 26, 97, 21);
    Label1->setBuddy(Edit1);

    GroupBox2 = Group(this, "Size of Compact Disc ( minutes )", 12, 88);
    Label2 = new QLabel(QStringLiteral("Enter total time :"), GroupBox2);
    Label2->move(28, 30);
    Edit2 = new QLineEdit(GroupBox2);
    Edit2->setGeometry(140, 26, 97, 21);
    Label2->setBuddy(Edit2);

    GroupBox3 = Group(this, "Accept same directory several times", 13, 160);
    RadioButton1 = new QRadioButton(QStringLiteral("Yes"), GroupBox3);
    RadioButton1->move(48, 30);
    RadioButton2 = new QRadioButton(QStringLiteral("No"), GroupBox3);
    RadioButton2->move(168, 30);

    BitBtn3 = new TBitBtn(this, TBitBtnKind::bkHelp);
    BitBtn3->setGeometry(12, 240, 75, 25);
    BitBtn2 = new TBitBtn(this, TBitBtnKind::bkCancel);
    BitBtn2->setGeometry(108, 240, 75, 25);
    BitBtn1 = new TBitBtn(this, TBitBtnKind::bkOK);
    BitBtn1->setGeometry(204, 240, 75, 25);
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
    BitBtn3->OnClick = [this] { BitBtn3Click(); };

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, RadioButton1);
    setTabOrder(RadioButton1, BitBtn1);
    Guarded([this] { FormCreate(); });
    Edit1->setFocus();
    Edit1->selectAll();
}

void TForm5::FormCreate() {
    const SettingTexts texts = ReadSettingTexts(State.SettingsPath);
    Edit1->setText(EditText(texts.FileCount));
    Edit2->setText(EditText(texts.Minutes));
    (texts.Accept ? RadioButton1 : RadioButton2)->setChecked(true);
}

void TForm5::BitBtn1Click() {
    const SettingTexts texts{EditBytes(Edit1), EditBytes(Edit2), RadioButton1->isChecked()};
    const Figure files = TextToNumber(texts.FileCount);
    const Figure minutes = TextToNumber(texts.Minutes);
    bool ok = true;
    if (files < MinFiles || files > MaxFilesAllowed) {
        MessageDlg(QStringLiteral("Invalid number of files"), TMsgDlgType::mtWarning, mbOK, 0);
        ok = false;
    }
    if (minutes < MinMinutes || minutes > MaxMinutes) {
        MessageDlg(QStringLiteral("Invalid size of CD"), TMsgDlgType::mtWarning, mbOK, 0);
        ok = false;
    }
    if (!ok)
        return;
    // The settings take the new values whatever happens to the file; a failed write is shown
    // so the user knows the file still holds the old ones.
    if (const auto failure = SaveSettings(State.SettingsPath, texts, State.Settings))
        ShowErrorReport(QString::fromUtf8(failure->what()));
    SetModalResult(mrOk);
}

void TForm5::BitBtn3Click() {
    SetHelpFile(QFile::decodeName(HelpFilePath(State.BaseDir).c_str()));
    ShowHelpTopic(4);
}

} // namespace tolvane
