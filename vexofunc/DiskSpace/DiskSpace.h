#pragma once
// Unit DiskSpace of the VexoFunc library: the size and free space of a drive, by drive number (0 the current
// drive, 1 A:, 2 B:, 3 C:, ...).

#include <cstdint>
#include <string_view>

// The call that DiskFree and DiskSize make: root ("X:\", empty for the current drive), free bytes for the
// caller, total bytes, total free bytes; true on success. Bound when the unit is set up.
using TGetDiskFreeSpaceEx = bool (*)(std::string_view root, std::uint64_t* freeToCaller,
                                     std::uint64_t* totalBytes, std::uint64_t* totalFree);
extern TGetDiskFreeSpaceEx GetDiskFreeSpaceEx;

// Bytes free for the caller on the drive; -1 when the drive does not exist or cannot be read.
std::int64_t DiskFree(std::uint8_t drive);
// Total bytes of the drive; -1 when the drive does not exist or cannot be read.
std::int64_t DiskSize(std::uint8_t drive);
