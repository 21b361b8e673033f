/*
 * Tests for the file, folder, registry and process helpers, run against a per-test temporary tree
 * that `TempPrefix` maps Windows-style paths such as `C:\...` onto, with `prefix.Host()` and
 * `prefix.Root()` giving the real host paths. Each fixture run first calls
 * `TFuncIni::ConfigAmbiente()` and then builds its files with `WriteFile` and `MakeDirs`. It then
 * checks the helpers' results against what is on disk or in the emulated registry. Registry tests
 * delete the keys they wrote so later tests see no share or Paradox keys.
 */
#include "FuncInicial/FuncInicial.h"
#include "Functions/Functions.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/System.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using namespace plat;
using testsupport::MakeDirs;
using testsupport::TempPrefix;
using testsupport::WriteFile;
using V = std::vector<std::string>;

namespace {
// Takes ownership of the list the helper returns, so it is freed even when an expectation fails,
// and hands back its strings.
V Take(TStringList* list) {
    std::unique_ptr<TStringList> owned(list);
    return owned->ToVector();
}
// Used where the helper's order depends on the file system's find order, so comparisons do not
// rely on it.
V Sorted(V v) {
    std::sort(v.begin(), v.end());
    return v;
}
} // namespace

class FileHelpers : public ::testing::Test {
protected:
    // Runs before every test so the helpers see the environment settings they expect.
    void SetUp() override { TFuncIni::ConfigAmbiente(); }
    // Member so that each test gets a fresh temporary tree.
    TempPrefix prefix;
};

TEST_F(FileHelpers, ListsSortedAscendingOrDescending) {
    WriteFile("C:\\Ag\\b.VKS", "");
    WriteFile("C:\\Ag\\A.VKS", "");
    WriteFile("C:\\Ag\\c.txt", "");
    MakeDirs("C:\\Ag\\pasta.VKS");
    // "A" sorts ascending by name ignoring case: A.VKS before b.VKS; the folder pasta.VKS and
    // c.txt are left out with the file attribute set.
    EXPECT_EQ(Take(fFilesListSorted("C:\\Ag\\*.VKS", true, faArchive, "A")),
              (V{"C:\\Ag\\A.VKS", "C:\\Ag\\b.VKS"}));
    EXPECT_EQ(Take(fFilesListSorted("C:\\Ag\\*.VKS", true, faArchive, "D")),
              (V{"C:\\Ag\\b.VKS", "C:\\Ag\\A.VKS"}));
    // Only an upper-case "D" reverses; "d" falls back to ascending.
    EXPECT_EQ(Take(fFilesListSorted("C:\\Ag\\*.VKS", true, faArchive, "d")),
              (V{"C:\\Ag\\A.VKS", "C:\\Ag\\b.VKS"}));
    // With sorting off, the order argument has no effect and the names come in the order FindFiles
    // yields them.
    V unsorted = Take(fFilesListSorted("C:\\Ag\\*.VKS", false, faArchive, "D"));
    V inFindOrder;
    for (const TSearchRec& r : FindFiles("C:\\Ag\\*.VKS", faArchive))
        inFindOrder.push_back("C:\\Ag\\" + r.Name);
    EXPECT_EQ(unsorted, inFindOrder); // never reversed
    // The folder part is kept as the caller wrote it; the names as the file system has them.
    EXPECT_EQ(Take(fFilesListSorted("c:\\ag\\A.vks", true, faArchive, "A")), V{"c:\\ag\\A.VKS"});
    // Any set other than exactly 16 is not filtered: 48 also gives files, 63 the dot entries.
    EXPECT_EQ(Take(fFilesListSorted("C:\\Ag\\*.VKS", true, faDirectory | faArchive, "A")),
              (V{"C:\\Ag\\A.VKS", "C:\\Ag\\b.VKS", "C:\\Ag\\pasta.VKS"}));
    // Four entries in C:\Ag plus "." and ".." make 6.
    EXPECT_EQ(Take(fFilesListSorted("C:\\Ag\\*", true, faAnyFile, "A")).size(), 6u);
}

