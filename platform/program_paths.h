#pragma once
// Where the program keeps its files: the settings file, the DATA folder and the help file.

#include <string>

namespace tolvane {

// $XDG_CONFIG_HOME/tolvane/TOLVANE.INI, or ~/.config/tolvane/TOLVANE.INI when XDG_CONFIG_HOME is
// unset or empty (or not absolute, as the XDG rules ask). `configHome` and `home` are the two
// variables' values, or nullptr when unset.
std::string SettingsPathFor(const char* configHome, const char* home);
// The same from the environment.
std::string SettingsPathFromEnvironment();
// BaseDir + "/DATA" with exactly one "/".
std::string DataFolder(const std::string& baseDir);
// BaseDir + "/TOLV.HLP".
std::string HelpFilePath(const std::string& baseDir);

} // namespace tolvane
