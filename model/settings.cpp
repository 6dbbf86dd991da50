#include "model/settings.h"

#include <algorithm>

#include "model/text_to_number.h"
#include "platform/profile.h"

namespace tolvane {

namespace {

constexpr const char* FileCountSection = "Filer";
constexpr const char* FileCountKey = "Antal";
constexpr const char* FileCountDefault = "3000";
constexpr std::size_t FileCountSize = 10;

constexpr const char* MinutesSection = "CD";
constexpr const char* MinutesKey = "Tid";
constexpr const char* MinutesDefault = "74";
constexpr std::size_t MinutesSize = 5;

constexpr const char* AcceptSection = "Lista";
constexpr const char* AcceptKey = "Lika";
constexpr const char* AcceptDefault = "Nej";
constexpr std::size_t AcceptSize = 5;
constexpr const char* MediumSection = "Disc";
constexpr const char* MediumKey = "Medium";
constexpr std::size_t MediumSize = 20;
constexpr const char* ChecksumsKey = "Checksums";

constexpr const char* Yes = "Ja";
constexpr const char* No = "Nej";

std::string ReadFileCount(const std::string& iniPath) {
    return GetPrivateProfileString(FileCountSection, FileCountKey, FileCountDefault, FileCountSize,
                                   iniPath);
}

std::string ReadMinutes(const std::string& iniPath) {
    return GetPrivateProfileString(MinutesSection, MinutesKey, MinutesDefault, MinutesSize,
                                   iniPath);
}

bool ReadAccept(const std::string& iniPath) {
    return GetPrivateProfileString(AcceptSection, AcceptKey, AcceptDefault, AcceptSize, iniPath) ==
           Yes;
}

// The value the file gives back for `text` when it is read with `size`: the writer keeps 19
// characters, the reader size - 1.
bool ReadsBack(std::string_view text, std::size_t size) {
    if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        return false;
    const std::string_view kept = text.substr(0, std::min(MaxProfileValue, size - 1));
    return TextToNumber(kept) == TextToNumber(text);
}

// Writes one key; a failure is kept when it is the first, and the remaining writes go on.
void Write(const char* section, const char* key, const std::string& value,
           const std::string& iniPath, std::optional<EInOutError>& firstFailure) {
    try {
        WritePrivateProfileString(section, key, value, iniPath);
    } catch (const EInOutError& e) {
        if (!firstFailure)
            firstFailure = e;
    }
}

} // namespace

void LoadSettings(const std::string& iniPath, TSettings& settings) {
    settings.CdMinutes = TextToNumber(ReadMinutes(iniPath));
    settings.MaxFiles = TextToNumber(ReadFileCount(iniPath));
    settings.AcceptSameDir = ReadAccept(iniPath);
}

SettingTexts ReadSettingTexts(const std::string& iniPath) {
    SettingTexts texts;
    texts.FileCount = ReadFileCount(iniPath);
    texts.Minutes = ReadMinutes(iniPath);
    texts.Accept = ReadAccept(iniPath);
    return texts;
}

std::optional<EInOutError> SaveSettings(const std::string& iniPath, const SettingTexts& texts,
                                        TSettings& settings) {
    std::optional<EInOutError> firstFailure;
    Write(FileCountSection, FileCountKey, texts.FileCount, iniPath, firstFailure);
    settings.MaxFiles = TextToNumber(texts.FileCount);
    Write(MinutesSection, MinutesKey, texts.Minutes, iniPath, firstFailure);
    settings.CdMinutes = TextToNumber(texts.Minutes);
    settings.AcceptSameDir = texts.Accept;
    Write(AcceptSection, AcceptKey, texts.Accept ? Yes : No, iniPath, firstFailure);
    return firstFailure;
}

Medium ReadChosenMedium(const std::string& iniPath) {
    Medium medium;
    if (const auto fixed = FixedMediumByKey(
            GetPrivateProfileString(MediumSection, MediumKey, "", MediumSize, iniPath)))
        medium.Kind = fixed->Kind;
    return medium;
}

void WriteChosenMedium(const std::string& iniPath, const Medium& medium) {
    if (const auto fixed = FixedMediumOfKind(medium.Kind))
        WritePrivateProfileString(MediumSection, MediumKey, fixed->Key, iniPath);
}

bool ReadChecksumsChosen(const std::string& iniPath) {
    return GetPrivateProfileString(MediumSection, ChecksumsKey, "", MediumSize, iniPath) == "1";
}

void WriteChecksumsChosen(const std::string& iniPath, bool checksums) {
    WritePrivateProfileString(MediumSection, ChecksumsKey, checksums ? "1" : "0", iniPath);
}

bool ValidFileCountSetting(Figure files) {
    return files >= MinFilesSetting && files <= MaxFilesSetting;
}

bool ValidMinutesSetting(Figure minutes) {
    return minutes >= MinMinutesSetting && minutes <= MaxMinutesSetting;
}

bool FileCountTextReadsBack(std::string_view text) {
    return ReadsBack(text, FileCountSize);
}

bool MinutesTextReadsBack(std::string_view text) {
    return ReadsBack(text, MinutesSize);
}

} // namespace tolvane
