#pragma once
// The application object: title, help file, and the general error report for every failure that
// escapes an event handler.

#include <QApplication>

#include <exception>
#include <functional>
#include <memory>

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

// The status the program ends with where its window cannot open for want of a display: that of a
// usage error, as the command line, which needs none, is what such a start can use.
inline constexpr int NoDisplayStatus = 2;

// Makes the application object, which opens the platform its windows are shown on. Where that
// cannot be opened (no display named, or one that does not answer), Qt would end the program
// with abort() and advice to reinstall it; instead this says on standard error that the window
// needs a display and that the command line works without one, and ends the program with
// NoDisplayStatus. What Qt says while it opens the platform is held back until then: passed on
// once the platform is open, or, where it is not, shown before that text unless no display was
// named at all.
std::unique_ptr<TApplication> OpenApplication(int& argc, char** argv);

QString ApplicationTitle();

// The general error report for `e`: its message followed by a full stop, in a box titled with the
// application title.
void ReportException(const std::exception& e);

// Runs `handler`; a failure that escapes it goes to the general error report. For handlers that
// run outside event delivery (creation handlers run from constructors).
void Guarded(const std::function<void()>& handler);

} // namespace tolvane
