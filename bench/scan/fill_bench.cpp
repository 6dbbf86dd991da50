// The main window from the program's start to its file list filled and painted, on the X
// server of $DISPLAY: the program's own start (application, translations, the main window made
// in FOLDER, shown), timed from main() to the end of the list's first paint. It prints the
// milliseconds and the number of files listed. fill_xvfb.sh runs it on an empty and on a full
// folder and holds the difference against `find`.
//   bench_fill FOLDER SETTINGS_FILE

#include <QEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QTimer>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/main.h"
#include "bench/support/gui_bench.h"
#include "jobs/translation.h"
#include "model/program_state.h"
#include "toolkit/list_view.h"
#include "toolkit/tapplication.h"

namespace {

// Ends the program once the watched widget has been painted: the paint is done when the event
// loop comes round again.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::chrono::steady_clock::time_point start, const tolvane::TForm1& form)
        : start_(start), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, this, [this] {
                const auto ms = std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - start_)
                                    .count();
                std::printf("%.1f %lld\n", ms, static_cast<long long>(form_.FileCount));
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::chrono::steady_clock::time_point start_;
    const tolvane::TForm1& form_;
    bool seen_ = false;
};

} // namespace

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    if (argc != 3 || ::chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: bench_fill FOLDER SETTINGS_FILE\n");
        return 2;
    }
    tolvane::TApplication app(argc, argv);
    tolvane::InstallTranslations(QLocale());
    app.SetTitle(QStringLiteral("Tolvane"));
    // No box and no modal form waits for a press: each is refused, and the run fails.
    tolvane::bench::RefuseModals();
    tolvane::ProgramState state;
    state.SettingsPath = argv[2];
    tolvane::TForm1 form(state);
    FirstPaint watch(start, form);
    form.ListView1->viewport()->installEventFilter(&watch);
    form.show();
    const int status = app.exec();
    for (const std::string& refused : tolvane::bench::RefusedModals())
        std::fprintf(stderr, "refused a %s\n", refused.c_str());
    return tolvane::bench::RefusedModals().empty() ? status : 1;
}
