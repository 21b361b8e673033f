/*
 * Tests the layer that maps drive-letter paths onto a host folder tree. Each TempPrefix builds a
 * private prefix whose dosdevices folder holds the drive links. The tests write through WriteFile
 * and then check the host side with Qt and POSIX calls. Paths are checked in both directions:
 * HostQPath maps forward, and WinPathFromHost maps back through the drive links. The file then
 * covers directory listing under attribute filters and masks, full-path mask matching, basic file
 * operations, and the per-user runtime folder. Tests that touch drive paths create their own
 * TempPrefix first, so a path like C:\t resolves inside that prefix.
 */
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Masks.h"
#include "platform/Paths.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace plat;
using testsupport::TempPrefix;
using testsupport::WriteFile;

namespace {
// Reduces search records to their names and sorts them, so expectations compare as lists whatever
// order the directory returns entries in.
std::vector<std::string> Names(const std::vector<TSearchRec>& recs) {
    std::vector<std::string> out;
    for (const TSearchRec& r : recs)
        out.push_back(r.Name);
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

TEST(Paths, DrivesAreLinksInThePrefix) {
    TempPrefix prefix;
    EXPECT_EQ(QFileInfo(prefix.Root() + QStringLiteral("/dosdevices/c:")).symLinkTarget(), prefix.DriveC());
    EXPECT_EQ(HostQPath("C:\\Dados\\x.VKS"), prefix.Host("Dados/x.VKS"));
    EXPECT_EQ(HostQPath("z:\\etc\\hostname"), prefix.Root() + QStringLiteral("/dosdevices/z:/etc/hostname"));
    EXPECT_EQ(HostQPath("C:\\a\\.\\b\\..\\c\\"), prefix.Host("a/c"));
    EXPECT_EQ(HostQPath("\\\\srv\\share\\x"), prefix.Root() + QStringLiteral("/dosdevices/unc/srv/share/x"));
    // A drive the user adds with ln -s is used as it is.
    QDir().mkpath(prefix.Root() + QStringLiteral("/usb"));
    // The relative target ../usb is resolved from dosdevices, so e: reaches the usb folder at the
    // prefix root, and writing E:\copia.zip must land there.
    ASSERT_EQ(
        symlink("../usb", QFile::encodeName(prefix.Root() + QStringLiteral("/dosdevices/e:")).constData()),
        0);
    WriteFile("E:\\copia.zip", "z");
    EXPECT_TRUE(QFile::exists(prefix.Root() + QStringLiteral("/usb/copia.zip")));
}

// Each existing segment of a drive path is matched against host names regardless of case, so DADOS
// and usuÁrios find Dados and Usuários, and accented letters are stored as UTF-8 on the host. The
// last name, novo.txt, does not exist and keeps its spelling.
TEST(Paths, NamesAreFoundIgnoringCaseAndAccentsMapToUtf8) {
    TempPrefix prefix;
    QDir().mkpath(prefix.Host("Dados/Usuários/MARIA"));
    EXPECT_EQ(HostQPath("c:\\DADOS\\usuÁrios\\maria\\novo.txt"_w),
              prefix.Host("Dados/Usuários/MARIA/novo.txt"));
    // The new file goes into the existing Dados folder despite the lower-case dados, while its own
    // new name keeps the spelling it was given.
    WriteFile("C:\\dados\\relatório.txt"_w, "x");
    EXPECT_TRUE(QFile::exists(prefix.Host("Dados/relatório.txt")));
}

// /etc lies outside the prefix's c:, so it comes back on Z:. A path that does not exist yet is
// still mapped.
TEST(Paths, HostPathsMapBackThroughTheLongestDrive) {
    TempPrefix prefix;
    QDir().mkpath(prefix.Host("Dados/Sub"));
    EXPECT_EQ(WinPathFromHost(prefix.Host("Dados/Sub")), "C:\\Dados\\Sub");
    EXPECT_EQ(WinPathFromHost(QStringLiteral("/etc")), "Z:\\etc");
    EXPECT_EQ(WinPathFromHost(prefix.Host("Dados/não-existe.txt")), "C:\\Dados\\não-existe.txt"_w);
}

// The links nest: e: points inside c:, f: reaches midia/usb through the atalho link, and g: points
// at a folder that does not exist. A host path comes back on the drive whose resolved target is
// its longest prefix, so Dados/Contas/2005/a.xls becomes E:\2005\a.xls rather than
// C:\Dados\Contas\2005\a.xls.
TEST(Paths, HostPathsChooseTheDriveWithTheLongestTarget) {
    TempPrefix prefix;
    const QString dos = prefix.Root() + QStringLiteral("/dosdevices/");
    // Reports the link path when symlink returns nonzero, since every later case depends on these
    // links.
    auto link = [&](const char* target, const QString& at) {
        ASSERT_EQ(symlink(target, QFile::encodeName(at).constData()), 0) << at.toStdString();
    };
    QDir().mkpath(prefix.Host("Dados/Contas/2005"));
    QDir().mkpath(prefix.Root() + QStringLiteral("/midia/usb"));
    // e: lies inside c:, so its paths must come back on E:; f: reaches its folder through a second link.
    link("../drive_c/Dados/Contas", dos + QStringLiteral("e:"));
    link("midia/usb", prefix.Root() + QStringLiteral("/atalho"));
    link("../atalho", dos + QStringLiteral("f:"));
    link("../nada", dos + QStringLiteral("g:"));
    const QString home = QDir::homePath();
    struct Case {
        QString host;
        std::string win;
    } cases[] = {
        {prefix.Host("Dados/Contas/2005/a.xls"), "E:\\2005\\a.xls"},
        {prefix.Host("Dados/Contas"), "E:\\"},
        {prefix.Host("Dados"), "C:\\Dados"},
        {prefix.DriveC(), "C:\\"},
        {prefix.Root() + QStringLiteral("/midia/usb/x.txt"), "F:\\x.txt"},
        {prefix.Root() + QStringLiteral("/atalho/novo"), "F:\\novo"},
        {dos + QStringLiteral("e:/2005"), "E:\\2005"},
        {QStringLiteral("/"), "Z:\\"},
    };
    // Paths reached through a link, such as atalho/novo or dosdevices/e:/2005, come back on the
    // same drive as the folder they lead to, so the lookup goes by resolved folders, not by the
    // text of the path.
    for (const Case& c : cases)
        EXPECT_EQ(WinPathFromHost(c.host), c.win) << c.host.toStdString();
    // The home folder is expected on Z: in canonical form with slashes turned into backslashes, so
    // a home reached through a link is given by its real path.
    std::string expectedHome = "Z:" + FromQString(QFileInfo(home).canonicalFilePath());
    std::replace(expectedHome.begin(), expectedHome.end(), '/', '\\');
    EXPECT_EQ(WinPathFromHost(home), expectedHome);

    // DriveLinks is expected to list only links whose targets exist, in letter order.
    std::vector<std::string> drives;
    for (const DriveLink& d : DriveLinks())
        drives.push_back(d.Drive);
    EXPECT_EQ(drives, (std::vector<std::string>{"C:", "E:", "F:", "Z:"})); // g: leads nowhere

    // With z: removed a path outside every drive still comes back in Windows form, on Z:.
    ASSERT_EQ(unlink(QFile::encodeName(dos + QStringLiteral("z:")).constData()), 0);
    EXPECT_EQ(WinPathFromHost(QStringLiteral("/etc/hostname")), "Z:\\etc\\hostname");
}

TEST(Paths, Parts) {
    EXPECT_EQ(ExtractFilePath("C:\\a\\b.txt"), "C:\\a\\");
    EXPECT_EQ(ExtractFileName("C:\\a\\b.txt"), "b.txt");
    EXPECT_EQ(ExtractFileExt("C:\\a.d\\b"), "");
    EXPECT_EQ(ExtractFileDir("C:\\b.txt"), "C:\\");
    EXPECT_EQ(ChangeFileExt("C:\\a\\b.tar.gz", ".zip"), "C:\\a\\b.tar.zip");
    EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\a"), "C:\\a\\");
}

// An entry that is hidden (dot name), a system entry (FIFO or dangling link) or a directory is
// listed only when the request includes every one of those flags it carries. So faArchive and
// faReadOnly give the same two files, and faDirectory adds sub but not .hiddendir. faHidden adds
// .hidden.txt, and only faAnyFile brings in fifo and broken.
TEST(FindFiles, AppliesTheAttributeRule) {
    TempPrefix prefix;
    WriteFile("C:\\t\\plain.txt", "1");
    WriteFile("C:\\t\\.hidden.txt", "1");
    WriteFile("C:\\t\\readonly.txt", "1");
    // Owner-read-only permission is what the later loop expects to see as faReadOnly; that check
    // is skipped when running as root.
    QFile::setPermissions(prefix.Host("t/readonly.txt"), QFile::ReadOwner);
    QDir().mkpath(prefix.Host("t/sub"));
    QDir().mkpath(prefix.Host("t/.hiddendir"));
    ASSERT_EQ(mkfifo(QFile::encodeName(prefix.Host("t/fifo")).constData(), 0600), 0);
    ASSERT_EQ(symlink("missing", QFile::encodeName(prefix.Host("t/broken")).constData()), 0);

    using V = std::vector<std::string>;
    EXPECT_EQ(Names(FindFiles("C:\\t\\*.*", faArchive)), (V{"plain.txt", "readonly.txt"}));
    EXPECT_EQ(Names(FindFiles("C:\\t\\*.*", faReadOnly)), (V{"plain.txt", "readonly.txt"}));
    EXPECT_EQ(Names(FindFiles("C:\\t\\*", faDirectory)), (V{".", "..", "plain.txt", "readonly.txt", "sub"}));
    EXPECT_EQ(Names(FindFiles("C:\\t\\*", faAnyFile)), (V{".", "..", ".hidden.txt", ".hiddendir", "broken",
                                                          "fifo", "plain.txt", "readonly.txt", "sub"}));
    EXPECT_EQ(Names(FindFiles("C:\\t\\*", faHidden)), (V{".hidden.txt", "plain.txt", "readonly.txt"}));

    // A FIFO or dangling link carries faSysFile and a folder carries only faDirectory. A writable
    // regular file carries only faArchive, its byte size, and a write time beyond
    // FileTimeFromUnix(1500000000, 0), which puts LastWriteTime on the file-time scale.
    for (const TSearchRec& r : FindFiles("C:\\t\\*", faAnyFile)) {
        if (r.Name == "fifo" || r.Name == "broken") {
            EXPECT_TRUE(r.Attr & faSysFile) << r.Name;
        }
        if (r.Name == "sub") {
            EXPECT_EQ(r.Attr, faDirectory);
        }
        if (r.Name == "plain.txt") {
            EXPECT_EQ(r.Attr, faArchive);
            EXPECT_EQ(r.Size, 1);
            EXPECT_GT(r.LastWriteTime, FileTimeFromUnix(1500000000, 0));
        }
        if (r.Name == "readonly.txt" && geteuid() != 0) {
            EXPECT_TRUE(r.Attr & faReadOnly);
        }
    }
}

// The light listing of walks over many files picks exactly what the full one picks, with the same kind bits,
// through links too.
TEST(FindFiles, NamesOnlyListingPicksTheSameEntries) {
    TempPrefix prefix;
    WriteFile("C:\\t\\plain.txt", "1");
    WriteFile("C:\\t\\.hidden.txt", "1");
    QDir().mkpath(prefix.Host("t/sub"));
    QDir().mkpath(prefix.Host("t/.hiddendir"));
    ASSERT_EQ(mkfifo(QFile::encodeName(prefix.Host("t/fifo")).constData(), 0600), 0);
    // One dangling link, one to a file and one to a folder, so both listings must classify a link
    // by what it points at.
    for (const auto& [target, name] :
         {std::pair{"missing", "broken"}, {"plain.txt", "tofile"}, {"sub", "todir"}})
        ASSERT_EQ(symlink(target, QFile::encodeName(prefix.Host(std::string("t/") + name)).constData()), 0);
    // Drops . and .. and keeps only the hidden, system and directory bits, so the two listings are
    // compared on which names they pick and of what kind, not on other fields.
    auto kinds = [](const std::vector<TSearchRec>& found) {
        std::vector<std::pair<std::string, std::uint32_t>> out;
        for (const TSearchRec& r : found)
            if (r.Name != "." && r.Name != "..")
                out.emplace_back(r.Name, r.Attr & (faHidden | faSysFile | faDirectory));
        std::sort(out.begin(), out.end());
        return out;
    };
    // Every pairing of five attribute sets with three masks is compared, and SCOPED_TRACE names
    // the pairing in any failure.
    for (const std::uint32_t attrs : {faArchive | faReadOnly, faDirectory, faHidden, faAnyFile, faSysFile}) {
        for (const char* mask : {"C:\\t\\*", "C:\\t\\*.txt", "C:\\t\\to*"}) {
            SCOPED_TRACE(std::string(mask) + " " + std::to_string(attrs));
            EXPECT_EQ(kinds(FindNames(mask, attrs)), kinds(FindFiles(mask, attrs)));
        }
    }
    // Eight names: plain.txt, .hidden.txt, sub, .hiddendir, fifo and the three links. A folder
    // that does not exist gives an empty list rather than an error.
    EXPECT_EQ(kinds(FindNames("C:\\t\\*", faAnyFile)).size(), 8u);
    EXPECT_TRUE(FindNames("C:\\naoexiste\\*", faAnyFile).empty());
}

// *.VKS matches A.VKS and b.vks but not d.VKSX, so matching ignores case and the extension must
// end there. *.* also matches semext, which has no dot, while *. matches only such names. ? stands
// for exactly one character, and the folder name M finds m.
TEST(FindFiles, MasksFollowWindowsRules) {
    TempPrefix prefix;
    for (const char* n : {"A.VKS", "b.vks", "c.txt", "semext", "d.VKSX"})
        WriteFile(std::string("C:\\m\\") + n, "");
    using V = std::vector<std::string>;
    EXPECT_EQ(Names(FindFiles("C:\\m\\*.VKS", faArchive)), (V{"A.VKS", "b.vks"}));
    EXPECT_EQ(Names(FindFiles("C:\\M\\*.*", faArchive)), (V{"A.VKS", "b.vks", "c.txt", "d.VKSX", "semext"}));
    EXPECT_EQ(Names(FindFiles("C:\\m\\*.", faArchive)), (V{"semext"}));
    EXPECT_EQ(Names(FindFiles("C:\\m\\?.vks", faArchive)), (V{"A.VKS", "b.vks"}));
    EXPECT_EQ(Names(FindFiles("C:\\m\\B.VKS", faArchive)), (V{"b.vks"}));
    // A mask ending in a backslash names no file and gives nothing, as does a missing folder.
    EXPECT_TRUE(FindFiles("C:\\m\\", faAnyFile).empty());
    EXPECT_TRUE(FindFiles("C:\\nada\\*.*", faAnyFile).empty());
    EXPECT_TRUE(Names(FindFiles("C:\\*", faDirectory)) == (V{"m"})); // no "." at a drive root
}

// In MatchesMask a * may cross backslashes, so c:\docs\*.tmp matches a file two folders deeper,
// but the mask must reach the end of the name, so x.tmpl fails. [a-c] and [!x] are sets, and a
// lone [ with no closing bracket matches itself.
TEST(Masks, FullPathMasksLetStarCrossFolders) {
    EXPECT_TRUE(MatchesMask("C:\\Docs\\a\\b\\x.TMP", "c:\\docs\\*.tmp"));
    EXPECT_FALSE(MatchesMask("C:\\Docs\\x.tmpl", "C:\\Docs\\*.tmp"));
    EXPECT_TRUE(MatchesMask("ab", "a?"));
    EXPECT_FALSE(MatchesMask("a", "a?"));
    EXPECT_TRUE(MatchesMask("b1", "[a-c][!x]"));
    EXPECT_FALSE(MatchesMask("bx", "[a-c][!x]"));
    EXPECT_TRUE(MatchesMask("ação"_w, "AÇÃO"_w));
    EXPECT_TRUE(MatchesMask("[", "["));
}

// RenameFile fails when the target exists and leaves both files unchanged. The source is found
// regardless of case (NOVO.zip), and a missing source leaves LastOSError giving the not-found
// message in Portuguese.
TEST(FileOps, RenameNeverOverwrites) {
    TempPrefix prefix;
    WriteFile("C:\\r\\novo.zip", "new");
    WriteFile("C:\\r\\velho.zip", "old");
    EXPECT_FALSE(RenameFile("C:\\r\\novo.zip", "C:\\r\\velho.zip"));
    EXPECT_EQ(testsupport::ReadFile("C:\\r\\velho.zip"), "old");
    EXPECT_EQ(testsupport::ReadFile("C:\\r\\novo.zip"), "new");
    EXPECT_TRUE(RenameFile("C:\\r\\NOVO.zip", "C:\\r\\final.zip"));
    EXPECT_EQ(testsupport::ReadFile("C:\\r\\final.zip"), "new");
    EXPECT_FALSE(RenameFile("C:\\r\\nada.zip", "C:\\r\\x.zip"));
    EXPECT_EQ(SysErrorMessage(LastOSError()),
              "O sistema não pode encontrar o arquivo ou a pasta especificada"_w);
}

// CreateDir fails on a folder that already exists. A folder is not a file to FileExists or
// DeleteFile, and RemoveDir fails while the folder still holds f.txt. FileGetAttr gives faArchive
// for a plain file and -1 once the path is gone.
TEST(FileOps, CreateDeleteAndTimes) {
    TempPrefix prefix;
    EXPECT_TRUE(CreateDir("C:\\novo"));
    EXPECT_FALSE(CreateDir("C:\\novo"));
    EXPECT_TRUE(DirectoryExists("C:\\NOVO"));
    EXPECT_FALSE(FileExists("C:\\novo"));
    WriteFile("C:\\novo\\f.txt", "abc");
    EXPECT_EQ(FileSizeOf("C:\\novo\\f.txt"), 3);
    EXPECT_EQ(FileGetAttr("C:\\novo\\f.txt"), static_cast<std::int32_t>(faArchive));
    EXPECT_FALSE(RemoveDir("C:\\novo"));
    EXPECT_FALSE(DeleteFile("C:\\novo"));
    FileTime created = 0, written = 0;
    ASSERT_TRUE(GetFileTimes("C:\\novo\\f.txt", created, written));
    // created may exceed written by at most 10000000 file-time units.
    EXPECT_LE(created, written + 10000000);
    EXPECT_TRUE(DeleteFile("C:\\novo\\f.txt"));
    EXPECT_TRUE(RemoveDir("C:\\novo"));
    EXPECT_EQ(FileGetAttr("C:\\novo"), -1);
    // Converting back drops the fraction: 999999999 nanoseconds past 1700000000 still gives
    // 1700000000, so seconds are truncated, not rounded.
    EXPECT_EQ(UnixSecondsFromFileTime(FileTimeFromUnix(1700000000, 999999999)), 1700000000);
    // Pins the fixed file-time value of the Unix epoch, and with it the offset between the two
    // scales.
    EXPECT_EQ(FileTimeFromUnix(0, 0), 116444736000000000LL);
}

// Without XDG_RUNTIME_DIR a copy finds the folder the desktop's copy uses, or a private one of its own.
TEST(RuntimeFolder, FallsBackToTheSystemFolderOfTheUserThenAPrivateOne) {
    // The value and whether the variable was set are saved apart, since an empty value and an
    // unset variable are different states to restore.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const bool had = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    QTemporaryDir sys;
    qputenv("XDG_RUNTIME_DIR", "/algum/lugar");
    // A set XDG_RUNTIME_DIR is returned as given, whatever the system folder passed in.
    EXPECT_EQ(UserRuntimeFolder(sys.path()), QStringLiteral("/algum/lugar"));
    qunsetenv("XDG_RUNTIME_DIR");
    // When the variable is unset, the function looks in the given system folder for a folder named
    // by the user's numeric id, and takes it while only the owner can use it.
    const QString mine = sys.path() + QChar(u'/') + QString::number(getuid());
    ASSERT_TRUE(QDir().mkpath(mine));
    QFile::setPermissions(mine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(UserRuntimeFolder(sys.path()), mine);
    // Open to others: not private, so not taken.
    QFile::setPermissions(mine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                    QFile::ExeOther);
    // Once others can read and enter that folder, the function falls back to salvora-<uid> under
    // the temp folder, which must have no group or other permissions.
    const QString own = UserRuntimeFolder(sys.path());
    EXPECT_EQ(own, QDir::tempPath() + QStringLiteral("/salvora-") + QString::number(getuid()));
    EXPECT_EQ(QFileInfo(own).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther |
                                              QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup),
              QFile::Permissions());
    // A system folder that does not exist leads to the same private fallback.
    EXPECT_EQ(UserRuntimeFolder(QStringLiteral("/nao/existe")), own);
    // The variable is restored only if it was set before; otherwise it stays unset, as qunsetenv
    // left it.
    if (had) qputenv("XDG_RUNTIME_DIR", saved);
}
