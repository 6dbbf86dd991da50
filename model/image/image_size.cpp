#include "model/image/image_size.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "model/image/genisoimage.h"
#include "model/image/profile.h"
#include "model/image/xorriso.h"
#include "platform/translatable.h"

namespace tolvane {

namespace {

struct Identity {
    std::uint64_t Device, Inode;
    Figure Size;
    bool operator<(const Identity& o) const {
        return std::tie(Device, Inode) < std::tie(o.Device, o.Inode);
    }
    bool operator==(const Identity& o) const { return Device == o.Device && Inode == o.Inode; }
};

bool HasLineBreak(const std::string& name) {
    return name.find('\n') != std::string::npos || name.find('\r') != std::string::npos;
}

// No name on disk holds one, but a tree may: both tools end a path list line there.
bool HasNul(const std::string& name) {
    return name.find('\0') != std::string::npos;
}

// Files met, as bits of two bitmaps at a place their identity (device and inode) picks: every
// identity seen, and those seen twice. A file whose place was taken once is stored alone;
// only the few others are sorted to find which of them are one file.
class Identities {
public:
    explicit Identities(std::size_t files) {
        std::size_t bits = 64;
        while (bits < 16 * files && bits < (std::size_t{1} << 40))
            bits *= 2;
        mask_ = bits - 1;
        seen_.assign(bits / 64, 0);
        twice_.assign(bits / 64, 0);
    }
    void Meet(const ImageFile& f) {
        const std::size_t place = Place(f);
        const std::uint64_t bit = std::uint64_t{1} << (place % 64);
        if (seen_[place / 64] & bit)
            twice_[place / 64] |= bit;
        seen_[place / 64] |= bit;
        any_ = any_ || (twice_[place / 64] & bit) != 0;
    }
    bool Shared() const { return any_; } // some place taken twice
    bool MaybeTwice(const ImageFile& f) const {
        const std::size_t place = Place(f);
        return (twice_[place / 64] >> (place % 64) & 1) != 0;
    }

private:
    std::size_t Place(const ImageFile& f) const {
        std::uint64_t h = f.Inode * 0x9E3779B97F4A7C15ULL ^ f.Device * 0xC2B2AE3D27D4EB4FULL;
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 29;
        return static_cast<std::size_t>(h) & mask_;
    }
    std::size_t mask_ = 0;
    std::vector<std::uint64_t> seen_, twice_;
    bool any_ = false;
};

struct Survey {
    explicit Survey(std::size_t files) : Met(files) {}
    ImageSize Size;
    iso::PlanFacts Facts;
    Identities Met;
};

constexpr const char* NulRefusal = QT_TRANSLATE_NOOP(
    "ImageRefusals", "A name holds a NUL byte, which ends a path list line for both tools.");

void SurveyDir(const ImageDir& dir, Survey& survey) {
    survey.Size.Directories = CheckedAdd(survey.Size.Directories, 1);
    survey.Size.Files = CheckedAdd(survey.Size.Files, static_cast<Figure>(dir.Files.size()));
    for (const ImageFile& f : dir.Files) {
        const auto path = [&] {
            return dir.Source + (dir.Source.ends_with('/') ? "" : "/") + f.Name;
        };
        if (f.Device == 0 && f.Inode == 0 && survey.Facts.Refusal.empty()) {
            survey.Facts.Refusal = QT_TRANSLATE_NOOP(
                "ImageRefusals", "%1 is a broken link, which neither tool can read.");
            survey.Facts.RefusalSubject = path();
        }
        if (HasLineBreak(f.Name))
            survey.Facts.Refusal = QT_TRANSLATE_NOOP(
                "ImageRefusals", "A file name holds a line break, which no path list line can "
                                 "carry.");
        if (f.Special && survey.Facts.Refusal.empty()) {
            // Both tools record it as what it is (xorriso in the Rock Ridge tree alone), so
            // the image holds no file with the contents that were planned.
            survey.Facts.Refusal = QT_TRANSLATE_NOOP(
                "ImageRefusals", "%1 is not a regular file (a FIFO, socket or device node): "
                                 "neither tool can put its contents on the disc.");
            survey.Facts.RefusalSubject = path();
        }
        if (!f.Readable && survey.Facts.Refusal.empty()) {
            // xorriso stops at it; genisoimage leaves it out of the image and succeeds.
            survey.Facts.Refusal = QT_TRANSLATE_NOOP(
                "ImageRefusals", "%1 cannot be read by this user: neither tool can put it on the "
                                 "disc.");
            survey.Facts.RefusalSubject = path();
        }
        if (HasNul(f.Name))
            survey.Facts.Refusal = NulRefusal;
        survey.Facts.LargestFile = std::max(survey.Facts.LargestFile, f.Size);
        if (f.Size > 0)
            survey.Met.Meet(f);
    }
    for (const ImageDir& sub : dir.Dirs) {
        if (HasLineBreak(sub.Name))
            survey.Facts.Refusal = QT_TRANSLATE_NOOP(
                "ImageRefusals", "A folder name holds a line break, which no path list line "
                                 "can carry.");
        if (HasNul(sub.Name))
            survey.Facts.Refusal = NulRefusal;
        SurveyDir(sub, survey);
    }
}

// Adds the sectors of the files stored alone to `sectors`, and puts aside those that may be one
// file reached twice.
void SumData(const ImageDir& dir, const Identities& met, Figure& sectors,
             std::vector<Identity>& shared) {
    for (const ImageFile& f : dir.Files) {
        if (f.Size <= 0)
            continue;
        if (met.Shared() && met.MaybeTwice(f))
            shared.push_back({f.Device, f.Inode, f.Size});
        else
            sectors = CheckedAdd(sectors, SectorsForSize(f.Size));
    }
    for (const ImageDir& sub : dir.Dirs)
        SumData(sub, met, sectors, shared);
}

std::size_t FileCount(const ImageDir& dir) {
    std::size_t count = dir.Files.size();
    for (const ImageDir& sub : dir.Dirs)
        count += FileCount(sub);
    return count;
}

} // namespace

ImageSize ComputeImageSize(const ImageTree& tree, ImageSizeMemo* memo) {
    Survey survey(FileCount(tree.Root));
    SurveyDir(tree.Root, survey);
    if (tree.Root.Files.empty() && tree.Root.Dirs.empty())
        survey.Facts.Refusal = QT_TRANSLATE_NOOP(
            "ImageRefusals", "The plan holds nothing to write: neither tool makes an image of "
                             "an empty path list.");
    if (survey.Facts.Refusal.find("%1") == std::string::npos) // a later refusal took its place
        survey.Facts.RefusalSubject.clear();
    // A file reached twice (same device and inode) is stored once.
    std::vector<Identity> shared;
    SumData(tree.Root, survey.Met, survey.Facts.DataSectors, shared);
    std::sort(shared.begin(), shared.end());
    const auto end = std::unique(shared.begin(), shared.end());
    for (auto it = shared.begin(); it != end; ++it)
        survey.Facts.DataSectors = CheckedAdd(survey.Facts.DataSectors, SectorsForSize(it->Size));
    ImageSize& size = survey.Size;
    size.DataSectors = survey.Facts.DataSectors;
    iso::RecordOrders orders;
    iso::RememberedDirs remembered;
    if (memo != nullptr)
        remembered = memo->Recall(tree);
    const iso::RememberedDirs* known = memo != nullptr ? &remembered : nullptr;
    size.Tools[static_cast<int>(ImageTool::Genisoimage)] =
        iso::GenisoimageImageSize(tree, survey.Facts, &orders, known);
    size.Tools[static_cast<int>(ImageTool::Xorriso)] =
        iso::XorrisoImageSize(tree, survey.Facts, &orders, known);
    return size;
}

} // namespace tolvane
