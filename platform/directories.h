#pragma once

#include <string>

namespace tolvane {

// Creates the folder; false when it could not be made (it exists already, no rights, ...).
bool CreateDirectory(const std::string& path);

// Joins a folder and a name with exactly one "/" ("/" + "DATA" gives "/DATA").
std::string JoinPath(const std::string& folder, const std::string& name);

} // namespace tolvane
