#include "platform/program_paths.h"

#include <cstdlib>

#include "platform/directories.h"

namespace tolvane {

std::string SettingsPathFor(const char* configHome, const char* home) {
    std::string base;
    if (configHome && configHome[0] == '/')
        base = configHome;
    else
        base = JoinPath(home && home[0] ? home : "/", ".config");
    return JoinPath(JoinPath(base, "tolvane"), "TOLVANE.INI");
}

std::string SettingsPathFromEnvironment() {
    return SettingsPathFor(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::string DataFolder(const std::string& baseDir) {
    return JoinPath(baseDir, "DATA");
}

std::string HelpFilePath(const std::string& baseDir) {
    return JoinPath(baseDir, "TOLV.HLP");
}

} // namespace tolvane
