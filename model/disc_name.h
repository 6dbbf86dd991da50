#pragma once
// The disc's name: the volume ID that both tools write with -V into the primary (ISO 9660) and
// the Joliet volume descriptor, and the name Tolvane gives them.

#include <string>
#include <string_view>

#include "model/image/image_size.h"

namespace tolvane {

// Room in the descriptors: 32 bytes in the primary one, 16 UTF-16 units in the Joliet one.
inline constexpr std::size_t PrimaryVolumeIdBytes = 32;
inline constexpr std::size_t JolietVolumeIdUnits = 16;

// What a tool does with "-V text" (names read as UTF-8):
// - both copy the bytes into the primary descriptor as they are (lower case, blanks and UTF-8
//   bytes included, no d-character rule) and refuse a text of more than 32 bytes;
// - both write the first 16 characters into the Joliet descriptor; a character beyond the
//   16-bit range there makes genisoimage refuse, xorriso writes "_" for it; genisoimage also
//   writes "_" for the characters no Joliet name may hold (* / : ; ? \), xorriso keeps them.
enum class VolumeIdRefusal { None, TooLong, OutsideJoliet };
struct WrittenVolumeIds {
    VolumeIdRefusal Refusal = VolumeIdRefusal::None;
    std::string Primary; // the bytes, without the blanks that fill the field
    std::string Joliet;  // as UTF-8, without the fill
};
WrittenVolumeIds VolumeIdsWritten(ImageTool tool, std::string_view volumeId);

// The volume ID Tolvane passes with -V for the name the user typed: ISO 9660 d-characters only
// (A-Z 0-9 _), at most 32 of them, so that the primary descriptor holds a standard name and both
// tools write the same. Small letters become capitals, the Latin letters with marks their plain
// letters (å, é: A, E; ß: SS), each run of other characters one "_" (none at the start or the
// end). Empty when nothing fits: the command lines then carry no -V.
std::string FitDiscName(std::string_view typed);

// The name the disc takes when none is typed: the name of the image's root folder (the deepest
// folder that holds every planned folder), fitted; empty for "/".
std::string DefaultDiscName(const std::string& imageBase);

// The volume ID that every window and command passes for the name typed on a plan whose image
// root is `imageBase`: the typed name fitted, or, where nothing of it fits (nothing typed, "-",
// "日本語"), the default name. Empty only where that fits to nothing too ("/"): the command
// lines then carry no -V and the tools write their own.
std::string DiscNameFor(std::string_view typed, const std::string& imageBase);

// The file beside the path list `pathList` that keeps the disc name typed for that export.
std::string DiscNameFileFor(const std::string& pathList);

// The name kept in `file` (its first line), or an empty text when there is none or it cannot
// be read. A name longer than any disc takes is cut to MaxTypedDiscName bytes.
std::string ReadDiscNameFile(const std::string& file);
inline constexpr std::size_t MaxTypedDiscName = 255;

// Keeps `typed` in `file` (one line, atomically); throws EInOutError on failure.
void WriteDiscNameFile(const std::string& file, std::string_view typed);

} // namespace tolvane
