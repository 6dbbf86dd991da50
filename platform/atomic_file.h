#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// Writes `contents` to a temporary file beside `path`, flushes it to disk and renames it over
// `path`. On any failure the temporary file is removed, `path` keeps what it held, and
// EInOutError is thrown.
void ReplaceFileAtomically(const std::string& path, std::string_view contents);

// The whole file; throws EInOutError when it cannot be opened or read.
std::string ReadWholeFile(const std::string& path);

} // namespace tolvane
