#include "windows/Unit5.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <iterator>

#include "model/settings.h"
#include "model/text_to_number.h"
#include "platform/program_paths.h"
#include "toolkit/help.h"
#include "toolkit/message_dlg.h"
#include "toolkit/names.h"
#include "toolkit/tapplication.h"
#include "toolkit/translation.h"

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

    // The designed places, as layouts: the dialog keeps its designed size (291 x 276) and grows
    // only where the desktop's font needs more room.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 11);
    layout->setSpacing(7);

    auto numberGroup = [&](const char* title, const char* label, QLabel*& l, QLineEdit*& e) {
        auto* box = new QGroupBox(tr(title), this);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(16, 8, 16, 10);
        l = new QLabel(tr(label), box);
        e = new QLineEdit(box);
        e->setFixedWidth(97);
        l->setBuddy(e);
        row->addWidget(l);
        row->addStretch();
        row->addWidget(e);
        layout->addWidget(box);
        return box;
    };
    GroupBox1 = numberGroup(QT_TR_NOOP("Maximum number of files"),
                            QT_TR_NOOP("Enter number of files :"), Label1, Edit1);
    GroupBox2 = numberGroup(QT_TR_NOOP("Size of Compact Disc ( minutes )"),
                            QT_TR_NOOP("Enter total time :"), Label2, Edit2);
    Edit1->setAccessibleName(tr("Maximum number of files"));
    Edit2->setAccessibleName(tr("Size of the disc in minutes"));

    GroupBox3 = new QGroupBox(tr("Accept same directory several times"), this);
    auto* radios = new QHBoxLayout(GroupBox3);
    radios->setContentsMargins(36, 8, 16, 10);
    RadioButton1 = new QRadioButton(tr("&Yes"), GroupBox3);
    RadioButton2 = new QRadioButton(tr("&No"), GroupBox3);
    radios->addWidget(RadioButton1);
    radios->addStretch();
    radios->addWidget(RadioButton2);
    radios->addStretch();
    layout->addWidget(GroupBox3);

    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    BitBtn3 = new TBitBtn(this, TBitBtnKind::bkHelp);
    BitBtn2 = new TBitBtn(this, TBitBtnKind::bkCancel);
    BitBtn1 = new TBitBtn(this, TBitBtnKind::bkOK);
    for (TBitBtn* b : {BitBtn3, BitBtn2, BitBtn1}) {
        b->setMinimumWidth(75);
        buttons->addWidget(b);
    }
    buttons->insertStretch(1);
    buttons->insertStretch(3);
    layout->addLayout(buttons);
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
    BitBtn3->OnClick = [this] { BitBtn3Click(); };

    const QSize needed = layout->sizeHint().expandedTo(QSize(291, 276));
    SetFixedDialogFrame(needed.width(), needed.height());

    // Tab goes as the controls are placed: the two fields, the radio group, then the buttons
    // from left to right. The group is one stop, at its checked button; arrows move the check.
    QWidget* const order[] = {Edit1, Edit2, RadioButton1, RadioButton2, BitBtn3, BitBtn2, BitBtn1};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    const auto tabToChecked = [this] {
        for (QRadioButton* r : {RadioButton1, RadioButton2})
            r->setFocusPolicy(r->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    connect(RadioButton1, &QRadioButton::toggled, this, tabToChecked);
    Guarded([this] { FormCreate(); });
    tabToChecked();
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
