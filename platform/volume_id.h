#pragma once
// The name an ISO 9660 image carries: the volume identifier of its primary volume descriptor.

#include <optional>
#include <string>

namespace tolvane {

// The volume identifier of the image in the file or device at `path`, its padding blanks left
// off; nothing where it cannot be read or holds no primary volume descriptor at sector 16.
std::optional<std::string> ReadVolumeId(const std::string& path);

} // namespace tolvane
