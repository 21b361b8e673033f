#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/System.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace plat;
using testsupport::TempPrefix;
using testsupport::WriteFile;

// Section and key names match regardless of case and surrounding blanks, and only the first
// section of a name counts, so Windows comes from the indented [ INTERBASE ]. Values are trimmed
// unless quoted; quotes are dropped and inner blanks kept. An empty value comes back empty, not as
// the default, while a default used for a missing key is trimmed.
TEST(IniFile, ReadsWithTheWindowsRules) {
    TempPrefix prefix;
    WriteFile("C:\\ini\\vxAtlas.ini", "; comentário\r\n"
                                      "[Conexao]\r\nWindows=errado\r\n"
                                      "  [ INTERBASE ]  \r\n"
                                      "Padrao = 1\r\n"
                                      "  windows =  D:\\Dados  \r\n"
                                      "Aspas=\"  com brancos  \"\r\n"
                                      "Vazio=\r\n"
                                      "[Interbase]\r\nWindows=segunda seção ignorada\r\n"_w);
    const char* f = "C:\\ini\\vxAtlas.ini";
    EXPECT_EQ(GetPrivateProfileString("Interbase", "Windows", "c:\\vxAtlas", f), "D:\\Dados");
    EXPECT_EQ(GetPrivateProfileString("interbase", "ASPAS", "", f), "  com brancos  ");
    EXPECT_EQ(GetPrivateProfileString("Interbase", "Vazio", "padrão"_w, f), "");
    EXPECT_EQ(GetPrivateProfileString("Interbase", "Falta", "padrão  "_w, f), "padrão"_w);
    EXPECT_EQ(GetPrivateProfileString("Outra", "Windows", "d", f), "d");
    EXPECT_EQ(GetPrivateProfileString("Interbase", "Windows", "c:\\vxAtlas", "C:\\nao\\existe.ini"),
              "c:\\vxAtlas");
    // A value that is not a number, such as the path in Windows, gives the default.
    EXPECT_EQ(GetPrivateProfileInt("Interbase", "Padrao", 9, f), 1);
    EXPECT_EQ(GetPrivateProfileInt("Interbase", "Windows", 9, f), 9);
}

// A new file gets each section on its first write. Later writes find section and key regardless of
// case, replace the value in place, keep the spelling first written, and add new keys to the end
// of their own section rather than the end of the file.
TEST(IniFile, WritesIntoTheRightSection) {
    TempPrefix prefix;
    const char* f = "C:\\ini\\novo.ini";
    testsupport::MakeDirs("C:\\ini");
    EXPECT_TRUE(WritePrivateProfileString("Interbase", "Windows", "E:\\Dados", f));
    EXPECT_TRUE(WritePrivateProfileString("Outra", "k", "v", f));
    EXPECT_TRUE(WritePrivateProfileString("interbase", "Padrao", "2", f));
    EXPECT_TRUE(WritePrivateProfileString("INTERBASE", "windows", "F:\\", f));
    EXPECT_EQ(testsupport::ReadFile(f), "[Interbase]\r\nWindows=F:\\\r\nPadrao=2\r\n[Outra]\r\nk=v\r\n");
}

TEST(Registry, KeepsTextAndIntegerValuesIgnoringCase) {
    {
        // The writer goes out of scope before the reads, so the values are read back by a second
        // object.
        TRegistry reg(HKEY_LOCAL_MACHINE);
        // Opening without create fails on a missing key; with create the key is made.
        EXPECT_FALSE(reg.OpenKey("SOFTWARE\\Vexonia\\Teste", false));
        ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Vexonia\\Teste", true));
        reg.WriteString("Path", "C:\\Dados \"x\" ação"_w);
        reg.WriteInteger("Copias", -7);
        // A text value read as an integer throws instead of converting.
        EXPECT_THROW(reg.ReadInteger("Path"), ERegistryException);
    }
    TRegistry reg(HKEY_LOCAL_MACHINE);
    // Key paths match regardless of case and a trailing backslash is ignored. A missing value
    // reads as empty text but throws when read as an integer.
    ASSERT_TRUE(reg.OpenKeyReadOnly("software\\VEXONIA\\teste\\"));
    EXPECT_EQ(reg.ReadString("PATH"), "C:\\Dados \"x\" ação"_w);
    EXPECT_EQ(reg.ReadInteger("copias"), -7);
    EXPECT_EQ(reg.ReadString("nada"), "");
    EXPECT_THROW(reg.ReadInteger("nada"), ERegistryException);
    EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException); // read-only
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\SOFTWARE"));
    EXPECT_EQ(reg.GetKeyNames(), std::vector<std::string>{"Vexonia"});
    EXPECT_FALSE(TRegistry(HKEY_CURRENT_USER).KeyExists("SOFTWARE\\Vexonia")); // roots are apart
    TRegistry writer(HKEY_LOCAL_MACHINE);
    // DeleteKey removes the whole subtree but leaves the parent Software in place.
    EXPECT_TRUE(writer.DeleteKey("SOFTWARE\\Vexonia"));
    EXPECT_FALSE(writer.KeyExists("Software\\Vexonia\\Teste"));
    EXPECT_TRUE(writer.KeyExists("Software"));
}

