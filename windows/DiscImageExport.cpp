#include "windows/DiscImageExport.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

#include "jobs/names.h"
#include "jobs/translation.h"
#include "toolkit/help.h"
#include "windows/DiscImage.h"
#include "windows/ListFileDialog.h"

namespace tolvane {

namespace {

QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace

TPathListNameForm::TPathListNameForm(QWidget* owner, const std::string& name) : TForm(owner) {
    setWindowTitle(tr("Tolvane - Export for burning"));
    SetHelpAction([] { ShowHelpTopic(TDiscImageForm::HelpTopic); });
    Label1 = new QLabel(tr("Name of the path list in the DATA folder :"), this);
    Edit1 = new TUpperCaseEdit(this);
    Edit1->setText(ToQ(name));
    Edit1->selectAll();
    Label1->setBuddy(Edit1);
    Edit1->setAccessibleName(tr("Name of the path list"));
    BitBtn1 = new TBitBtn(this, TBitBtnKind::bkOK);
    BitBtn2 = new TBitBtn(this, TBitBtnKind::bkCancel);
    BitBtn1->OnClick = [this] { SetModalResult(mrOk); };

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addLayout(ButtonRow({BitBtn1, BitBtn2}));
    setMinimumWidth(360);
    Edit1->setFocus();
}

std::string TPathListNameForm::Name() const {
    return FromQ(Edit1->text());
}

TBurnCommandsForm::TBurnCommandsForm(QWidget* owner, const std::string& pathList,
                                     const std::string& image,
                                     const std::vector<std::string>& commands,
                                     const ImageSize& size)
    : TForm(owner) {
    setWindowTitle(tr("Tolvane - Commands for burning"));
    SetHelpAction([] { ShowHelpTopic(TDiscImageForm::HelpTopic); });
    // A line that would fail is not shown: the tool is named with its reason instead.
    QString text;
    QStringList refused;
    int shown = 0; // a quoted path may hold a line break of its own: lines are not counted
    for (std::size_t i = 0; i < ImageTools.size() && i < commands.size(); ++i) {
        const ToolImageSize& tool = size.For(ImageTools[i]);
        if (tool.Writable) {
            text += ToQ(commands[i]) + QLatin1Char('\n');
            ++shown;
        } else {
            refused << tr("%1 cannot write this plan: %2")
                           .arg(ToQ(ImageToolName(ImageTools[i])), RefusalText(tool));
        }
    }
    CreateLabels(pathList, image, shown, refused);
    CreateCommands(text);
    CreateButtons();
    LayOut();
    FitWidth(text);
}

void TBurnCommandsForm::CreateLabels(const std::string& pathList, const std::string& image,
                                     int shown, const QStringList& refused) {
    Label1 = new QLabel(shown > 1 ? tr("The path list is written to %1.\nEither command line "
                                       "writes the disc image %2 from it:")
                                        .arg(ToQ(pathList), ToQ(image))
                        : shown == 1 ? tr("The path list is written to %1.\nThis command line "
                                          "writes the disc image %2 from it:")
                                           .arg(ToQ(pathList), ToQ(image))
                                     : tr("The path list is written to %1.\nNo tool can write "
                                          "the disc image %2 from it.")
                                           .arg(ToQ(pathList), ToQ(image)),
                        this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Refused = new QLabel(refused.join(QLatin1Char('\n')), this);
    Refused->setTextFormat(Qt::PlainText);
    Refused->setWordWrap(true);
    Refused->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Refused->setAccessibleName(tr("Tools that cannot write the plan"));
    Refused->setVisible(!refused.isEmpty());
}

void TBurnCommandsForm::CreateCommands(const QString& text) {
    Commands = new QPlainTextEdit(this);
    Commands->setReadOnly(true);
    Commands->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A command line longer than the window goes on in the next line, anywhere within a path
    // that has no blank; copied, it is one line as it was.
    Commands->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Commands->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Commands->setPlainText(text);
    Commands->setAccessibleName(tr("Command lines for burning"));
    Commands->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

void TBurnCommandsForm::CreateButtons() {
    CopyButton = new TBitBtn(this, TBitBtnKind::bkCustom, tr("&Copy"));
    CopyButton->OnClick = [this] {
        QGuiApplication::clipboard()->setText(Commands->toPlainText());
    };
    BitBtn1 = new TBitBtn(this, TBitBtnKind::bkOK);
    BitBtn1->OnClick = [this] { SetModalResult(mrOk); };
}

void TBurnCommandsForm::LayOut() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Commands, 1);
    layout->addWidget(Refused);
    layout->addLayout(ButtonRow({CopyButton, BitBtn1}));
}

void TBurnCommandsForm::FitWidth(const QString& text) {
    int widest = 0;
    const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    int width = std::max(640, widest + 60);
    int screenHeight = 1 << 20;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        width = std::min(width, screen->availableGeometry().width() * 9 / 10);
        screenHeight = screen->availableGeometry().height() * 9 / 10;
    }
    // Tall enough for every line as it wraps in that width, so nothing needs a scroll bar.
    const int room = std::max(width - 60, 1);
    int lines = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines += std::max(1, (metrics.horizontalAdvance(line) + room - 1) / room);
    const int commands = lines * metrics.lineSpacing() + 16;
    resize(width,
           std::min(screenHeight,
                    std::max(240, sizeHint().height() - Commands->sizeHint().height() + commands)));
}

} // namespace tolvane
