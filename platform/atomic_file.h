#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tolvane {

// Writes `contents` to a temporary file beside `path`, flushes it to disk and renames it over
// `path`. On any failure the temporary file is removed, `path` keeps what it held, and
// EInOutError is thrown. An existing file that the caller may not write is not replaced
// ("File access denied").
void ReplaceFileAtomically(const std::string& path, std::string_view contents);

// The whole file; throws EInOutError when it cannot be opened or read.
std::string ReadWholeFile(const std::string& path);

// Reads the file from its start and hands each piece read to `take`, until `take` returns false
// or the file ends; a reader that needs only the head of a file never reads the rest.
// Throws EInOutError when the file cannot be opened or read.
void ReadFileInPieces(const std::string& path, const std::function<bool(std::string_view)>& take);

} // namespace tolvane
