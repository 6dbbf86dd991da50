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
#include <QVBoxLayout>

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
