// System and disk information on a prefix whose drives lead to a tmpfs, to the root file system and to a
// folder that does not exist.
#include "Dialogs.h"
#include "DiscUtil/DiscUtil.h"
#include "DiskSpace/DiskSpace.h"
#include "FuncAPI/FuncAPI.h"
#include "platform/Cp1252.h"
#include "platform/Strings.h"
#include "platform/SystemInfo.h"
#include "platform/vcl/Forms.h"
#include "TestSupport.h"
#include "VexoFunc.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>

#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Total and available bytes of one file system, as statvfs reports them.
struct Fs {
    std::uint64_t total, avail;
};
// Multiplies block counts by the fragment size in 64 bits, so volumes over 4 GiB do not wrap. A
// failing call is reported with its path but still returns the zeroed fields.
Fs Statvfs(const char* path) {
    struct statvfs st {};
    EXPECT_EQ(statvfs(path, &st), 0) << path;
    return {std::uint64_t(st.f_blocks) * st.f_frsize, std::uint64_t(st.f_bavail) * st.f_frsize};
}

// Each test gets a fresh TempPrefix. ASSERT in SetUp stops the test if either drive link cannot be
// created.
class Drives : public ::testing::Test {
protected:
    void SetUp() override {
        const QString dos = prefix.Root() + QStringLiteral("/dosdevices/");
        ASSERT_EQ(symlink("/dev/shm", QFile::encodeName(dos + QStringLiteral("e:")).constData()), 0);
        ASSERT_EQ(symlink("../sumiu", QFile::encodeName(dos + QStringLiteral("f:")).constData()), 0);
    }
    testsupport::TempPrefix prefix;
};

} // namespace

TEST(FuncAPI, LinuxIsCodeNine) {
    EXPECT_EQ(WinVer(), 9);
    EXPECT_EQ(fDescricao_OS(), "Linux");
}

TEST(DiscUtil, FormatVolumeSerialNumberDropsLeadingZerosOfEachHalf) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0x1A2B0C0Du, "1A2B-C0D"}, {0u, "0-0"}, {0xFFFFFFFFu, "FFFF-FFFF"}, {0x0001000Au, "1-A"}};
    for (const auto& [serial, text] : cases)
        EXPECT_EQ(FormatVolumeSerialNumber(serial), text) << serial;
}

TEST(DiscUtil, ErrorTextsFillTheirInsertsAndStayWithin255) {
    EXPECT_EQ(
        SysErrorMessageParams(plat::ERROR_WRONG_DISK, {"A:", "Backup 1", "1A2B-C0D"}),
        "O disco errado está na unidade. Insira Backup 1 (Número de série do volume: 1A2B-C0D) na unidade A:."_w);
    EXPECT_EQ(SysErrorMessage(plat::ERROR_INVALID_DRIVE),
              "O sistema não pode encontrar a unidade especificada."_w);
    EXPECT_EQ(SysErrorMessage(9999), "Erro desconhecido do sistema (código 9999)."_w);
    EXPECT_EQ(SysErrorMessageParams(plat::ERROR_WRONG_DISK, {std::string(300, 'x')}).size(), 255u);
}

TEST_F(Drives, SizesComeFromTheFileSystemUnderTheLinkIn64Bits) {
    const Fs shm = Statvfs("/dev/shm");
    const Fs root = Statvfs("/");
    // Drive numbers count from 1 for A, so 5 is E and 26 is Z, while 0 means the current folder.
    EXPECT_EQ(DiskSize(5), std::int64_t(shm.total));
    EXPECT_EQ(DiskFree(5), std::int64_t(shm.avail));
    EXPECT_EQ(DiskSize(26), std::int64_t(root.total));
    EXPECT_EQ(DiskSize(0), std::int64_t(Statvfs(".").total)) << "drive 0 is the current folder's";

    TDiscFreeSpace space;
    ASSERT_TRUE(GetDiscFreeSpace('e', space));
    EXPECT_EQ(space.TotalBytes, shm.total);
    EXPECT_EQ(space.FreeBytes, shm.avail);
    // The split into sectors and clusters must multiply back to the exact byte total.
    EXPECT_EQ(std::uint64_t(space.BytesPerSector) * space.SectorsPerCluster * space.TotalClusters, shm.total);
    ASSERT_TRUE(GetDiscFreeSpace('Z', space));
    EXPECT_EQ(space.TotalBytes, root.total);
    // When every volume fits in 32 bits the comparisons above cannot show truncation, so the test
    // is marked skipped rather than passed.
    if (root.total <= 0xFFFFFFFFull && shm.total <= 0xFFFFFFFFull)
        GTEST_SKIP() << "no volume over 4 GiB here to show the counts are not cut";
}

