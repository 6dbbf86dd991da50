#include "toolkit/tapplication.h"

#include "jobs/translation.h"
#include "toolkit/message_dlg.h"

namespace tolvane {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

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
