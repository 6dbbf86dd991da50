#include "windows/OmDialog.h"

#include <QEvent>
#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "model/text_contrast.h"
#include "toolkit/timage.h"
#include "toolkit/ttimer.h"

namespace tolvane {

namespace {

constexpr int FrameInterval = 200; // ms between the end of one tick and the next

QFont PixelFont(const QString& family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->move(left, top);
    label->adjustSize();
    return label;
}

Rgb ToRgb(const QColor& c) {
    return {c.red(), c.green(), c.blue()};
}

} // namespace

TOmDlg::TOmDlg(QWidget* owner) : TForm(owner) {
    setWindowTitle(tr("About Tolvane"));
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11));
    SetFixedDialogFrame(257, 378);
    CreatePanel();
    CreateTitleLabels();
    CreateAddressGroups();
    CreateDistributionGroup();
    CreateButtonAndTimer();
    ApplyTextColours();
    FormCreate();
}

void TOmDlg::CreatePanel() {
    Panel1 = new QFrame(this);
    Panel1->setGeometry(8, 12, 241, 317);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(1);
}

void TOmDlg::CreateTitleLabels() {
    Label1 = MakeLabel(Panel1, QStringLiteral("Tolvane"), 36, 16);
    Label1->setFont(PixelFont(QStringLiteral("Times New Roman"), 29));
    designedColours_.push_back({Label1, Qt::red});
    Label1->adjustSize();

    Label2 = MakeLabel(Panel1, tr("(C) The Tolvane project"), 29, 56);
    Label2->setFont(PixelFont(QStringLiteral("MS Sans Serif"), 12));
    designedColours_.push_back({Label2, QColor(0x80, 0x00, 0x80)});
    Label2->adjustSize();

    Label4 = MakeLabel(Panel1, tr("Build 1.00.01"), 89, 80);
}

void TOmDlg::CreateAddressGroups() {
    GroupBox1 = new QGroupBox(tr("E-mail"), Panel1);
    GroupBox1->setGeometry(8, 104, 225, 41);
    Label3 = MakeLabel(GroupBox1, QStringLiteral("tolvane@example.org"), 58, 18);
    designedColours_.push_back({Label3, Qt::black});

    GroupBox3 = new QGroupBox(tr("Postal adress"), Panel1);
    GroupBox3->setGeometry(8, 148, 225, 65);
    Label7 = MakeLabel(GroupBox3, QStringLiteral("Tolvane project"), 67, 16);
    Label8 = new QLabel(QStringLiteral("Street 1"), GroupBox3);
    Label8->setGeometry(67, 32, 66, Label7->height());
    Label9 = new QLabel(QStringLiteral("00000 Example Town"), GroupBox3);
    Label9->setGeometry(67, 48, 138, Label7->height());
    Image2 = new TImage(GroupBox3);
    Image2->setGeometry(8, 24, 50, 25);
    Image1 = new TImage(GroupBox3);
    Image1->setGeometry(160, 16, 50, 25);
}

void TOmDlg::CreateDistributionGroup() {
    GroupBox2 = new QGroupBox(tr("Distribution"), Panel1);
    GroupBox2->setGeometry(8, 224, 225, 81);
    Memo1 = new QPlainTextEdit(GroupBox2);
    Memo1->setGeometry(8, 16, 209, 57);
    Memo1->setReadOnly(true);
    Memo1->setAccessibleName(tr("Distribution"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setPlainText(
        tr("Tolvane may be copied and given away freely, unchanged and complete, but not sold. "
           "It comes without any warranty: you use it at your own risk."));
}

void TOmDlg::CreateButtonAndTimer() {
    BitBtn1 = new QPushButton(tr("OK"), this);
    BitBtn1->setGeometry(91, 344, 75, 25);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });

    Timer1 = new TTimer(this);
    Timer1->OnTimer = [this] { Timer1Timer(); };
}

void TOmDlg::ApplyTextColours() {
    for (const auto& [label, colour] : designedColours_) {
        // The ground it stands on, read from the dialog's palette: that is the first to follow
        // a change of the application's palette.
        const QColor background = palette().color(label->parentWidget()->backgroundRole());
        const QFontInfo font(label->font());
        if (ReadableText(ToRgb(colour), ToRgb(background),
                         LargeText(font.pixelSize(), font.bold()))) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, colour);
            label->setPalette(palette);
        } else {
            label->setPalette(QPalette()); // the text colour of the palette around it
        }
    }
}

void TOmDlg::changeEvent(QEvent* event) {
    TForm::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        ApplyTextColours();
}

void TOmDlg::FormCreate() {
    FrameName1 = QStringLiteral("FINLAND1");
    FrameName2 = QStringLiteral("EC3");
    Timer1->SetEnabled(true);
    Timer1->SetInterval(FrameInterval);
}

QString TOmDlg::NextFrameName(const QString& name, const QString& prefix) {
    for (int i = 1; i <= 4; ++i)
        if (name == prefix + QString::number(i))
            return prefix + QString::number(i % 4 + 1);
    return name;
}

void TOmDlg::Timer1Timer() {
    Timer1->SetEnabled(false);
    Image1->LoadFromResourceName(FrameName1);
    Image2->LoadFromResourceName(FrameName2);
    FrameName1 = NextFrameName(FrameName1, QStringLiteral("FINLAND"));
    FrameName2 = NextFrameName(FrameName2, QStringLiteral("EC"));
    Timer1->SetEnabled(true);
}

void TOmDlg::FormClose() {
    Timer1->SetEnabled(false);
    FrameName1.clear();
    FrameName2.clear();
}

void TOmDlg::done(int result) {
    FormClose();
    TForm::done(result);
}

void TOmDlg::keyPressEvent(QKeyEvent* event) {
    // No Cancel button: Escape does not end the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    TForm::keyPressEvent(event);
}

} // namespace tolvane
