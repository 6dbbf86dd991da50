#pragma once
// The three settings and the settings file that keeps them.

#include <optional>
#include <string>
#include <string_view>

#include "model/figures.h"
#include "model/media.h"
#include "platform/io_error.h"

namespace tolvane {

struct TSettings {
    Figure MaxFiles = 0;
    Figure CdMinutes = 0;
    bool AcceptSameDir = false;
};

struct SettingTexts {
    std::string FileCount; // at most 9 characters when read
    std::string Minutes;   // at most 4 characters when read
    bool Accept = false;
};

// The values the settings dialog accepts.
inline constexpr Figure MinFilesSetting = 500;
inline constexpr Figure MaxFilesSetting = 15000;
inline constexpr Figure MinMinutesSetting = 30;
inline constexpr Figure MaxMinutesSetting = 74;
bool ValidFileCountSetting(Figure files);
bool ValidMinutesSetting(Figure minutes);

// Whether a text of the settings dialog comes back from the settings file as the value it
// stands for. The file keeps no line break or NUL byte, and the store reads back only the first
// 9 (files) or 4 (minutes) characters: "00000000750" would come back as 7 files.
bool FileCountTextReadsBack(std::string_view text);
bool MinutesTextReadsBack(std::string_view text);

// Reads "CD"/"Tid", "Filer"/"Antal" and "Lista"/"Lika" into `settings`; defaults 74, 3000, "Nej".
void LoadSettings(const std::string& iniPath, TSettings& settings);

// The texts the file holds, unconverted, for the settings dialog.
SettingTexts ReadSettingTexts(const std::string& iniPath);

// Writes the three keys and sets the three settings. The settings always take the new values;
// the first write failure, if any, is returned (the file then keeps what it held for that key).
std::optional<EInOutError> SaveSettings(const std::string& iniPath, const SettingTexts& texts,
                                        TSettings& settings);

// The medium the disc image figures are measured against, kept in a section of its own: its key
// under [Disc] Medium ("dvd+r"). A missing or unknown value reads as the settings' CD.
Medium ReadChosenMedium(const std::string& iniPath);

// Writes the key of `medium` there, as the profile functions write, the other lines untouched.
// A drive's blank is not kept (nothing is written for it). Throws EInOutError on failure.
void WriteChosenMedium(const std::string& iniPath, const Medium& medium);

// Whether the disc's root is to hold the checksum list of its files: [Disc] Checksums, "1" for
// yes; a missing or other value reads as no.
bool ReadChecksumsChosen(const std::string& iniPath);
// Writes it there ("1" or "0"), the other lines untouched. Throws EInOutError on failure.
void WriteChecksumsChosen(const std::string& iniPath, bool checksums);

} // namespace tolvane