TEST_F(Drives, MissingDrivesGiveMinusOneAndFalse) {
    // 6 is F, whose link is dangling, 4 is D, which has no link, and 27 and 200 lie past Z.
    for (std::uint8_t drive : {std::uint8_t(6), std::uint8_t(4), std::uint8_t(27), std::uint8_t(200)}) {
        EXPECT_EQ(DiskFree(drive), -1) << int(drive);
        EXPECT_EQ(DiskSize(drive), -1) << int(drive);
    }
    TDiscFreeSpace space;
    // A failed query must also clear its output, so a stale value is planted first.
    space.TotalBytes = 7;
    EXPECT_FALSE(GetDiscFreeSpace('F', space));
    EXPECT_EQ(space.TotalBytes, 0u);
    TVolumeInformation info;
    EXPECT_FALSE(GetVolumeInformation('F', info));
    EXPECT_EQ(GetVolumeName('F'), "");
    EXPECT_EQ(DiscErrorMessage('f'),
              "F:\\ is not accessible.\r\n\r\nO sistema não pode encontrar a unidade especificada."_w);
}

TEST_F(Drives, TypesAndListFollowTheLinks) {
    const std::pair<char, TDriveType> cases[] = {
        {'E', dtRAM}, {'f', dtNoDrive}, {'D', dtNoDrive}, {'C', dtFixed}, {'Z', dtFixed}};
    for (const auto& [drive, type] : cases)
        EXPECT_EQ(GetDriveType(drive), type) << drive;
    EXPECT_EQ(DriveNames[dtCDROM], "CD-ROM");
    EXPECT_EQ(DriveNames[dtFloppy3], "3½ Floppy"_w);

    plat::TStringList list;
    // The leftover entry shows that the list is cleared before the drives are added in letter
    // order.
    list.Add("lixo");
    GetLogicalDriveList(list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], "C:\\");
    EXPECT_EQ(list[1], "E:\\");
    EXPECT_EQ(list[2], "Z:\\");
}

TEST_F(Drives, VolumeInformationNamesTheFileSystem) {
    TVolumeInformation info;
    ASSERT_TRUE(GetVolumeInformation('e', info));
    EXPECT_EQ(info.FileSystem, "tmpfs");
    EXPECT_EQ(info.MaxComponentLength, 255u);
    EXPECT_EQ(GetNetworkVolumeName('E'), GetVolumeName('E')) << "a local drive has no remote name";
    ASSERT_TRUE(GetVolumeInformation('Z', info));
    EXPECT_FALSE(info.FileSystem.empty());
}

TEST_F(Drives, ShellInfoAndImageListsLiveWithTheUnit) {
    // The image lists are null until DiscUtil_Initialization creates them, and null again after
    // DiscUtil_Finalization, so the test expects the unit not to be initialised when it starts.
    EXPECT_EQ(SmallImages, nullptr);
    VexoFunc::DiscUtil_Initialization();
    ASSERT_NE(SmallImages, nullptr);
    ASSERT_NE(LargeImages, nullptr);
    EXPECT_EQ(LargeImages->Size(), 32);
    TDriveShellInfo info;
    GetDriveShellInfo('e', info);
    EXPECT_EQ(info.TypeName, "Disco RAM");
    EXPECT_EQ(info.DisplayName, "Disco RAM (E:)");
    ASSERT_GE(info.IconIndex, 0);
    EXPECT_LT(info.IconIndex, SmallImages->Count());
    EXPECT_FALSE(SmallImages->Icon(info.IconIndex).isNull());
    GetDriveShellInfo('C', info);
    EXPECT_EQ(info.DisplayName, "Disco Local (C:)");
    VexoFunc::DiscUtil_Finalization();
    EXPECT_EQ(SmallImages, nullptr);
    EXPECT_EQ(LargeImages, nullptr);
}

TEST(DiscUtil, OldDeviceCallsGiveTheirCurrentSystemAnswers) {
    EXPECT_EQ(FloppyDriveSize('A'), dtFloppy);
    EXPECT_EQ(fSSInt25('A', 0), 99);
}

TEST_F(Drives, RetryAsksWithTheApplicationTitle) {
    plat::Application()->SetTitle("VX Atlas");
    // Each round first fails a query on F, then clicks the named button in the box that Retry
    // raises. Retry's result must match the choice, and the box must carry the application title
    // and the drive's error text.
    for (const char* button : {"Retry", "Cancel"}) {
        TDiscFreeSpace space;
        GetDiscFreeSpace('F', space);
        QString title, text;
        testsupport::WhenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            box->findChild<QAbstractButton*>(QString::fromLatin1(button))->click();
        });
        EXPECT_EQ(Retry('f'), std::string(button) == "Retry");
        EXPECT_EQ(title, QStringLiteral("VX Atlas"));
        EXPECT_TRUE(text.startsWith(QStringLiteral("F:\\ is not accessible.\r\n\r\nO sistema")))
            << text.toStdString();
    }
}

TEST(DiskSpace, SetUpBindsTheCall) {
    // Clearing the bound pointer makes DiskSize fail with -1. DiskSpace_Initialization binds it
    // again, after which a real size comes back.
    GetDiskFreeSpaceEx = nullptr;
    EXPECT_EQ(DiskSize(26), -1);
    VexoFunc::DiskSpace_Initialization();
    EXPECT_NE(GetDiskFreeSpaceEx, nullptr);
    EXPECT_GT(DiskSize(26), 0);
    VexoFunc::DiskSpace_Finalization();
}
