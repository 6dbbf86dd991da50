#pragma once
// Discs to check, written by the real tools from folders of real files: a folder of sample
// files, its SHA256SUMS made by sha256sum, the image of each tool, where each file's data lies.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/image/xorriso_output.h"

namespace tolvane::test {

// The two tools, as the check is given images of each.
inline const std::vector<std::string> IsoTools = {"xorriso", "genisoimage"};

// Files of several kinds in `dir`: data over a few blocks, an empty file, a name with blanks and
// UTF-8, one with a backslash (escaped in SHA256SUMS), a directory nine levels deep (which the
// tools relocate), names long enough to take continuation areas, a directory of many entries.
// Returns the paths of the files, sorted.
std::vector<std::string> WriteSampleFiles(const std::string& dir);

// SHA256SUMS in `dir`, as `sha256sum` writes it for every file below (the list itself left out).
void WriteChecksums(const std::string& dir);
// What sha256sum says of each file below `dir`: "HASH  PATH" lines.
std::string Sha256sumOutput(const std::string& dir);

// The image of `dir` written by `tool` with `-input-charset utf-8 -iso-level 3 -f`, the
// `names` options (Rock Ridge, Joliet) and the volume ID `volume`; an empty text, else why it
// failed.
std::string WriteIsoImage(const std::string& tool, const std::string& dir, const std::string& image,
                          const std::vector<std::string>& names = {"-R", "-J"},
                          const std::string& volume = "CHECKME");

// Where xorriso says each file's data lies (-exec report_lba).
std::vector<ImageFileData> ReportedFiles(const std::string& image);
std::optional<ImageFileData> ReportedFile(const std::string& image, const std::string& path);

// The volume space size that `isoinfo -d` gives.
std::int64_t IsoinfoVolumeSize(const std::string& image);

} // namespace tolvane::test