TEST_F(FileHelpers, ListsFoldersWithSet16) {
    MakeDirs("C:\\Adm\\ADM-01");
    MakeDirs("C:\\Adm\\VINCULOSGERAIS");
    MakeDirs("C:\\Adm\\.oculta");
    MakeDirs("C:\\Adm\\SoLeitura");
    WriteFile("C:\\Adm\\arquivo.txt", "");
    // Makes SoLeitura read-only to show that write access does not affect the listing.
    QFile::setPermissions(prefix.Host("Adm/SoLeitura"), QFile::ReadOwner | QFile::ExeOwner);
    // Only folders come back, and the hidden ".oculta" and the file arquivo.txt are skipped.
    EXPECT_EQ(Take(fFilesListSorted("C:\\Adm\\*.*", true, faDirectory, "A")),
              (V{"C:\\Adm\\ADM-01", "C:\\Adm\\SoLeitura", "C:\\Adm\\VINCULOSGERAIS"}));
    // Write permission is given back so the folder is not left read-only in the tree.
    QFile::setPermissions(prefix.Host("Adm/SoLeitura"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The current folder here is not C:\Ag, so nothing matches.
    EXPECT_EQ(Take(fFilesListSorted("*.VKS", true, faArchive, "A")), V{}); // relative: the current folder
}

TEST_F(FileHelpers, MaskWithoutFolderGivesBareNames) {
    WriteFile("C:\\Rel\\x.VKS", "");
    // The mask carries no folder, so the listing is taken from this current folder.
    ASSERT_TRUE(QDir::setCurrent(prefix.Host("Rel")));
    EXPECT_EQ(Take(fFilesListSorted("*.VKS", true, faArchive, "A")), V{"x.VKS"});
    // Moves the current folder out of the prefix so later tests do not list from it.
    QDir::setCurrent(QDir::tempPath());
}

TEST_F(FileHelpers, FilesListKeepsElementZeroFree) {
    MakeDirs("C:\\Vazio");
    // The array always starts at bound 0, and that slot holds no name; an empty match gives bounds
    // 0..0.
    Variant none = fFilesList("C:\\Vazio\\*.VKS");
    EXPECT_EQ(none.LowBound(), 0);
    EXPECT_EQ(none.HighBound(), 0);
    WriteFile("C:\\Vazio\\a.VKS", "");
    MakeDirs("C:\\Vazio\\b.VKS");
    // The folder b.VKS matches the mask but is not counted, so only a.VKS lands at index 1.
    Variant one = fFilesList("C:\\Vazio\\*.VKS");
    ASSERT_EQ(one.HighBound(), 1);
    EXPECT_EQ(one[1].ToString(), "C:\\Vazio\\a.VKS");
}

TEST_F(FileHelpers, FolderExistsIgnoresCaseButNotTheShape) {
    MakeDirs("C:\\Dados");
    MakeDirs("C:\\.oculta");
    WriteFile("C:\\arquivo", "");
    // The lookup ignores case in the name but rejects a trailing "\", a bare root, wildcards,
    // hidden dot folders, files and an empty path.
    EXPECT_TRUE(fFolderExists("c:\\dados"));
    EXPECT_TRUE(fFolderExists("C:\\DADOS"));
    EXPECT_FALSE(fFolderExists("C:\\Dados\\"));
    EXPECT_FALSE(fFolderExists("C:\\"));
    EXPECT_FALSE(fFolderExists("C:\\Da*"));
    EXPECT_FALSE(fFolderExists("C:\\.oculta"));
    EXPECT_FALSE(fFolderExists("C:\\arquivo"));
    EXPECT_FALSE(fFolderExists("C:\\nada"));
    EXPECT_FALSE(fFolderExists(""));
}

TEST_F(FileHelpers, NewFolderCreatesEveryLevel) {
    MakeDirs("C:\\x");
    // All three missing levels are made in one call.
    NewFolder("C:\\x\\y\\z");
    EXPECT_TRUE(QFileInfo(prefix.Host("x/y/z")).isDir());
    NewFolder("C:\\x\\y\\z");      // everything there: nothing changes, nothing fails
    NewFolder("c:\\X\\Y\\novo\\"); // existing levels are found ignoring case; a final "\" is harmless
    EXPECT_TRUE(QFileInfo(prefix.Host("x/y/novo")).isDir());
    // A folder name with a non-ASCII letter is created under the same spelling on the host.
    NewFolder("C:\\Dados\\Usuários\\MARIA"_w);
    EXPECT_TRUE(QFileInfo(prefix.Host("Dados/Usuários/MARIA")).isDir());
    NewFolder("C:\\a\\\\b"); // a doubled backslash still ends
    EXPECT_TRUE(QFileInfo(prefix.Host("a/b")).isDir());
    // Without a drive letter, the call returns without creating anything in the current folder.
    NewFolder("relativa\\pasta"); // no drive: nothing is created
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("relativa")));
    // Makes the UNC share's host folder so that the share already exists before NewFolder runs.
    QDir().mkpath(prefix.Root() + QStringLiteral("/dosdevices/unc/srv/share"));
    // Only the levels below the share are created, here dir and dir\sub.
    NewFolder("\\\\srv\\share\\dir\\sub");
    EXPECT_TRUE(QFileInfo(prefix.Root() + QStringLiteral("/dosdevices/unc/srv/share/dir/sub")).isDir());
    // A server name with no share has no level to create; the test only needs the call to return.
    NewFolder("\\\\srv");
}

