#pragma once
// A fresh home for a GUI test: a temporary home folder with a start folder in it that is the
// working folder, and HOME and XDG_CONFIG_HOME pointing into it. Everything is put back and
// removed when it ends.

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace tolvane::test {

// Sets an environment variable for its lifetime; the old value (or its absence) comes back after.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Makes `folder` the working folder; the old working folder comes back after.
class WorkingFolderGuard {
public:
    explicit WorkingFolderGuard(const std::filesystem::path& folder);
    ~WorkingFolderGuard();
    WorkingFolderGuard(const WorkingFolderGuard&) = delete;
    WorkingFolderGuard& operator=(const WorkingFolderGuard&) = delete;

private:
    std::filesystem::path old_;
};

class TempHome {
public:
    TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    // The home folder, canonical: HOME.
    const std::string& Home() const { return home_; }
    // Home() + "/start": the working folder, where the program would be started.
    const std::string& Start() const { return start_; }
    // Home() + "/.config": XDG_CONFIG_HOME.
    const std::string& ConfigHome() const { return configHome_; }
    // The settings file the program finds from the environment; its folder exists, the file not.
    const std::string& SettingsPath() const { return settingsPath_; }

private:
    TempDir dir_; // declared first: removed after the guards have put everything back
    std::string home_, start_, configHome_, settingsPath_;
    std::optional<ScopedEnv> homeEnv_, configEnv_;
    std::optional<WorkingFolderGuard> cwd_;
};

} // namespace tolvane::test
