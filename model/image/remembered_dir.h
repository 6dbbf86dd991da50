#pragma once
// Each tool's figures of one directory as the memo keeps them, and the lookup both tools lay a
// directory through.

#include <optional>
#include <utility>

#include "model/image/genisoimage.h"
#include "model/image/image_tree.h"
#include "model/image/size_memo.h"
#include "model/image/xorriso.h"

namespace tolvane::iso {

struct RememberedDir {
    std::optional<GenisoimageDir> Genisoimage;
    std::optional<XorrisoDir> Xorriso;
};

// The figures of `dir` in the memo's `slot` when `fits(figures)` says they hold for it here;
// else those `lay(fresh)` makes of it into `fresh`, then kept in the slot for the next time
// (when the memo keeps the directory at all; else they stay in `fresh`).
template <class Laid, class Fits, class Lay>
const Laid& RecallOrLay(const RememberedDirs* remembered, const ImageDir& dir,
                        std::optional<Laid> RememberedDir::*slot, Laid& fresh, Fits fits, Lay lay) {
    RememberedDir* kept = nullptr;
    if (remembered != nullptr) {
        const auto it = remembered->find(&dir);
        if (it != remembered->end())
            kept = it->second;
    }
    if (kept != nullptr && (kept->*slot) && fits(*(kept->*slot)))
        return *(kept->*slot);
    lay(fresh);
    if (kept == nullptr)
        return fresh;
    return (kept->*slot).emplace(std::move(fresh));
}

} // namespace tolvane::iso
