#include "app/startup.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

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

void PrepareSettingsFolder(const std::string& settingsPath) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(settingsPath).parent_path(), ec);
}

std::string DataFolder(const std::string& baseDir) {
    return JoinPath(baseDir, "DATA");
}

std::string HelpFilePath(const std::string& baseDir) {
    return JoinPath(baseDir, "TOLV.HLP");
}

} // namespace tolvane
