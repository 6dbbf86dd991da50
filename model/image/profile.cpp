#include "model/image/profile.h"

#include <utility>

namespace tolvane::iso {

ToolImageSize Writable(Figure fileSystemSectors, const PlanFacts& facts, bool exact) {
    ToolImageSize size;
    size.FileSystemSectors = CheckedAdd(fileSystemSectors, PaddingSectors);
    size.Sectors = CheckedAdd(size.FileSystemSectors, facts.DataSectors);
    size.Exact = exact;
    return size;
}

ToolImageSize Refused(std::string reason, std::string subject) {
    ToolImageSize size;
    size.Writable = false;
    size.Reason = std::move(reason);
    size.Subject = std::move(subject);
    return size;
}

} // namespace tolvane::iso
