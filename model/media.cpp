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

} // namespace tolvane