TEST_F(FileHelpers, FullFileNamesListExpandsIncludesAndExcludes) {
    for (const char* f : {"C:\\t\\a.txt", "C:\\t\\b.tmp", "C:\\t\\s1\\c.txt", "C:\\t\\s1\\d.TMP",
                          "C:\\t\\s1\\s2\\e.tmp", "C:\\t\\s1\\s2\\f.doc", "C:\\t\\.oculta\\g.txt"})
        WriteFile(f, "x");
    // Items are split on ";", and a leading "-" marks an exclusion. The walk goes down into
    // subfolders. Excluded names match without regard to case (d.TMP goes), and the hidden
    // .oculta\g.txt is never listed.
    EXPECT_EQ(Sorted(Take(fFullFileNamesList("C:\\t\\*.*;-C:\\t\\*.tmp", faArchive))),
              (V{"C:\\t\\a.txt", "C:\\t\\s1\\c.txt", "C:\\t\\s1\\s2\\f.doc"}));
    // An excluded folder covers everything below it.
    EXPECT_EQ(Sorted(Take(fFullFileNamesList("C:\\t\\*.*;-C:\\t\\s1\\*", faArchive))),
              (V{"C:\\t\\a.txt", "C:\\t\\b.tmp"}));
    // Two masks that take the same file list it twice; empty items are skipped.
    EXPECT_EQ(Sorted(Take(fFullFileNamesList("C:\\t\\*.txt;;C:\\t\\a.*;", faArchive))),
              (V{"C:\\t\\a.txt", "C:\\t\\a.txt", "C:\\t\\s1\\c.txt"}));
    // A mask in a folder that does not exist gives an empty list, not an error.
    EXPECT_EQ(Take(fFullFileNamesList("C:\\nada\\*.*", faArchive)), V{});
}

TEST_F(FileHelpers, FullFileNamesListSurvivesALinkLoop) {
    WriteFile("C:\\loop\\a.txt", "x");
    // "volta" points back to the prefix root, which holds loop again; a walk that followed it
    // forever would never return.
    ASSERT_EQ(symlink("..", QFile::encodeName(prefix.Host("loop/volta")).constData()), 0);
    WriteFile("C:\\real\\b.txt", "y");
    // "atalho" points at a sibling folder; its file must show up under the link's path.
    ASSERT_EQ(symlink("../real", QFile::encodeName(prefix.Host("loop/atalho")).constData()), 0);
    V found = Take(fFullFileNamesList("C:\\loop\\*.txt", faArchive));
    // The link up the tree is walked once, not for ever; the linked folder is listed under its link's name.
    EXPECT_NE(std::find(found.begin(), found.end(), "C:\\loop\\a.txt"), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), "C:\\loop\\atalho\\b.txt"), found.end());
    // Bounds the result so that repeated visits through "volta" would fail the test.
    EXPECT_LE(found.size(), 5u);
}

