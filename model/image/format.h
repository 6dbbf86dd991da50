#pragma once
// The byte counts and limits of the disc image's format, as its standards give them:
//   ECMA-119 (2nd edition, 1987; ISO 9660:1988), the volume and its directories;
//   SUSP (System Use Sharing Protocol, IEEE P1281, 1.12), entries in a directory record's
//     System Use field and in its continuation areas;
//   RRIP (Rock Ridge Interchange Protocol, IEEE P1282), the POSIX names and attributes, in the
//     1.10 form both tools write (RRIP_1991A);
//   Joliet (Extensions for Unicode, version 1, 1995), the second directory tree in UCS-2.
// What a tool does beyond the format (its own padding, its limits, its ways of filling a block)
// lives with that tool (genisoimage.h, xorriso.h).

#include <cstddef>
#include <cstdint>

namespace tolvane::iso {

// --- ECMA-119 ------------------------------------------------------------------------------

// 6.1.2: a logical sector, and (6.2.2, with the block size both tools use) a logical block.
inline constexpr std::size_t BlockBytes = 2048;
// 6.2.1: the System Area, logical sectors 0 to 15, comes before the first volume descriptor.
inline constexpr std::int64_t SystemAreaSectors = 16;
// 6.7.1, 8.4, 8.5, 8.3: the volume descriptors of an image with Joliet, one sector each: the
// Primary, the Supplementary (Joliet's) and the Volume Descriptor Set Terminator.
inline constexpr std::int64_t VolumeDescriptorSectors = 3;
// 6.8.2.1: at most 8 levels of directories, the root the first.
inline constexpr std::size_t DeepestLevelBelowRoot = 7;
// 9.1.4 (Data Length, a 32-bit number): the most bytes one extent holds; 10.3: at level 3 a
// larger file takes several extents, one directory record each.
inline constexpr std::int64_t LargestExtentBytes = 0xFFFFFFFF;

// 7.3.3: a 32-bit number in both byte orders, as most numbers of the volume are recorded.
inline constexpr std::size_t BothByteOrderBytes = 8;
// 9.1.5: a recording date and time.
inline constexpr std::size_t RecordingTimeBytes = 7;

// 9.1: a directory record is 33 bytes (9.1.1 to 9.1.10), its File Identifier (9.1.11), a
// Padding Field byte when the identifier's length is even (9.1.12), then System Use (9.1.13).
inline constexpr std::size_t DirectoryRecordFixedBytes = 33;
// 9.1.1: its length is one byte; a record takes an even number of bytes (a System Use field of
// odd length is padded by a byte), so the longest is 254.
inline constexpr std::size_t LongestDirectoryRecord = 254;
inline constexpr std::size_t EvenRecord(std::size_t bytes) {
    return bytes + bytes % 2;
}
// The bytes before System Use of a record whose identifier has `idBytes`.
inline constexpr std::size_t DirectoryRecordHead(std::size_t idBytes) {
    return DirectoryRecordFixedBytes + idBytes + (idBytes % 2 == 0 ? 1 : 0);
}
// 7.6.2, 9.1.11: "." and ".." (and the root) are identified by one byte, (00) and (01).
inline constexpr std::size_t DotIdBytes = 1;
inline constexpr std::size_t DotRecordHead = DirectoryRecordHead(DotIdBytes); // 34

// 9.4: a path table record is 8 bytes, the Directory Identifier, and a Padding Field byte when
// the identifier's length is odd (9.4.6); the root's identifier is one byte (00).
inline constexpr std::size_t PathTableRecordFixedBytes = 8;
inline constexpr std::size_t PathTableRecord(std::size_t idBytes) {
    return PathTableRecordFixedBytes + idBytes + idBytes % 2;
}
inline constexpr std::size_t RootPathTableRecord = PathTableRecord(DotIdBytes);

// 7.4.1, Annex A: the d-characters, which identifiers are made of.
inline constexpr bool IsDChar(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
// 7.5.1: a file identifier is a name, "." (SEPARATOR 1), an extension, ";" (SEPARATOR 2) and
// its version number; both tools write version 1.
inline constexpr std::size_t VersionBytes = 2; // ";1"
// 10.2 (and 10.3, level 3): a file identifier's name and extension hold at most 30 characters
// together, a directory identifier (7.6.3) at most 31.
inline constexpr std::size_t LongestFileId = 30;
inline constexpr std::size_t LongestDirId = 31;

// --- SUSP ----------------------------------------------------------------------------------

// 4.1: every entry begins with its signature (2 bytes), length and version (one byte each).
inline constexpr std::size_t SuspHeadBytes = 4;
// 5.1: CE, the continuation area's block, offset and length (each in both byte orders).
inline constexpr std::size_t CeEntryBytes = SuspHeadBytes + 3 * BothByteOrderBytes; // 28
// 5.3: SP, in the root's "." record: the check bytes BE EF and the bytes skipped.
inline constexpr std::size_t SpEntryBytes = SuspHeadBytes + 3; // 7
// 5.5: ER, the extension's identifier, descriptor and source after four length and version
// bytes.
inline constexpr std::size_t ErEntryHeadBytes = SuspHeadBytes + 4; // 8

// --- RRIP ----------------------------------------------------------------------------------

// 4.1.1: PX, the file mode, links, user and group (each in both byte orders); the 1.10 form,
// without the serial number that 1.12 adds.
inline constexpr std::size_t PxEntryBytes = SuspHeadBytes + 4 * BothByteOrderBytes; // 36
// 4.1.4: NM, a flags byte, then the name's bytes; a long name takes several NM entries.
inline constexpr std::size_t NmEntryHeadBytes = SuspHeadBytes + 1; // 5
// 4.1.6: TF, a flags byte and the modification, access and attribute change times (in the form
// of ECMA-119 9.1.5).
inline constexpr std::size_t TfEntryBytes = SuspHeadBytes + 1 + 3 * RecordingTimeBytes; // 26
// RRIP 1.09's RR, the flags of the RRIP entries the record holds (dropped in 1.10, still written
// by genisoimage).
inline constexpr std::size_t RrEntryBytes = SuspHeadBytes + 1; // 5
// 4.3 (1.10): the ER entry of RRIP_1991A, its identifier, descriptor and source texts.
inline constexpr std::size_t RripErIdentifierBytes = 10; // "RRIP_1991A"
inline constexpr std::size_t RripErDescriptorBytes = 84; // "THE ROCK RIDGE INTERCHANGE ..."
inline constexpr std::size_t RripErSourceBytes = 135;    // "PLEASE CONTACT DISC PUBLISHER ..."
inline constexpr std::size_t RripErEntryBytes =
    ErEntryHeadBytes + RripErIdentifierBytes + RripErDescriptorBytes + RripErSourceBytes; // 237

// --- Joliet --------------------------------------------------------------------------------

// "Relaxation of ISO 9660 Restrictions on UCS-2 Volumes": names of up to 64 UCS-2 characters
// (128 bytes), and paths of up to 240 bytes.
inline constexpr std::size_t JolietLimit = 64;
inline constexpr std::size_t LongestJolietPath = 240;
// "Wide Character Byte Ordering": each character is 2 bytes, big-endian (ECMA-119 7.2.2).
inline constexpr std::size_t JolietUnitBytes = 2;
// "Special Directory Identifiers": "." and ".." stay one byte, so their records are 34 bytes;
// any other name is an even count of bytes, so its record has one padding byte (ECMA-119
// 9.1.12).
inline constexpr std::size_t JolietDotRecord = DotRecordHead;
inline constexpr std::size_t JolietRecord(std::size_t units) {
    return DirectoryRecordHead(JolietUnitBytes * units);
}
inline constexpr std::size_t JolietPathTableRecord(std::size_t units) {
    return PathTableRecord(JolietUnitBytes * units);
}
// "Allowed Character Set": every UCS-2 character but the controls (00)(00) to (00)(1F) and
// * / : ; ? \ ; both tools write "_" for them.
inline constexpr bool IsJolietReplaced(char32_t c) {
    return c < 0x20 || c == '*' || c == '/' || c == ':' || c == ';' || c == '?' || c == '\\';
}
// UCS-2 holds the code points below this one.
inline constexpr char32_t BeyondUcs2 = 0x10000;

} // namespace tolvane::iso
