#pragma once
// What the image size worked out of each planned folder's directory, kept for the next
// computation.

#include <cstddef>
#include <memory>
#include <unordered_map>

#include "model/image/image_tree.h"

namespace tolvane {

namespace iso {
struct RememberedDir; // each tool's figures of one directory (remembered_dir.h)
// The remembered figures of each directory of a tree that has some.
using RememberedDirs = std::unordered_map<const ImageDir*, RememberedDir*>;
} // namespace iso

// A directory whose entries (names, sizes, identities, sub-directories) and place are the same
// again is not laid out anew, so a plan that changed in a few folders is sized in the time of
// those. A directory that was not in the last computation is forgotten. Not thread-safe: one
// thread uses it at a time.
class ImageSizeMemo {
public:
    ImageSizeMemo();
    ~ImageSizeMemo();
    ImageSizeMemo(ImageSizeMemo&&) noexcept;
    ImageSizeMemo& operator=(ImageSizeMemo&&) noexcept;
    // The directories remembered.
    std::size_t Size() const;

    // For a computation of `tree`: the figures kept for each of its directories that stands for
    // a planned folder, forgotten where its entries changed; every directory of another folder
    // is forgotten. The pointers hold until the next Recall.
    iso::RememberedDirs Recall(const ImageTree& tree);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tolvane
