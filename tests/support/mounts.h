#pragma once
// Places that refuse writes even to root: a tiny tmpfs that fills up, a read-only tmpfs.
// Mounting needs root (or CAP_SYS_ADMIN); where it fails the test is skipped with a message.

#include <string>

namespace tolvane::test {

class Mount {
public:
    // Mounts a tmpfs of `sizeBytes` at a new folder.
    static Mount Tmpfs(long sizeBytes);
    Mount(Mount&& other) noexcept;
    ~Mount();

    bool Ok() const { return ok_; }
    const std::string& Why() const { return why_; } // the reason it could not be mounted
    const std::string& Path() const { return path_; }
    // Remounts read-only (files made before stay readable).
    bool MakeReadOnly();
    // Unmounts it, leaving the empty folder it was mounted on.
    bool Unmount();
    // Mounts a new, empty tmpfs of the same size at the same folder.
    bool MountAgain();

private:
    Mount() = default;
    bool ok_ = false;
    std::string why_;
    std::string path_;
    long sizeBytes_ = 0;
};

// Skips the current test when the mount failed: GTEST_SKIP needs a macro.
#define TOLVANE_REQUIRE_MOUNT(m)                                                                   \
    do {                                                                                           \
        if (!(m).Ok())                                                                             \
            GTEST_SKIP() << "cannot mount a tmpfs here (" << (m).Why() << ")";                     \
    } while (0)

} // namespace tolvane::test
