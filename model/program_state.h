#pragma once
// The program-wide planning state that every window reads and changes.

#include <string>

#include "model/dir_list.h"
#include "model/media.h"
#include "model/settings.h"

namespace tolvane {

struct ProgramState {
    TDirList DirList;
    TSettings Settings;
    std::string BaseDir;      // the start directory; DATA and the help file lie under it
    std::string TargetDir;    // the folder the main window is asked to show
    std::string ChosenDrive;  // root path of the last confirmed volume; empty at start
    std::string SettingsPath; // the settings file, resolved once at start
    Medium ChosenMedium;      // what the disc image figures are measured against
    bool Checksums = false;   // the disc's root holds the checksum list of its files
};

} // namespace tolvane
