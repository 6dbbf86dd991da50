#include "model/media.h"

#include <algorithm>

namespace tolvane {

std::optional<MediumInfo> FixedMediumByKey(std::string_view key) {
    const auto* found = std::find_if(FixedMedia.begin(), FixedMedia.end(),
                                     [key](const MediumInfo& m) { return m.Key == key; });
    if (found == FixedMedia.end())
        return std::nullopt;
    return *found;
}

std::optional<MediumInfo> FixedMediumOfKind(MediumKind kind) {
    const auto* found = std::find_if(FixedMedia.begin(), FixedMedia.end(),
                                     [kind](const MediumInfo& m) { return m.Kind == kind; });
    if (found == FixedMedia.end())
        return std::nullopt;
    return *found;
}

Figure TenthsOfMegabytes(Figure sectors) {
    constexpr Figure BytesPerTenth = 100000;
    const Figure bytes = CheckedMul(sectors, SectorSize);
    return bytes / BytesPerTenth + (bytes % BytesPerTenth > 0 ? 1 : 0);
}

Figure Medium::Capacity(Figure cdMinutes) const {
    switch (Kind) {
    case MediumKind::SettingsCd:
        return CapacitySectors(cdMinutes);
    case MediumKind::Drive:
        return DriveSectors;
    default:
        break;
    }
    const auto* found = std::find_if(FixedMedia.begin(), FixedMedia.end(),
                                     [this](const MediumInfo& m) { return m.Kind == Kind; });
    return found == FixedMedia.end() ? 0 : found->Sectors;
}

bool ValidDriveAddress(std::string_view address) {
    static constexpr std::string_view Stdio = "stdio:";
    if (address.starts_with(Stdio))
        address.remove_prefix(Stdio.size());
    return !address.empty() && !address.starts_with('-');
}

} // namespace tolvane
