#pragma once

#include <string_view>

namespace tolvane {

// Whether `name` matches `mask` ("*" any run, "?" any one byte, "[...]" a set), without regard
// to ASCII case. "*.*" matches every name, with or without a dot.
bool MatchesMask(std::string_view name, std::string_view mask);

} // namespace tolvane
