#pragma once
// The check of a written disc: every file hashed as the disc gives it and compared with the
// checksums the disc carries (SHA256SUMS at its root) or, on a disc without them, with those the
// catalog keeps for it.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/figures.h"
#include "model/image/disc_read.h"
#include "model/plan_reader.h"
#include "platform/disc_blocks.h"
#include "platform/translatable.h"

namespace tolvane {

enum class FileVerdict : std::size_t {
    Ok,       // its hash is the listed one
    Damaged,  // another hash, or its data could not be read
    Missing,  // listed, but not on the disc, or its data lies beyond the end of the disc
    Unlisted, // on the disc, not listed
};
inline constexpr std::size_t VerdictCount = 4;
// The word the command line prints for each: "ok", "damaged", "missing", "unlisted".
std::string_view VerdictWord(FileVerdict verdict);

struct CheckedFile {
    std::string Path;
    FileVerdict Verdict = FileVerdict::Ok;
};

enum class ChecksumSource {
    None,    // the disc holds no checksums and the catalog none for it
    Disc,    // SHA256SUMS on the disc
    Catalog, // the catalog's record of the disc
};

struct DiscCheck {
    std::string VolumeId;
    Figure Sectors = 0; // the volume's, as its descriptor gives them
    ChecksumSource Source = ChecksumSource::None;
    std::string CatalogRecord;           // the record's file, where Source is Catalog
    bool ListUnreadable = false;         // SHA256SUMS is on the disc but could not be read
    std::vector<std::size_t> BadLines;   // lines of SHA256SUMS that are no checksum line
    std::vector<std::string> Unreadable; // directories of the disc that could not be read
    std::vector<CheckedFile> Files;      // by path; empty where Source is None
    std::array<std::size_t, VerdictCount> Counts{};

    std::size_t Count(FileVerdict v) const { return Counts[static_cast<std::size_t>(v)]; }
    // Every file is ok, and nothing else is wrong.
    bool Passed() const;
};

// How far a check has come, in bytes of the files it hashes; read from another thread.
struct CheckProgress {
    std::atomic<std::uint64_t> Done{0};
    std::atomic<std::uint64_t> Total{0};
};

// Checks the disc `disc` on up to `threads` threads (one where its reads cost seeks), with the
// catalog in `catalogFolder` for a disc without checksums; nothing once `interrupted` says so.
// Throws EInOutError where its descriptors cannot be read, and a text (context "Errors") where it
// holds no ISO 9660 volume.
std::optional<DiscCheck> CheckDisc(const DiscBytes& disc, const std::string& catalogFolder,
                                   std::size_t threads, CheckProgress& progress,
                                   const Interruption& interrupted);

// What reading one file's data gave: its hash, or why there is none.
struct FileHash {
    enum Outcome { Hashed, ReadFailed, BeyondEnd, Interrupted } Result = Hashed;
    std::string Sha256;
};
// Hashes the data of `file` on `disc`, adding each piece read to `done`; `buffer` holds the pieces
// (it grows to the size of a piece), so that one thread's files share one.
FileHash HashDiscFile(const DiscBytes& disc, const DiscFile& file,
                      std::vector<unsigned char>& buffer, std::atomic<std::uint64_t>& done,
                      const Interruption& interrupted);

inline constexpr const char* NoIsoVolumeText =
    QT_TRANSLATE_NOOP("Errors", "There is no ISO 9660 volume on it");

} // namespace tolvane
