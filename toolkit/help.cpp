#include "toolkit/help.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>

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
        body = HelpTopicHtml(ReadText(QStringLiteral(":/help/tolvane.html"), &builtinOk), topic);
        note = fileOk
                   ? QStringLiteral("<p><i>%1 has no topic %2; this is the built-in help.</i></p>")
                         .arg(File().toHtmlEscaped())
                         .arg(topic)
                   : QStringLiteral("<p><i>The help file %1 is missing; this is the built-in "
                                    "help.</i></p>")
                         .arg(File().toHtmlEscaped());
    }
    if (body.isEmpty())
        body = QStringLiteral("<p>There is no help for this topic.</p>");

    auto* window = new QDialog(QApplication::activeWindow());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Tolvane Help"));
    auto* view = new QTextBrowser(window);
    view->setOpenExternalLinks(false);
    view->setAccessibleName(QCoreApplication::translate("tolvane::Help", "Help text"));
    view->setHtml(note + body);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(view);
    window->resize(520, 420);
    window->show();
}

} // namespace tolvane
