#include "tests/support/temp_home.h"

#include <cstdlib>

#include "platform/program_paths.h"

namespace tolvane::test {

namespace fs = std::filesystem;

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str()))
        old_ = old;
    ::setenv(name_.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (old_)
        ::setenv(name_.c_str(), old_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

WorkingFolderGuard::WorkingFolderGuard(const fs::path& folder) : old_(fs::current_path()) {
    fs::current_path(folder);
}

WorkingFolderGuard::~WorkingFolderGuard() {
    std::error_code ec; // the old folder may be gone; a destructor cannot report it
    fs::current_path(old_, ec);
}

TempHome::TempHome()
    : home_(fs::canonical(dir_.Path()).string()), start_(home_ + "/start"),
      configHome_(home_ + "/.config") {
    fs::create_directory(start_);
    homeEnv_.emplace("HOME", home_);
    configEnv_.emplace("XDG_CONFIG_HOME", configHome_);
    settingsPath_ = SettingsPathFromEnvironment();
    fs::create_directories(fs::path(settingsPath_).parent_path());
    cwd_.emplace(start_);
}

} // namespace tolvane::test
