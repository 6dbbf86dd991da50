#pragma once
// The command line: sizes, exports and splits a saved list without a window (and without a
// display). Plain text, one fact a line with its fields parted by a tab; errors go to standard
// error with the exit status 1, usage errors with 2.

namespace tolvane {

// Whether the arguments ask for the command line rather than the window: any option, with one
// dash or two, that is not one of Qt's. Decided before any application object exists; Qt's
// options (such as "-platform offscreen") alone still go to the window, and before a command
// line's option they are Qt's and left out.
bool WantsCommandLine(int argc, char** argv);

// Runs the command line with its own core application object (no display); returns the exit
// status.
int RunCommandLine(int argc, char** argv);

} // namespace tolvane
