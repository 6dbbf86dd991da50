#include "model/image/iso_records.h"

#include <initializer_list>

namespace tolvane::iso {

namespace {

constexpr std::size_t CeEntry = 28;
constexpr std::size_t PxEntry = 36; // POSIX attributes with the serial number field
constexpr std::size_t TfEntry = 26; // modification, access and attribute change times
constexpr std::size_t RrEntry = 5;
constexpr std::size_t NmHead = 5;

// The fixed part of a record: 33 bytes, the identifier, a pad byte to an even length.
std::size_t FixedPart(std::size_t idBytes) {
    return 33 + idBytes + (idBytes % 2 == 0 ? 1 : 0);
}

std::size_t Even(std::size_t n) {
    return n + n % 2;
}

} // namespace

Record GenisoimageRecord(std::size_t idBytes, std::size_t nameBytes) {
    constexpr std::size_t room = 156; // System Use bytes before the CE entry would not fit
    std::size_t used = RrEntry;
    std::size_t continued = 0;
    bool spilled = false;
    if (used + NmHead + nameBytes <= room) {
        used += NmHead + nameBytes;
    } else {
        const std::size_t inRecord = room - used - NmHead;
        used = room;
        continued = NmHead + (nameBytes - inRecord);
        spilled = true;
    }
    for (const std::size_t entry : {PxEntry, TfEntry}) {
        if (!spilled && used + entry <= room) {
            used += entry;
        } else {
            spilled = true;
            continued += entry;
        }
    }
    if (spilled)
        used += CeEntry;
    return {Even(FixedPart(idBytes) + used), continued};
}

Record XorrisoRecord(std::size_t idBytes, std::size_t nameBytes) {
    constexpr std::size_t limit = 254;
    const std::size_t fixed = FixedPart(idBytes) + PxEntry + TfEntry;
    if (fixed + NmHead + nameBytes <= limit)
        return {Even(fixed + NmHead + nameBytes), 0};
    const std::size_t inRecord = limit - CeEntry - fixed - NmHead;
    return {limit, NmHead + (nameBytes - inRecord)};
}

} // namespace tolvane::iso
