#include "model/image/size_memo.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/image/remembered_dir.h"

namespace tolvane {

namespace {

// A sub-directory as the memo keeps it: what of it the figures of its parent depend on.
struct SubDir {
    std::string Name;
    bool Empty = false;
    bool operator==(const SubDir&) const = default;
};

bool SameSubDirs(const std::vector<SubDir>& kept, const std::vector<ImageDir>& dirs) {
    if (kept.size() != dirs.size())
        return false;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const ImageDir& d = dirs[k];
        if (kept[k].Name != d.Name || kept[k].Empty != (d.Files.empty() && d.Dirs.empty()))
            return false;
    }
    return true;
}

// Directories of fewer entries are laid out again each time: remembering them saves little.
constexpr std::size_t RememberedEntries = 8;

} // namespace

struct ImageSizeMemo::State {
    struct Dir {
        std::vector<ImageFile> Files;
        std::vector<SubDir> Dirs;
        iso::RememberedDir Figures;
    };
    std::unordered_map<std::string, Dir> Dirs; // by the folder the directory stands for

    // The figures of each directory of `dir` that stands for a planned folder, after they have
    // been made to hold that directory's entries (forgotten where they changed).
    void Remember(const ImageDir& dir, iso::RememberedDirs& remembered,
                  std::unordered_set<std::string_view>& met) {
        if (!dir.Source.empty() && dir.Files.size() + dir.Dirs.size() >= RememberedEntries &&
            met.insert(dir.Source).second) {
            auto& kept = Dirs[dir.Source];
            if (kept.Files != dir.Files || !SameSubDirs(kept.Dirs, dir.Dirs)) {
                kept.Files = dir.Files;
                kept.Dirs.clear();
                kept.Dirs.reserve(dir.Dirs.size());
                for (const ImageDir& d : dir.Dirs)
                    kept.Dirs.push_back({d.Name, d.Files.empty() && d.Dirs.empty()});
                kept.Figures = {};
            }
            remembered.emplace(&dir, &kept.Figures);
        }
        for (const ImageDir& sub : dir.Dirs)
            Remember(sub, remembered, met);
    }
};

ImageSizeMemo::ImageSizeMemo() : state_(std::make_unique<State>()) {}
ImageSizeMemo::~ImageSizeMemo() = default;
ImageSizeMemo::ImageSizeMemo(ImageSizeMemo&&) noexcept = default;
ImageSizeMemo& ImageSizeMemo::operator=(ImageSizeMemo&&) noexcept = default;

std::size_t ImageSizeMemo::Size() const {
    return state_ ? state_->Dirs.size() : 0;
}

iso::RememberedDirs ImageSizeMemo::Recall(const ImageTree& tree) {
    if (!state_)
        state_ = std::make_unique<State>();
    iso::RememberedDirs remembered;
    std::unordered_set<std::string_view> met;
    state_->Remember(tree.Root, remembered, met);
    std::erase_if(state_->Dirs, [&](const auto& kept) { return !met.contains(kept.first); });
    return remembered;
}

} // namespace tolvane
