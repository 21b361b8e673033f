/*
 * Answers questions about drives (type, volume label, serial number, free space, the drive list
 * and the shell's name and icon) by calling the platform layer. Drive letters are made upper-case
 * first. Two image lists are created and freed by the set-up and tear-down functions registered
 * with VexoFunc. Both draw on one icon vector that is filled lazily from the theme. Error texts
 * come from the system message for the last error, with numbered inserts filled in, and Retry
 * shows that text in a retry/cancel box.
 */
#include "DiscUtil/DiscUtil.h"

#include "platform/Cp1252.h"
#include "platform/SystemInfo.h"
#include "platform/SysUtils.h"
#include "platform/Variant.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "VexoFunc.h"

#include <QApplication>
#include <QStyle>

#include <limits>
#include <memory>

// Indexed by TDriveType, whose enumerators run in the same order.
const std::array<std::string, 9> DriveNames = {"Unknown", "None", "Floppy",      "Fixed",      "Network",
                                               "CD-ROM",  "RAM",  "3½ Floppy"_w, "5¼ Floppy"_w};

TImageList* LargeImages = nullptr;
TImageList* SmallImages = nullptr;

namespace {

// Slots of the drive icons in the image lists.
enum IconSlot { icGeneric, icFixed, icNetwork, icOptical, icRam, icRemovable, icCount };

// The three floppy kinds share the removable icon; unknown, no-drive and any other value get the
// generic one.
IconSlot SlotOf(TDriveType type) {
    switch (type) {
    case dtFixed:
        return icFixed;
    case dtNetwork:
        return icNetwork;
    case dtCDROM:
        return icOptical;
    case dtRAM:
        return icRam;
    case dtFloppy:
    case dtFloppy3:
    case dtFloppy5:
        return icRemovable;
    default:
        return icGeneric;
    }
}

QIcon ThemeIcon(IconSlot slot) {
    struct Source {
        const char* theme;
        QStyle::StandardPixmap fallback;
    };
    // Entries must follow IconSlot's order. The generic and RAM slots reuse the hard-disk icon,
    // and the style's icon is used only when the theme lacks the name and an application object
    // exists.
    static const Source kSources[icCount] = {
        {"drive-harddisk", QStyle::SP_DriveHDIcon}, {"drive-harddisk", QStyle::SP_DriveHDIcon},
        {"folder-remote", QStyle::SP_DriveNetIcon}, {"drive-optical", QStyle::SP_DriveCDIcon},
        {"drive-harddisk", QStyle::SP_DriveHDIcon}, {"drive-removable-media", QStyle::SP_DriveFDIcon},
    };
    const Source& s = kSources[slot];
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(s.theme));
    if (icon.isNull() && qApp) icon = QApplication::style()->standardIcon(s.fallback);
    return icon;
}

// The system list's icons come from the theme, which only exists once the application object does; the lists
// may be set up before it, so they are filled on first use.
std::vector<QIcon>& SharedIcons() {
    // Both image lists share this vector. While no application object exists it stays empty, so
    // Count gives 0 and Icon gives the null icon. The fill is tried again on every call until it
    // succeeds.
    static std::vector<QIcon> icons;
    if (icons.empty() && qApp) {
        for (int i = 0; i < icCount; ++i)
            icons.push_back(ThemeIcon(static_cast<IconSlot>(i)));
    }
    return icons;
}

void SetUp() {
    LargeImages = new TImageList(32);
    SmallImages = new TImageList(16);
}

void TearDown() {
    delete LargeImages;
    LargeImages = nullptr;
    delete SmallImages;
    SmallImages = nullptr;
}

// The comma expression lets registration run during static initialization of this file.
[[maybe_unused]] const bool kWorkInstalled = (VexoFunc::SetUnitWork("DiscUtil", {&SetUp, &TearDown}), true);

char Upper(char drive) {
    // Going through unsigned char keeps toupper defined for letters with the high bit set.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
}

std::string Root(char drive) {
    return {Upper(drive), ':', '\\'};
}

} // namespace

TImageList::TImageList(int size) : size_(size) {}

const QIcon& TImageList::Icon(int index) const {
    const std::vector<QIcon>& icons = SharedIcons();
    static const QIcon kNone;
    // Returning a static null icon lets callers keep the reference even for a bad index.
    if (index < 0 || static_cast<std::size_t>(index) >= icons.size()) return kNone;
    return icons[static_cast<std::size_t>(index)];
}

int TImageList::Count() const {
    return static_cast<int>(SharedIcons().size());
}

// Replaces %1 to %9 with the inserts, counted from 1. A number with no matching insert is dropped,
// and a % not followed by 1 to 9 stays as it is. With the pattern "Drive %1 not ready%2" and
// {"A"}, the result is "Drive A not ready". The result is cut to 255 bytes.
std::string SysErrorMessageParams(std::uint32_t messageNumber,
                                  std::initializer_list<std::string_view> inserts) {
    const std::string pattern = plat::SystemErrorText(messageNumber);
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < inserts.size()) text += *(inserts.begin() + n);
            ++i;
            continue;
        }
        text += pattern[i];
    }
    if (text.size() > 255) text.resize(255);
    return text;
}

