#include "toolkit/help.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "jobs/translation.h"

namespace tolvane {

namespace {

QString& File() {
    static QString file;
    return file;
}

HelpHook& Hook() {
    static HelpHook hook;
    return hook;
}

// The one help window: every help request shows its topic here.
class THelpWindow final : public QDialog {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* owner) : QDialog(owner), View(new QTextBrowser(this)) {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QCoreApplication::translate("Help", "Tolvane Help"));
        View->setOpenExternalLinks(false);
        // Read-only text with a caret: the arrow keys move it, and a screen reader reads there.
        View->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
        View->setAccessibleName(QCoreApplication::translate("tolvane::Help", "Help text"));
        auto* buttons = new QDialogButtonBox(this);
        QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
        close->setDefault(true);
        connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(View);
        layout->addWidget(buttons);
        resize(520, 420);
    }

    QTextBrowser* View;
};

// The width `fragment` takes on one line in `document`'s font.
qreal IdealWidth(const QTextDocument& document, const QTextDocumentFragment& fragment) {
    QTextDocument alone;
    alone.setDefaultFont(document.defaultFont());
    alone.setDocumentMargin(0);
    QTextCursor(&alone).insertFragment(fragment);
    return alone.idealWidth();
}

// The first table in `frame` or a frame inside it, or nullptr.
QTextTable* FirstTable(QTextFrame* frame) {
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child))
            return table;
        if (QTextTable* inner = FirstTable(child))
            return inner;
    }
    return nullptr;
}

// Each table of `document` becomes one line a row, its cells at tab stops, so the columns still
// line up. A table's cells are frames of the document, and the markers that begin and end them
// (U+FDD0, U+FDD1) would reach a screen reader with the text and hold the caret at each cell.
void FlattenTables(QTextDocument& document) {
    constexpr qreal Gap = 16; // between the columns
    while (QTextTable* table = FirstTable(document.rootFrame())) {
        const int rows = table->rows();
        const int columns = table->columns();
        std::vector<std::vector<QTextDocumentFragment>> cells(static_cast<std::size_t>(rows));
        std::vector<qreal> widths(static_cast<std::size_t>(columns), 0);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                QTextCursor text = cell.firstCursorPosition();
                text.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                cells[static_cast<std::size_t>(r)].emplace_back(text);
                qreal& width = widths[static_cast<std::size_t>(c)];
                width = std::max(width,
                                 IdealWidth(document, cells[static_cast<std::size_t>(r)].back()));
            }
        }
        QList<QTextOption::Tab> tabs;
        qreal x = 0;
        for (int c = 0; c + 1 < columns; ++c) {
            x += widths[static_cast<std::size_t>(c)] + Gap;
            tabs.append(QTextOption::Tab(x, QTextOption::LeftTab));
        }
        const int at = table->firstPosition() - 1;
        table->removeRows(0, rows); // the table goes with its last row
        QTextCursor cursor(&document);
        cursor.setPosition(at);
        QTextBlockFormat line = cursor.blockFormat();
        line.setTabPositions(tabs);
        line.setTopMargin(0); // the rows close together, as a table's are
        line.setBottomMargin(0);
        for (const std::vector<QTextDocumentFragment>& row : cells) {
            cursor.insertBlock(line);
            for (std::size_t c = 0; c < row.size(); ++c) {
                if (c > 0)
                    cursor.insertText(QStringLiteral("\t"));
                cursor.insertFragment(row[c]);
            }
        }
    }
}

QPointer<THelpWindow>& Window() {
    static QPointer<THelpWindow> window;
    return window;
}

// The window the help window belongs to. A modal window blocks every window outside its own
// family, so while one is open the help window is its; otherwise it is the active window's.
QWidget* HelpOwner(const THelpWindow* help) {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    QWidget* active = QApplication::activeWindow();
    if (help != nullptr && (active == help || active == nullptr))
        return help->parentWidget();
    return active;
}

void ShowInHelpWindow(const QString& html) {
    QPointer<THelpWindow>& window = Window();
    QWidget* owner = HelpOwner(window);
    if (window == nullptr) {
        window = new THelpWindow(owner);
    } else if (window->parentWidget() != owner) {
        const QRect where = window->geometry();
        window->setParent(owner, window->windowFlags());
        window->setGeometry(where);
    }
    window->View->setHtml(html);
    FlattenTables(*window->View->document());
    window->show();
    window->raise();
    window->activateWindow();
}

QString ReadText(const QString& path, bool* ok) {
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

void SetHelpFile(const QString& path) {
    File() = path;
}
QString HelpFile() {
    return File();
}
void SetHelpHook(HelpHook hook) {
    Hook() = std::move(hook);
}

QString HelpTopicHtml(const QString& html, int topic) {
    static const QRegularExpression anchor(
        QString::fromLatin1(R"re(<a\s+(?:name|id)\s*=\s*"topic(\d+)"[^>]*>)re"),
        QRegularExpression::CaseInsensitiveOption);
    auto it = anchor.globalMatch(html);
    qsizetype start = -1;
    while (it.hasNext()) {
        const auto m = it.next();
        if (start >= 0)
            return html.mid(start, m.capturedStart() - start);
        if (m.captured(1).toInt() == topic)
            start = m.capturedStart();
    }
    return start >= 0 ? html.mid(start) : QString();
}

QString BuiltInHelpPath() {
    const QString language = CatalogueLanguage();
    if (!language.isEmpty()) {
        // As the catalogue itself is found: the language with its country first, then without.
        const QLocale locale(language);
        for (const QString& name : {locale.name(), QLocale::languageToCode(locale.language())}) {
            QString path = QStringLiteral(":/help/tolvane_%1.html").arg(name);
            if (QFile::exists(path))
                return path;
        }
    }
    return QStringLiteral(":/help/tolvane.html");
}

void ShowHelpTopic(int topic) {
    if (Hook()) {
        Hook()(File(), topic);
        return;
    }
    bool fileOk = false;
    QString body = HelpTopicHtml(ReadText(File(), &fileOk), topic);
    QString note;
    if (body.isEmpty()) {
        bool builtinOk = false;
        body = HelpTopicHtml(ReadText(BuiltInHelpPath(), &builtinOk), topic);
        const QString file = File().toHtmlEscaped();
        note =
            QStringLiteral("<p><i>%1</i></p>")
                .arg(fileOk ? QCoreApplication::translate(
                                  "Help", "%1 has no topic %2; this is the built-in help.")
                                  .arg(file, QString::number(topic))
                            : QCoreApplication::translate(
                                  "Help", "The help file %1 is missing; this is the built-in help.")
                                  .arg(file));
    }
    if (body.isEmpty())
        body = QStringLiteral("<p>%1</p>")
                   .arg(QCoreApplication::translate("Help", "There is no help for this topic."));

    ShowInHelpWindow(note + body);
}

QWidget* HelpWindow() {
    return Window();
}

} // namespace tolvane

#include "help.moc"
