#pragma once
// The application object: title, help file, and the general error report for every failure that
// escapes an event handler.

#include <QApplication>

#include <exception>
#include <functional>

namespace tolvane {

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    // The title of the general error report. (Not Qt's display name, which Qt would append to
    // every window title.)
    void SetTitle(const QString& title);

    // Delivers the event; a std::exception that escapes its handler ends that handler and is
    // shown by the general error report, and the program goes on.
    bool notify(QObject* receiver, QEvent* event) override;
};

QString ApplicationTitle();

// The general error report for `e`: its message followed by a full stop, in a box titled with the
// application title.
void ReportException(const std::exception& e);

// Runs `handler`; a failure that escapes it goes to the general error report. For handlers that
// run outside event delivery (creation handlers run from constructors).
void Guarded(const std::function<void()>& handler);

} // namespace tolvane