std::string SysErrorMessage(std::uint32_t messageNumber) {
    return SysErrorMessageParams(messageNumber, {});
}

std::string FormatVolumeSerialNumber(std::uint32_t serial) {
    return plat::Format("%X-%X", {plat::Variant(static_cast<std::int32_t>(serial >> 16)),
                                  plat::Variant(static_cast<std::int32_t>(serial & 0xFFFF))});
}

std::string DiscErrorMessage(char drive) {
    return plat::Format(
        "%s:\\ is not accessible.\r\n\r\n%s",
        {plat::Variant(std::string(1, Upper(drive))), plat::Variant(SysErrorMessage(plat::GetLastError()))});
}

bool Retry(char drive) {
    return plat::MessageBox(nullptr, DiscErrorMessage(drive), plat::Application()->Title(),
                            plat::MB_RETRYCANCEL | plat::MB_ICONERROR) == plat::IDRETRY;
}

bool GetVolumeInformation(char drive, TVolumeInformation& info) {
    plat::TVolumeDetails d;
    if (!plat::GetVolumeDetails(Upper(drive), d)) return false;
    info.Name = d.Label;
    info.SerialNumber = d.SerialNumber;
    info.MaxComponentLength = d.MaxComponentLength;
    info.FileSystemFlags = d.FileSystemFlags;
    info.FileSystem = d.FileSystem;
    return true;
}

std::string GetVolumeName(char drive) {
    TVolumeInformation info;
    return GetVolumeInformation(drive, info) ? info.Name : std::string();
}

std::string GetNetworkVolumeName(char drive) {
    std::string remote;
    // A mapped drive gives its remote name; otherwise the volume label is used, or an empty string
    // when that fails too.
    if (plat::WNetGetConnection(Upper(drive), remote)) return remote;
    return GetVolumeName(drive);
}

// The BIOS drive query needs a device of systems long gone; where it cannot be opened the answer is the
// generic floppy, as on every current system.
TDriveType FloppyDriveSize(char /*drive*/) {
    return dtFloppy;
}

bool GetDiscFreeSpace(char drive, TDiscFreeSpace& space) {
    // Cleared first, so a failed query leaves every field zero.
    space = {};
    plat::TVolumeDetails d;
    if (!plat::GetVolumeDetails(Upper(drive), d)) return false;
    // Blocks stand for clusters of 512-byte sectors; counts beyond 32 bits are capped, the byte counts are
    // not.
    const std::uint64_t sector = d.BlockSize % 512 == 0 && d.BlockSize > 0 ? 512 : d.BlockSize;
    const auto cap = [](std::uint64_t n) {
        return static_cast<std::uint32_t>(
            std::min<std::uint64_t>(n, std::numeric_limits<std::uint32_t>::max()));
    };
    space.BytesPerSector = cap(sector);
    space.SectorsPerCluster = cap(sector ? d.BlockSize / sector : 0);
    space.FreeClusters = cap(d.AvailableBlocks);
    space.TotalClusters = cap(d.TotalBlocks);
    space.TotalBytes = d.BlockSize * d.TotalBlocks;
    space.FreeBytes = d.BlockSize * d.AvailableBlocks;
    return true;
}

void GetLogicalDriveList(plat::TStrings& list) {
    list.Clear();
    const std::uint32_t drives = plat::GetLogicalDrives();
    for (int i = 0; i < 26; ++i)
        if (drives & (1u << i)) list.Add(std::string{static_cast<char>('A' + i), ':', '\\'});
}

TDriveType GetDriveType(char drive) {
    const std::uint32_t kind = plat::GetDriveTypeA(Root(drive));
    // Platform kinds up to DRIVE_RAMDISK map by value onto TDriveType, and anything larger becomes
    // dtUnknown. That means this function never yields dtFloppy3 or dtFloppy5.
    return kind <= plat::DRIVE_RAMDISK ? static_cast<TDriveType>(kind) : dtUnknown;
}

void GetDriveShellInfo(char drive, TDriveShellInfo& info) {
    const TDriveType type = GetDriveType(drive);
    const IconSlot slot = SlotOf(type);
    info.IconIndex = slot;
    info.Icon = ThemeIcon(slot);
    switch (type) {
    case dtFixed:
        info.TypeName = "Disco Local";
        break;
    case dtNetwork:
        info.TypeName = "Unidade de Rede";
        break;
    case dtCDROM:
        info.TypeName = "Unidade de CD";
        break;
    case dtRAM:
        info.TypeName = "Disco RAM";
        break;
    case dtFloppy:
    case dtFloppy3:
    case dtFloppy5:
        info.TypeName = "Disco Removível"_w;
        break;
    default:
        info.TypeName = "Unidade";
        break;
    }
    // A drive without a label shows its type name, for example "Disco Local (C:)".
    std::string name = type == dtNetwork ? GetNetworkVolumeName(drive) : GetVolumeName(drive);
    if (name.empty()) name = info.TypeName;
    info.DisplayName = name + " (" + std::string(1, Upper(drive)) + ":)";
}

// The absolute disk read needs the same device as FloppyDriveSize; without it the result is 99.
int fSSInt25(char /*drive*/, std::uint16_t /*sector*/) {
    return 99;
}
