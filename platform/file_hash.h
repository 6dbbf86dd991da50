#pragma once
// The SHA-256 of a file's bytes: read from the file itself, which must still be the file that was
// planned, or from where an image keeps it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/image_compare.h"

namespace tolvane {

// The file a hash must read: what was known of it when it was planned.
struct ExpectedFile {
    std::uint64_t Device = 0, Inode = 0; // both 0: known by its path alone
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0;
};

struct FileDigest {
    enum Outcome { Done, Unreadable, Changed, Cancelled } What = Done;
    int Error = 0;      // the errno of a failed read
    std::string Sha256; // lower-case hex, when Done
};

// Called with the bytes read since the last call; false stops the hash (Cancelled).
using HashedBytes = std::function<bool(std::int64_t bytes)>;

// The SHA-256 of the file at `path`. Changed where it is not the file `expected` describes, before
// or after it is read (another file, another size or modification time), or its bytes are not
// Size.
FileDigest HashSourceFile(const std::string& path, const ExpectedFile& expected,
                          const HashedBytes& hashed);

// The SHA-256 of the `size` bytes that `extents` of the image open at `imageFd` keep.
FileDigest HashStoredBytes(int imageFd, const std::vector<DataExtent>& extents, std::int64_t size,
                           const HashedBytes& hashed);

} // namespace tolvane
