#pragma once
// How the command line runs a write or a burn: to its end on the application's event loop, its
// progress on one line of standard error rewritten in place, and a signal (Ctrl+C, a logout, a
// kill) cancelling it. Needs a QCoreApplication and no display.

#include <QString>

#include <ostream>
#include <string>

#include "jobs/image_job.h"
#include "model/plan_reader.h"

namespace tolvane {

// A text as a line of the command line's plain-text output: its bytes as the file names have
// them.
std::string Line(const QString& text);

// Whether standard error is a terminal: where the commands show their progress.
bool ErrorsGoToTerminal();

// Runs the job that writes or burns `plan` as `request` says to its end, showing its progress on
// `err` when `progress`; true when it succeeded, else its message is on `err`. A signal that
// came while it ran ends the program once the job has cleaned up.
bool RunJob(const ImageFigures& plan, const WriteRequest& request, bool progress,
            std::ostream& err);

} // namespace tolvane
