#include "windows/ListFileDialog.h"

#include <QComboBox>
#include <QGroupBox>

#include <algorithm>

#include "jobs/names.h"
#include "jobs/translation.h"
#include "model/list_file_name.h"
#include "platform/program_paths.h"
#include "toolkit/accessible_name.h"
#include "toolkit/file_list_box.h"
#include "toolkit/help.h"
#include "toolkit/tapplication.h"
#include "toolkit/text_fit.h"
#include "toolkit/window_keys.h"

namespace tolvane {

namespace {

QString AsciiUpper(QString text) {
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return text;
}

// What the edit makes of a name, on its bytes.
std::string AsciiUpperBytes(std::string bytes) {
    for (char& c : bytes)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return bytes;
}

std::string MaskFor(const std::string& baseDir, const std::string& pattern) {
    return DataFolder(baseDir) + "/" + pattern;
}

} // namespace

TUpperCaseEdit::TUpperCaseEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString upper = AsciiUpper(text);
        if (upper == text)
            return;
        const int cursor = cursorPosition();
        setText(upper);
        setCursorPosition(cursor);
    });
}

TListFileDialog::TListFileDialog(QWidget* owner, ProgramState& state, const QString& caption)
    : TForm(owner), State(state) {
    setWindowTitle(caption);
    SetFixedDialogFrame(337, 251);

    CreateNameControls();
    CreateButtons();
    SetTabOrder();
    FormCreate();
    ConnectHandlers();
    GrowForFont();
    Edit1->setFocus();
}

void TListFileDialog::CreateNameControls() {
    GroupBox1 = new QGroupBox(tr("Enter filename :"), this);
    GroupBox1->setGeometry(24, 24, 185, 57);
    Edit1 = new TUpperCaseEdit(GroupBox1);
    Edit1->setGeometry(24, 20, 137, 21);

    FileListBox1 = new TFileListBox(this);
    FileListBox1->setGeometry(24, 96, 185, 97);
    SelectFocusedRowOnFirstArrow(FileListBox1);
    Edit1->setAccessibleName(tr("File name"));
    FileListBox1->setAccessibleName(tr("List files"));

    ComboBox1 = new QComboBox(this);
    ComboBox1->setGeometry(24, 208, 185, 21);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    for (std::string_view item : {TvlFileType, TxtFileType, AllFileType})
        ComboBox1->addItem(Translated("ListFileTypes", item));
    ComboBox1->setCurrentIndex(0);
    SetAccessibleName(ComboBox1, tr("File type"));
}

void TListFileDialog::CreateButtons() {
    BitBtn3 = new TBitBtn(this, TBitBtnKind::bkHelp);
    BitBtn3->setGeometry(240, 128, 75, 25);
    BitBtn2 = new TBitBtn(this, TBitBtnKind::bkCancel);
    BitBtn2->setGeometry(240, 168, 75, 25);
    BitBtn1 = new TBitBtn(this, TBitBtnKind::bkCustom, tr("&Yes"));
    BitBtn1->setGeometry(240, 208, 75, 25);
    BitBtn1->setDefault(true);
    // The type box widens, where the font's spaces are wider than the design's, into the room
    // before the buttons, so that its longest type shows whole.
    ComboBox1->resize(std::clamp(ComboWidthForItems(*ComboBox1), 185, BitBtn1->x() - 8 - 24),
                      ComboBox1->height());
}

void TListFileDialog::SetTabOrder() {
    setTabOrder(Edit1, FileListBox1);
    setTabOrder(FileListBox1, ComboBox1);
    setTabOrder(ComboBox1, BitBtn3);
    setTabOrder(BitBtn3, BitBtn2);
    setTabOrder(BitBtn2, BitBtn1);
}

void TListFileDialog::ConnectHandlers() {
    FileListBox1->OnChange = [this] { FileListBox1Change(); };
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { ComboBox1Change(); });
    BitBtn3->OnClick = [this] { BitBtn3Click(); };
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
}

void TListFileDialog::FormCreate() {
    FileListBox1->SetMask(MaskFor(State.BaseDir, "*.TVL"));
}

void TListFileDialog::ComboBox1Change() {
    if (const auto pattern = FileTypeMask(ComboBox1->currentText().toStdString()))
        FileListBox1->SetMask(MaskFor(State.BaseDir, *pattern));
}

void TListFileDialog::FileListBox1Change() {
    for (int row = 0; row < FileListBox1->count(); ++row) {
        if (FileListBox1->item(row)->isSelected()) {
            Edit1->setText(FileListBox1->item(row)->text());
            pickedBytes_ = AsciiUpperBytes(FileListBox1->FileName(row));
            pickedText_ = Edit1->text();
        }
    }
}

void TListFileDialog::BitBtn3Click() {
    SetHelpFile(ToQ(HelpFilePath(State.BaseDir)));
    ShowHelpTopic(HelpTopic);
}

std::string TListFileDialog::TypedName() const {
    if (!pickedText_.isNull() && Edit1->text() == pickedText_)
        return pickedBytes_;
    return FromQ(Edit1->text());
}

std::string TListFileDialog::ListFilePathOfDialog() const {
    return ListFilePath(DataFolder(State.BaseDir), TypedName(),
                        ComboBox1->currentText().toStdString());
}

} // namespace tolvane
