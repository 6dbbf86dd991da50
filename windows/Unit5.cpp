#include "windows/Unit5.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <iterator>

#include "jobs/names.h"
#include "jobs/translation.h"
#include "model/settings.h"
#include "model/text_to_number.h"
#include "platform/program_paths.h"
#include "toolkit/help.h"
#include "toolkit/message_dlg.h"
#include "toolkit/tapplication.h"

namespace tolvane {

namespace {

// Edits hold the settings file's bytes; Latin-1 keeps every byte as one character both ways.
QString EditText(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
std::string EditBytes(const QLineEdit* edit) {
    return edit->text().toLatin1().toStdString();
}

} // namespace

TForm5::TForm5(QWidget* owner, ProgramState& state) : TForm(owner), State(state) {
    setWindowTitle(tr("Tolvane - Settings"));
    SetFixedDialogFrame(DesignedWidth, DesignedHeight);
    CreateNumberGroups();
    CreateAcceptGroup();
    CreateButtons();
    SetTabStops();
    Guarded([this] { FormCreate(); });
    GrowForFont();
    TabToCheckedRadio();
    Edit1->setFocus();
    Edit1->selectAll();
}

QGroupBox* TForm5::CreateNumberGroup(const QString& title, const QString& label, int left, int top,
                                     QLabel*& l, QLineEdit*& e) {
    auto* box = new QGroupBox(title, this);
    box->setGeometry(left, top, GroupWidth, GroupHeight);
    e = new QLineEdit(box);
    e->setGeometry(140, 26, 97, 21);
    // A font wider than the design's breaks the label into lines rather than under the field,
    // down to the group's bottom.
    l = new QLabel(label, box);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setGeometry(28, 30, e->x() - 4 - 28, GroupHeight - 30 - 2);
    l->setBuddy(e);
    return box;
}

void TForm5::CreateNumberGroups() {
    GroupBox1 = CreateNumberGroup(tr("Maximum number of files"), tr("Enter number of files :"), 12,
                                  16, Label1, Edit1);
    GroupBox2 = CreateNumberGroup(tr("Size of Compact Disc ( minutes )"), tr("Enter total time :"),
                                  12, 88, Label2, Edit2);
    Edit1->setAccessibleName(tr("Maximum number of files"));
    Edit2->setAccessibleName(tr("Size of the disc in minutes"));
}

void TForm5::CreateAcceptGroup() {
    GroupBox3 = new QGroupBox(tr("Accept same directory several times"), this);
    GroupBox3->setGeometry(13, 160, GroupWidth, GroupHeight);
    RadioButton1 = new QRadioButton(tr("&Yes"), GroupBox3);
    RadioButton1->move(48, 30);
    RadioButton1->adjustSize();
    RadioButton2 = new QRadioButton(tr("&No"), GroupBox3);
    RadioButton2->move(168, 30);
    RadioButton2->adjustSize();
    connect(RadioButton1, &QRadioButton::toggled, this, [this] { TabToCheckedRadio(); });
}

void TForm5::CreateButtons() {
    BitBtn3 = new TBitBtn(this, TBitBtnKind::bkHelp);
    BitBtn2 = new TBitBtn(this, TBitBtnKind::bkCancel);
    BitBtn1 = new TBitBtn(this, TBitBtnKind::bkOK);
    int left = 12;
    for (TBitBtn* b : {BitBtn3, BitBtn2, BitBtn1}) {
        b->setGeometry(left, 240, 75, 25);
        left += 96;
    }
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
    BitBtn3->OnClick = [this] { BitBtn3Click(); };
}

void TForm5::SetTabStops() {
    // Tab goes as the controls are placed: the two fields, the radio group, then the buttons
    // from left to right.
    QWidget* const order[] = {Edit1, Edit2, RadioButton1, RadioButton2, BitBtn3, BitBtn2, BitBtn1};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TForm5::TabToCheckedRadio() {
    // The group is one stop, at its checked button; arrows move the check.
    for (QRadioButton* r : {RadioButton1, RadioButton2})
        r->setFocusPolicy(r->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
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
    if (!ValidFileCountSetting(files) || !FileCountTextReadsBack(texts.FileCount)) {
        MessageDlg(tr("Invalid number of files"), TMsgDlgType::mtWarning, mbOK, 0);
        ok = false;
    }
    if (!ValidMinutesSetting(minutes) || !MinutesTextReadsBack(texts.Minutes)) {
        MessageDlg(tr("Invalid size of CD"), TMsgDlgType::mtWarning, mbOK, 0);
        ok = false;
    }
    if (!ok)
        return;
    // The settings take the new values whatever happens to the file; a failed write is shown
    // so the user knows the file still holds the old ones.
    if (const auto failure = SaveSettings(State.SettingsPath, texts, State.Settings))
        ShowErrorReport(ErrorText(failure->what()));
    SetModalResult(mrOk);
}

void TForm5::BitBtn3Click() {
    SetHelpFile(ToQ(HelpFilePath(State.BaseDir)));
    ShowHelpTopic(4);
}

} // namespace tolvane
