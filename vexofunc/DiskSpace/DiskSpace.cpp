#include "DiskSpace/DiskSpace.h"

#include "platform/SystemInfo.h"
#include "VexoFunc.h"

#include <string>

// Bound from the start as well, so that a program that never sets the unit up still measures its drives.
TGetDiskFreeSpaceEx GetDiskFreeSpaceEx = &plat::GetDiskFreeSpaceExA;

namespace {

void SetUp() {
    GetDiskFreeSpaceEx = &plat::GetDiskFreeSpaceExA;
}

[[maybe_unused]] const bool kWorkInstalled = (VexoFunc::SetUnitWork("DiskSpace", {&SetUp, nullptr}), true);

bool Measure(std::uint8_t drive, std::uint64_t& freeToCaller, std::uint64_t& total) {
    std::string root;
    if (drive != 0) {
        // Numbers past Z: name no drive; letting them through would ask for "[:\" and the like.
        if (drive > 26) return false;
        root = {static_cast<char>('@' + drive), ':', '\\'};
    }
    std::uint64_t totalFree = 0;
    return GetDiskFreeSpaceEx && GetDiskFreeSpaceEx(root, &freeToCaller, &total, &totalFree);
}

} // namespace

std::int64_t DiskFree(std::uint8_t drive) {
    std::uint64_t freeToCaller = 0, total = 0;
    if (!Measure(drive, freeToCaller, total)) return -1;
    return static_cast<std::int64_t>(freeToCaller);
}

std::int64_t DiskSize(std::uint8_t drive) {
    std::uint64_t freeToCaller = 0, total = 0;
    if (!Measure(drive, freeToCaller, total)) return -1;
    return static_cast<std::int64_t>(total);
}