TEST_F(FileHelpers, DeletesRemovesAndRecycles) {
    WriteFile("C:\\d\\a.tmp", "x");
    WriteFile("C:\\d\\s\\b.tmp", "x");
    WriteFile("C:\\d\\keep.txt", "x");
    MakeDirs("C:\\d\\vazia\\vazia2");
    // The true flag makes deletion go down into subfolders, so d\s\b.tmp goes too; keep.txt does
    // not match and stays.
    fDelFiles("C:\\d\\*.tmp", true);
    EXPECT_FALSE(QFile::exists(prefix.Host("d/a.tmp")));
    EXPECT_FALSE(QFile::exists(prefix.Host("d/s/b.tmp")));
    EXPECT_TRUE(QFile::exists(prefix.Host("d/keep.txt")));
    // Removes each folder that is empty when its turn comes; folders that still hold something are
    // kept.
    fRemoveDir("C:\\d\\*");
    EXPECT_FALSE(QFileInfo::exists(prefix.Host("d/s")));    // empty at its turn
    EXPECT_TRUE(QFileInfo::exists(prefix.Host("d/vazia"))); // held an empty folder at its turn
    EXPECT_FALSE(QFileInfo::exists(prefix.Host("d/vazia/vazia2")));

    // The dot entries are refused rather than recycling the folder or its parent.
    EXPECT_FALSE(fDelFileRecicle("C:\\d\\."));
    EXPECT_FALSE(fDelFileRecicle("C:\\d\\.."));
    EXPECT_TRUE(QFile::exists(prefix.Host("d/keep.txt")));
    EXPECT_TRUE(fDelFileRecicle("C:\\d\\keep.txt"));
    EXPECT_FALSE(QFile::exists(prefix.Host("d/keep.txt")));
    // The file is moved into the trash folder under XDG_DATA_HOME, not just unlinked.
    EXPECT_FALSE(QDir(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files"))
                     .entryList(QDir::Files)
                     .filter(QStringLiteral("keep"))
                     .isEmpty());
    // A missing file reports false.
    EXPECT_FALSE(fDelFileRecicle("C:\\d\\nada.txt"));
}

TEST_F(FileHelpers, FileTimesReadThroughTheDateSettings) {
    // 2024-03-01 12:00:00 UTC; the result is in local time, whole seconds.
    const FileTime ft = FileTimeFromUnix(1709294400, 999 * 1000000);
    const QDateTime local = QDateTime::fromSecsSinceEpoch(1709294400);
    // The expected value is built from the local clock reading of the same instant, so the test
    // holds in any time zone.
    EXPECT_EQ(fFileTimeToDateTime(ft),
              EncodeDate(local.date().year(), local.date().month(), local.date().day()) +
                  EncodeTime(local.time().hour(), local.time().minute(), 0, 0));
    WriteFile("C:\\tempo\\f.txt", "x");
    const TDateTime created = fFileDateTime("C:\\tempo\\f.txt");
    // TDateTime counts days, so 60.0 / 86400 is one minute of tolerance.
    EXPECT_NEAR(created, SystemClockNow(), 60.0 / 86400);
    // A missing file yields 0 rather than raising.
    EXPECT_EQ(fFileDateTime("C:\\tempo\\nada.txt"), 0);
    // A wildcard is accepted here; the matching file's time comes back.
    TSystemTime st = fFileSystemTime("C:\\tempo\\*.txt");
    EXPECT_GE(st.wYear, 2024);
    // No match leaves the system time zeroed, so wYear reads 0.
    EXPECT_EQ(fFileSystemTime("C:\\tempo\\nada").wYear, 0);
}

TEST_F(FileHelpers, ListaModelosFillsACombo) {
    WriteFile("C:\\Mod\\Zeta.rtf", "");
    WriteFile("C:\\Mod\\alfa.v1.rtf", "");
    WriteFile("C:\\Mod\\semponto", "");
    QComboBox combo;
    // The old item must be gone after the call, showing the combo is cleared first.
    combo.addItem(QStringLiteral("velho"));
    fListaModelos(&combo, "C:\\Mod\\*.rtf");
    // The file without ".rtf" does not match. The extension is cut at the last dot, so
    // "alfa.v1.rtf" shows as "alfa.v1". Sorting ignores case, so "alfa.v1" comes before "Zeta".
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("alfa.v1"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Zeta"));
    EXPECT_EQ(combo.currentIndex(), 0);
    fListaModelos(&combo, "C:\\Mod\\semponto");
    ASSERT_EQ(combo.count(), 1);
    // A name with no dot shows as empty text.
    EXPECT_EQ(combo.itemText(0), QString());
    // No match leaves the combo empty, with the previous entry removed.
    fListaModelos(&combo, "C:\\Mod\\*.nada");
    EXPECT_EQ(combo.count(), 0);
}

TEST_F(FileHelpers, UserAndNetworkNames) {
    std::string user = fUserName();
    // The name comes upper-cased and at most 20 characters long.
    EXPECT_EQ(user, AnsiUpperCase(user));
    EXPECT_LE(user.size(), 20u);
    EXPECT_NE(user, "");

    EXPECT_EQ(fLocalcomputerName("C:\\Dados"), "C:\\Dados"); // no share list in the store
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(
            reg.OpenKey("SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\NETWORK\\LANMAN\\DADOS", true));
        reg.WriteString("Path", "C:\\");
        // The leading "\" opens the path from the root key, not below the key opened just before.
        ASSERT_TRUE(
            reg.OpenKey("\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\NETWORK\\LANMAN\\OUTRA", true));
        reg.WriteString("Path", "D:\\");
    }
    const std::string computer = ComputerName();
    // The local path that equals a share path becomes \\computer\share\.
    EXPECT_EQ(fLocalcomputerName("C:\\"), "\\\\" + computer + "\\DADOS\\");
    EXPECT_EQ(fLocalcomputerName("c:\\"), "c:\\"); // the share path is compared exactly
    // The share's path prefix is swapped for the UNC name and the rest is kept: "C:\" plus
    // "Backup\x.zip".
    EXPECT_EQ(fNetComputerName("C:\\Backup\\x.zip"), "\\\\" + computer + "\\DADOS\\Backup\\x.zip");
    EXPECT_EQ(fNetComputerName("E:\\x.zip"), "E:\\x.zip");
    {
        // A mapped drive P with its remote path, read from the current user's Network key.
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey("Network\\P", true));
        reg.WriteString("RemotePath", "\\\\srv\\dados");
    }
    EXPECT_EQ(fNetComputerName("P:\\x.zip"), "\\\\srv\\dados\\x.zip");
    // Paths already in UNC form pass through.
    EXPECT_EQ(fNetComputerName("\\\\srv\\y"), "\\\\srv\\y");
    // Removes the share keys so that later tests see no share list.
    TRegistry(HKEY_LOCAL_MACHINE).DeleteKey("SOFTWARE\\MICROSOFT");
}

