#pragma once
// What the machine says about itself: the operating system's version, physical memory, and the drives of the
// prefix (the file system under each drive link, its size, label and serial number), in the shapes the
// library's system-information units take them. Error numbers are the Windows codes, so that callers and
// their message texts do not depend on the host.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace plat {

// --- Operating system -----------------------------------------------------------------------------------

// The platform numbers of the version call; this host family reports its own number after the Windows ones.
constexpr std::uint32_t VER_PLATFORM_WIN32s = 0;
constexpr std::uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr std::uint32_t VER_PLATFORM_WIN32_NT = 2;
constexpr std::uint32_t VER_PLATFORM_LINUX = 9;

struct TOSVersionInfo {
    std::uint32_t dwMajorVersion = 0;
    std::uint32_t dwMinorVersion = 0;
    std::uint32_t dwBuildNumber = 0;
    std::uint32_t dwPlatformId = 0;
    std::string szCSDVersion; // service text
};
bool GetVersionEx(TOSVersionInfo& info);
// The name the system gives its distribution (PRETTY_NAME of os-release), Windows-1252; empty when none.
std::string OsPrettyName();

// --- Memory ---------------------------------------------------------------------------------------------

struct TMemoryStatusEx {
    std::uint32_t dwMemoryLoad = 0; // per cent of physical memory in use
    std::uint64_t ullTotalPhys = 0;
    std::uint64_t ullAvailPhys = 0;
};
bool GlobalMemoryStatusEx(TMemoryStatusEx& status);
// Tests stand the machine at a chosen memory size; an empty function puts the system's figures back.
void SetMemoryStatusSource(std::function<bool(TMemoryStatusEx&)> source);

// --- Errors ---------------------------------------------------------------------------------------------

constexpr std::uint32_t ERROR_SUCCESS = 0;
constexpr std::uint32_t ERROR_FILE_NOT_FOUND = 2;
constexpr std::uint32_t ERROR_PATH_NOT_FOUND = 3;
constexpr std::uint32_t ERROR_ACCESS_DENIED = 5;
constexpr std::uint32_t ERROR_INVALID_DRIVE = 15;
constexpr std::uint32_t ERROR_NOT_READY = 21;
constexpr std::uint32_t ERROR_WRONG_DISK = 34;
constexpr std::uint32_t ERROR_NOT_SUPPORTED = 50;
constexpr std::uint32_t ERROR_BAD_NETPATH = 53;
constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
constexpr std::uint32_t ERROR_UNRECOGNIZED_VOLUME = 1005;
constexpr std::uint32_t ERROR_NOT_CONNECTED = 2250;

// The calling thread's last error, set by the drive calls below.
std::uint32_t GetLastError();
void SetLastError(std::uint32_t code);
// The system's text of an error number, Portuguese, Windows-1252, with "%1".."%9" standing for inserts.
std::string SystemErrorText(std::uint32_t code);

// --- Drives ---------------------------------------------------------------------------------------------

constexpr std::uint32_t DRIVE_UNKNOWN = 0;
constexpr std::uint32_t DRIVE_NO_ROOT_DIR = 1;
constexpr std::uint32_t DRIVE_REMOVABLE = 2;
constexpr std::uint32_t DRIVE_FIXED = 3;
constexpr std::uint32_t DRIVE_REMOTE = 4;
constexpr std::uint32_t DRIVE_CDROM = 5;
constexpr std::uint32_t DRIVE_RAMDISK = 6;

constexpr std::uint32_t FILE_CASE_SENSITIVE_SEARCH = 0x1;
constexpr std::uint32_t FILE_CASE_PRESERVED_NAMES = 0x2;
constexpr std::uint32_t FILE_UNICODE_ON_DISK = 0x4;
constexpr std::uint32_t FILE_READ_ONLY_VOLUME = 0x80000;

// Bit k set for each drive letter 'A' + k whose link leads to an existing folder.
std::uint32_t GetLogicalDrives();
// The kind of drive under "X:\" (only the letter is read); DRIVE_NO_ROOT_DIR for a missing or dangling link.
std::uint32_t GetDriveTypeA(std::string_view root);

// Sizes in bytes of the file system under the root ("X:\"), or of the current folder's for an empty root.
bool GetDiskFreeSpaceExA(std::string_view root, std::uint64_t* freeToCaller, std::uint64_t* totalBytes,
                         std::uint64_t* totalFree);

struct TVolumeDetails {
    std::string Label; // Windows-1252
    std::uint32_t SerialNumber = 0;
    std::uint32_t MaxComponentLength = 0;
    std::uint32_t FileSystemFlags = 0;
    std::string FileSystem; // the kernel's name of the file-system type ("ext4", "tmpfs", "cifs")
    std::string Source;     // what is mounted ("/dev/sda1", "//server/share")
    std::uint64_t BlockSize = 0;
    std::uint64_t TotalBlocks = 0;
    std::uint64_t FreeBlocks = 0;      // free for anyone
    std::uint64_t AvailableBlocks = 0; // free for the caller
};
// Everything known of the volume under the drive letter; false, with the last error set, when it cannot be
// read.
bool GetVolumeDetails(char letter, TVolumeDetails& out);
// The remote name of a network drive ("//server/share"); false, with ERROR_NOT_CONNECTED, for any other.
bool WNetGetConnection(char letter, std::string& remoteName);

} // namespace plat