TEST(Registry, ReadsAStoreEditedByHand) {
    QString file = ToQString(TRegistry::StoreFile(HKEY_CURRENT_USER));
    QFile::remove(file);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Strings in the store escape backslashes, dword values are hexadecimal, and the stray line
    // lixo does not stop the read. Key and value names are looked up regardless of case.
    f.write(
        "REGEDIT4\n\n[Network\\P]\n\"RemotePath\"=\"\\\\\\\\srv\\\\dados\"\n\"N\"=dword:0000000A\nlixo\n");
    f.close();
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKeyReadOnly("Network\\p"));
    EXPECT_EQ(reg.ReadString("remotepath"), "\\\\srv\\dados");
    EXPECT_EQ(reg.ReadInteger("N"), 10);
}

TEST(Registry, KeepsValuesOfOtherKindsAcrossWrites) {
    QString file = ToQString(TRegistry::StoreFile(HKEY_CURRENT_USER));
    QFile::remove(file);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // B is binary data continued onto a second line and E is an expandable string. Writing T must
    // keep both, with B written back joined on one line.
    f.write("REGEDIT4\r\n\r\n[Bin]\r\n\"B\"=hex:01,02,\\\r\n  03\r\n\"E\"=hex(2):25,00\r\n");
    f.close();
    {
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey("Bin", false));
        EXPECT_EQ(reg.GetDataType("b"), TRegDataType::rdBinary);
        EXPECT_EQ(reg.GetDataType("E"), TRegDataType::rdExpandString);
        EXPECT_THROW(reg.ReadString("B"), ERegistryException);
        reg.WriteString("T", "x");
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    EXPECT_TRUE(written.contains("\"B\"=hex:01,02,03\r\n")) << written.constData();
    EXPECT_TRUE(written.contains("\"E\"=hex(2):25,00\r\n")) << written.constData();
}

TEST(Registry, RootKeysByTheirHandles) {
    for (HKEY k :
         {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG}) {
        // back starts on a different root, so the check proves that RootKeyFromHandle sets it;
        // unknown handles, 0 among them, return false.
        HKEY back = k == HKEY_USERS ? HKEY_CLASSES_ROOT : HKEY_USERS;
        EXPECT_TRUE(RootKeyFromHandle(RootKeyHandle(k), back));
        EXPECT_EQ(back, k);
    }
    EXPECT_EQ(RootKeyHandle(HKEY_LOCAL_MACHINE), 0x80000002u);
    HKEY none = HKEY_USERS;
    EXPECT_FALSE(RootKeyFromHandle(0x80000004u, none)); // performance data: no store of its own
    EXPECT_FALSE(RootKeyFromHandle(0, none));
}

TEST(Process, SplitsCommandLinesByTheWindowsRules) {
    using V = std::vector<std::string>;
    // Quotes group blanks, a backslash is literal unless it precedes a quote, and \" gives a
    // quote. Two backslashes before a quote give one backslash and leave the quote to toggle
    // quoting. Blank input gives no arguments, and a pair of quotes gives one empty argument.
    EXPECT_EQ(SplitCommandLine(R"(prog "a b" c\d "e\"f" g\\"h i")"),
              (V{"prog", "a b", "c\\d", "e\"f", "g\\h i"}));
    EXPECT_EQ(SplitCommandLine("  "), V{});
    EXPECT_EQ(SplitCommandLine(R"("")"), V{""});
}

TEST(Process, StartsWithoutAShellAndWaits) {
    TempPrefix prefix;
    // The argument would be expanded by a shell; started directly it reaches the program as written.
    testsupport::MakeDirs("C:\\out");
    // The program path is in drive form, Z: reaching the host root. The argument holds $HOME and ;
    // which a shell would expand or split, so the file must appear with that exact name, and
    // passing true makes the call wait until it is there.
    ASSERT_TRUE(StartProcess("Z:\\usr\\bin\\touch", "touch \"" + HostPath("C:\\out\\$HOME;x") + "\"", true));
    EXPECT_TRUE(QFile::exists(prefix.Host("out/$HOME;x")));
    // A program that does not exist, or an empty path, makes StartProcess return false.
    EXPECT_FALSE(StartProcess("C:\\nao\\existe", "x", true));
    EXPECT_FALSE(StartProcess("", "x", false));
}

TEST(Machine, NamesAreReadFromTheSystem) {
    EXPECT_FALSE(UserLoginName().empty());
    std::string computer = ComputerName();
    EXPECT_FALSE(computer.empty());
    // The computer name must be upper case and carry no domain part after a dot.
    EXPECT_EQ(computer, AnsiUpperCase(computer));
    EXPECT_EQ(computer.find('.'), std::string::npos);
}
