#include "toolkit/tapplication.h"

#include <QLocale>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "jobs/translation.h"
#include "toolkit/message_dlg.h"

namespace tolvane {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

namespace {

// Shown before the application object exists, so from the catalogue read for them alone.
const char* const NoDisplayNamedText = QT_TRANSLATE_NOOP(
    "TApplication", "The window needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set.");
const char* const NoDisplayOpenedText =
    QT_TRANSLATE_NOOP("TApplication", "The window needs a display, and none can be opened (%1).");
const char* const CommandLineHintText = QT_TRANSLATE_NOOP(
    "TApplication", "The command line works without one: see \"tolvane --help\".");

// A message Qt gave while the platform was being opened, with copies of its context's texts (a
// platform plugin that failed may be unloaded with the ones it pointed to).
struct HeldMessage {
    QtMsgType Type;
    std::string File;
    int Line;
    std::string Function;
    std::string Category;
    QString Text;
};

struct Opening {
    std::mutex Lock;
    QtMessageHandler Previous = nullptr;
    std::vector<HeldMessage> Held;
};

Opening& CurrentOpening() {
    static Opening opening;
    return opening;
}

void PassOn(const Opening& opening) {
    for (const HeldMessage& m : opening.Held) {
        const QMessageLogContext context(m.File.empty() ? nullptr : m.File.c_str(), m.Line,
                                         m.Function.empty() ? nullptr : m.Function.c_str(),
                                         m.Category.empty() ? nullptr : m.Category.c_str());
        opening.Previous(m.Type, context, m.Text);
    }
}

bool IsSet(const char* variable) {
    return !qEnvironmentVariableIsEmpty(variable);
}

// Qt's default platform, xcb and wayland find their display through these variables alone.
bool NoDisplayNamed() {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const bool needsVariable = platform.isEmpty() || platform.startsWith(QLatin1String("xcb")) ||
                               platform.startsWith(QLatin1String("wayland"));
    return needsVariable && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY");
}

[[noreturn]] void EndForWantOfADisplay(const Opening& opening) {
    const QLocale locale;
    QString why;
    if (NoDisplayNamed()) {
        why = TranslatedWithoutApplication(locale, "TApplication", NoDisplayNamedText);
    } else {
        // Qt's own warnings name the display and why it failed.
        PassOn(opening);
        QStringList named;
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            if (IsSet(variable))
                named << QLatin1String(variable) + QLatin1Char('=') +
                             qEnvironmentVariable(variable);
        why = TranslatedWithoutApplication(locale, "TApplication", NoDisplayOpenedText)
                  .arg(named.join(QLatin1String(", ")));
    }
    const QString hint = TranslatedWithoutApplication(locale, "TApplication", CommandLineHintText);
    const QByteArray text = (QStringLiteral("tolvane: ") + why + QStringLiteral("\ntolvane: ") +
                             hint + QLatin1Char('\n'))
                                .toLocal8Bit();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
    std::fflush(stderr);
    std::_Exit(NoDisplayStatus);
}

void HoldWhileOpening(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    Opening& opening = CurrentOpening();
    const std::lock_guard lock(opening.Lock);
    // Qt's only fatal message while the application object is made: no platform could be opened.
    if (type == QtFatalMsg)
        EndForWantOfADisplay(opening);
    opening.Held.push_back({type, context.file ? context.file : "", context.line,
                            context.function ? context.function : "",
                            context.category ? context.category : "", text});
}

} // namespace

std::unique_ptr<TApplication> OpenApplication(int& argc, char** argv) {
    Opening& opening = CurrentOpening();
    opening.Previous = qInstallMessageHandler(HoldWhileOpening);
    auto app = std::make_unique<TApplication>(argc, argv);
    qInstallMessageHandler(opening.Previous);
    const std::lock_guard lock(opening.Lock);
    PassOn(opening);
    opening.Held.clear();
    return app;
}

namespace {
QString& Title() {
    static QString title = QStringLiteral("Tolvane");
    return title;
}
} // namespace

void TApplication::SetTitle(const QString& title) {
    Title() = title;
    setApplicationName(title);
}

QString ApplicationTitle() {
    return Title();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ReportException(e);
    }
    return true;
}

void ReportException(const std::exception& e) {
    ShowErrorReport(ErrorText(e.what()));
}

void Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        ReportException(e);
    }
}

} // namespace tolvane
