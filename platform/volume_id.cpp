#include "platform/volume_id.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <string_view>

namespace tolvane {

namespace {

// ECMA-119 8.4: the primary volume descriptor at sector 16 (2048 bytes a sector): type 1, the
// standard identifier "CD001", the volume identifier of 32 a-characters at byte 40.
constexpr off_t DescriptorAt = off_t{16} * 2048;
constexpr std::size_t VolumeIdAt = 40, VolumeIdBytes = 32;

} // namespace

std::optional<std::string> ReadVolumeId(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::array<char, VolumeIdAt + VolumeIdBytes> head{};
    const ssize_t got = ::pread(fd, head.data(), head.size(), DescriptorAt);
    ::close(fd);
    if (got != static_cast<ssize_t>(head.size()) || head[0] != 1 ||
        std::string_view(head.data() + 1, 5) != "CD001")
        return std::nullopt;
    std::string_view name(head.data() + VolumeIdAt, VolumeIdBytes);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0'))
        name.remove_suffix(1);
    return std::string(name);
}

} // namespace tolvane
