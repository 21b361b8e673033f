#pragma once
// Unit DiscUtil of the VexoFunc library: drive types, volume labels and serial numbers, free space, the list
// of drives, the shell's names and icons of drives, and error texts for drives that cannot be read. Drive
// arguments are letters ("C"); texts are Windows-1252.

#include "platform/Strings.h"

#include <QIcon>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

enum TDriveType : std::uint8_t {
    dtUnknown,
    dtNoDrive,
    dtFloppy,
    dtFixed,
    dtNetwork,
    dtCDROM,
    dtRAM,
    dtFloppy3,
    dtFloppy5
};

extern const std::array<std::string, 9> DriveNames;

struct TVolumeInformation {
    std::string Name;
    std::uint32_t SerialNumber = 0;
    std::uint32_t MaxComponentLength = 0;
    std::uint32_t FileSystemFlags = 0;
    std::string FileSystem;
};

// The byte counts are 64-bit: a volume of 4 GiB or more reports its true size.
struct TDiscFreeSpace {
    std::uint32_t SectorsPerCluster = 0;
    std::uint32_t BytesPerSector = 0;
    std::uint32_t FreeClusters = 0;
    std::uint32_t TotalClusters = 0;
    std::uint64_t TotalBytes = 0;
    std::uint64_t FreeBytes = 0;
};

struct TDriveShellInfo {
    QIcon Icon;
    int IconIndex = -1; // in LargeImages and SmallImages
    std::string DisplayName;
    std::string TypeName;
};

// The drive icons of the system's theme at one size; the index of a drive's icon is its IconIndex.
class TImageList {
public:
    explicit TImageList(int size);
    int Size() const { return size_; }
    int Count() const;
    const QIcon& Icon(int index) const; // a null icon for an index outside the list
    QPixmap Picture(int index) const { return Icon(index).pixmap(size_, size_); }

private:
    int size_;
};

// Exist while the unit is set up; null otherwise.
extern TImageList* LargeImages;
extern TImageList* SmallImages;

std::string SysErrorMessageParams(std::uint32_t messageNumber,
                                  std::initializer_list<std::string_view> inserts);
std::string SysErrorMessage(std::uint32_t messageNumber);
// "%X-%X" over the high and low 16 bits: 0x1A2B0C0D gives 1A2B-C0D.
std::string FormatVolumeSerialNumber(std::uint32_t serial);
std::string DiscErrorMessage(char drive);
// Asks the user, with DiscErrorMessage, whether to try the drive again; true for "Repetir".
bool Retry(char drive);

bool GetVolumeInformation(char drive, TVolumeInformation& info);
std::string GetVolumeName(char drive);
std::string GetNetworkVolumeName(char drive);
TDriveType FloppyDriveSize(char drive);
bool GetDiscFreeSpace(char drive, TDiscFreeSpace& space);
void GetLogicalDriveList(plat::TStrings& list);
TDriveType GetDriveType(char drive);
void GetDriveShellInfo(char drive, TDriveShellInfo& info);
int fSSInt25(char drive, std::uint16_t sector);
