#pragma once
// INI files read and written line by line, as the desktop's classic profile functions do.

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvane {

// The value of `key` in `section` of the file at `path`, cut to size - 1 characters, or
// `defaultValue` when the file, the section or the key is missing. Never creates the file.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t size,
                                    const std::string& path);

// Sets `key` in `section` to `value` (cut to 19 characters), keeping every other line of the
// file byte for byte; creates the file, the section and the key as needed. The file is replaced
// atomically; a symbolic link is followed, and stays. Throws EInOutError on failure; the file
// then keeps what it held.
//
// Both functions go through the file line by line as they read it, so a large file costs time
// in proportion to its size and little memory.
void WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::string& path);

inline constexpr std::size_t MaxProfileValue = 19;

} // namespace tolvane
