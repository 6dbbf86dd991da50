// ReadDiscTree and CheckDisc on discs made up of the input: the input is the disc from block 16
// on (the system area before it is zeros), so a seed of a real image's descriptors and
// directories leads the fuzzer straight into the records, their System Use entries and the
// continuation areas. Some blocks fail to read, as the input's first byte says. Laws:
// - neither throws but where a descriptor before the primary cannot be read (EInOutError, as
//   ReadDiscTree says), and both end;
// - every file has a path of names parted by single "/", none of them empty, "." or "..";
// - a file's size is the sum of its extents' bytes, and the files are sorted by path;
// - the check reports each file once, and its counts add up to the files it reports.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "model/disc_check.h"
#include "model/image/disc_read.h"
#include "model/image/format.h"
#include "platform/io_error.h"

namespace {

constexpr std::size_t SystemAreaBytes = 16 * tolvane::iso::BlockBytes;

class InputDisc final : public tolvane::DiscBytes {
public:
    InputDisc(const std::uint8_t* data, std::size_t size) {
        if (size > 0) {
            failEvery_ = data[0] % 16; // 0: no failures
            ++data;
            --size;
        }
        bytes_.assign(SystemAreaBytes, '\0');
        bytes_.append(reinterpret_cast<const char*>(data), size);
    }
    std::uint64_t Size() const override { return bytes_.size(); }
    tolvane::BlockRead Read(std::uint64_t offset, std::size_t bytes,
                            unsigned char* into) const override {
        tolvane::BlockRead read;
        for (; read.Bytes < bytes && offset + read.Bytes < bytes_.size(); ++read.Bytes) {
            const std::uint64_t block = (offset + read.Bytes) / tolvane::iso::BlockBytes;
            if (failEvery_ != 0 && block > 17 && block % failEvery_ == 0) {
                read.Error = EIO;
                break;
            }
            into[read.Bytes] = static_cast<unsigned char>(bytes_[offset + read.Bytes]);
        }
        return read;
    }

private:
    std::string bytes_;
    std::uint64_t failEvery_ = 0;
};

void Require(bool holds, const char* law) {
    if (!holds) {
        std::fprintf(stderr, "law broken: %s\n", law);
        std::abort();
    }
}

bool GoodPath(std::string_view path) {
    if (path.empty())
        return false;
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        const std::string_view name = path.substr(at, slash - at);
        if (name.empty() || name == "." || name == "..")
            return false;
        at = slash + 1;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const InputDisc disc(data, size);
    std::optional<tolvane::DiscTree> tree;
    try {
        tree = tolvane::ReadDiscTree(disc);
    } catch (const tolvane::EInOutError&) {
        return 0; // a failing block among the descriptors, before the primary one
    }
    if (!tree)
        return 0;
    for (std::size_t k = 0; k < tree->Files.size(); ++k) {
        const tolvane::DiscFile& file = tree->Files[k];
        Require(GoodPath(file.Path), "a path of names");
        std::uint64_t sum = 0;
        for (const tolvane::DiscExtent& e : file.Extents)
            sum += e.Bytes;
        Require(sum == file.Size, "the size is the extents' bytes");
        Require(k == 0 || tree->Files[k - 1].Path <= file.Path, "sorted by path");
    }
    tolvane::CheckProgress progress;
    const std::optional<tolvane::DiscCheck> check =
        tolvane::CheckDisc(disc, "/nonexistent/catalog", 2, progress, {});
    Require(check.has_value(), "the check ends with a report");
    std::size_t counted = 0;
    std::set<std::string> seen;
    for (std::size_t n : check->Counts)
        counted += n;
    for (const tolvane::CheckedFile& f : check->Files)
        Require(seen.insert(f.Path).second, "each file reported once");
    Require(counted == check->Files.size(), "the counts add up");
    return 0;
}
