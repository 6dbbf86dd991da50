// The program entry: the command line where an option asks for it (no display needed), else
// the application object, the main window and the event loop.

#include <QGuiApplication>
#include <QLocale>

#include <memory>

#include "app/command_line.h"
#include "app/main.h"
#include "jobs/early_reads.h"
#include "jobs/translation.h"
#include "model/program_state.h"
#include "platform/program_paths.h"
#include "toolkit/tapplication.h"

int main(int argc, char** argv) {
    // Before any application object: the window's would need a display.
    if (tolvane::WantsCommandLine(argc, argv))
        return tolvane::RunCommandLine(argc, argv);
    // What the first frame reads from the disk is read beside the opening of the display.
    tolvane::EarlyReads early;
    // Ends the program with a word of why where there is no display to open the window on.
    const std::unique_ptr<tolvane::TApplication> app = tolvane::OpenApplication(argc, argv);
    early.Join();
    // The desktop's language (LANG, LC_MESSAGES, LC_ALL); English where there is no catalogue.
    tolvane::InstallTranslations(QLocale());
    app->SetTitle(QStringLiteral("Tolvane"));
    // Ties the windows to the launcher org.tolvane.Tolvane.desktop (the Wayland app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tolvane.Tolvane"));

    tolvane::ProgramState state;
    state.SettingsPath = tolvane::SettingsPathFromEnvironment();

    // The secondary windows are made fresh for each opening, so the main window is the only one
    // that exists for the whole run.
    tolvane::TForm1 form(state);
    early.Release();
    form.show();
    app->exec();
    return 0;
}