TEST_F(FileHelpers, ParadoxSettingsAreSetOnlyWhereTheKeysExist) {
    const std::string base = "SOFTWARE\\BORLAND\\DATABASE ENGINE\\SETTINGS\\DRIVERS\\PARADOX";
    // Without the INIT key the helper writes nothing.
    fSetParadoxVersion();
    EXPECT_FALSE(TRegistry(HKEY_LOCAL_MACHINE).KeyExists(base + "\\INIT")); // not created
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(base + "\\INIT", true));
        reg.WriteString("VERSION", "4.0");
    }
    // With INIT present, its VERSION is overwritten with "5.0".
    fSetParadoxVersion();
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly(base + "\\INIT"));
    EXPECT_EQ(reg.ReadString("VERSION"), "5.0");
    // The leading "\" makes this an absolute path, since reg is open at INIT; the sibling key must
    // not have been created.
    EXPECT_FALSE(reg.KeyExists("\\" + base + "\\TABLE CREATE"));
    // Clears the keys so that the next run starts without them.
    TRegistry(HKEY_LOCAL_MACHINE).DeleteKey("SOFTWARE\\BORLAND");
}

TEST_F(FileHelpers, ExecutaStartsAndWaits) {
    MakeDirs("C:\\exec");
    // The last argument makes the call wait, so the file exists as soon as it returns; HostPath
    // turns the C: path into the host path that touch needs.
    fExecuta("Z:\\usr\\bin\\touch", "touch " + HostPath("C:\\exec\\feito"), true);
    EXPECT_TRUE(QFile::exists(prefix.Host("exec/feito")));
    // An empty program or one that does not exist ends the call quietly.
    fExecuta("", "touch x", true);
    fExecuta("C:\\nao\\existe.exe", "", true); // nothing is reported, nothing hangs
}
