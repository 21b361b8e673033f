// The zip component, checked by readers that are not ours: unzip, 7z and Python's zipfile, and by extracting
// and comparing every byte.
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/zip/ZipCheck.h"
#include "platform/zip/ZipMaster.h"
#include "TestSupport.h"
#include "ZipReaders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace plat;
using testsupport::TempPrefix;
using testsupport::WriteFile;

namespace {

// Progress is reported once per 32 KiB read, so a file of n bytes yields n / 32768 rounded up
// ProgressUpdate events; 70000 bytes, for example, give 3.
constexpr std::size_t kBlockOfProgress = 32768;

// The same seed always gives the same bytes, so the data is incompressible yet identical between
// runs and between the thread counts compared below.
std::string Random(std::size_t n, quint32 seed) {
    std::string s(n, '\0');
    QRandomGenerator g(seed);
    for (char& c : s)
        c = char(g.bounded(256));
    return s;
}

// Repeats one Windows-1252 report line and cuts it to exactly n bytes, which gives highly
// compressible input, unlike Random.
std::string Text(std::size_t n) {
    std::string s;
    while (s.size() < n)
        s += "Linha de relatório com números 12345 e acentuação.\r\n"_w;
    s.resize(n);
    return s;
}

// A missing file reads as a marker instead of as empty, so it cannot compare equal to an empty
// file the test wrote.
QByteArray HostBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Each test gets a fresh TempPrefix, under whose root the Windows-form paths live:
// WriteFile("C:\\d\\b.txt") is the file that prefix.Host("d/b.txt") names.
class Zip : public ::testing::Test {
protected:
    TempPrefix prefix;
    QString Host(std::string_view p) { return HostQPath(p); }
};

} // namespace

// With the flag true the size alone decides, and 0xFFFFFFFF itself already needs Zip64 because ZIP
// reserves that 32-bit value as the Zip64 marker; with the flag false, the worst-case growth of
// deflate is added before the size is compared.
TEST(ZipDecision, Zip64IsDecidedFromTheSizeAndDeflatesWorstCase) {
    EXPECT_FALSE(TZipMaster::NeedsZip64(0, false));
    EXPECT_FALSE(TZipMaster::NeedsZip64(4294967294ull, true));
    EXPECT_TRUE(TZipMaster::NeedsZip64(4294967295ull, true));
    EXPECT_TRUE(TZipMaster::NeedsZip64(4294967296ull, true));
    // Incompressible data just under 4 GiB grows past the 32-bit limit when deflated.
    EXPECT_TRUE(TZipMaster::NeedsZip64(4294000000ull, false));
    EXPECT_FALSE(TZipMaster::NeedsZip64(4200000000ull, false));
}

TEST_F(Zip, WritesWhatTheSpecsSelect) {
    const std::string docs = "C:\\Documentos\\";
    WriteFile(docs + "Relatório.txt"_w, Text(200000));
    WriteFile(docs + "foto.PNG", Random(50000, 1));
    WriteFile(docs + "vazio.txt", "");
    WriteFile(docs + "Sub\\Fundo\\notas.txt", Text(70000));
    WriteFile(docs + "Sub\\lixo.tmp", "x");
    WriteFile(docs + "raiz.tmp", "x");
    WriteFile(docs + "Sub\\Fundo\\cópia.bak"_w, "y");
    // Neither dot-named entry, file or folder, appears in the expected list below, so names
    // beginning with a dot are skipped by the collection.
    WriteFile(docs + ".oculto.txt", "h");
    WriteFile(docs + ".pasta\\dentro.txt", "h");
    WriteFile("C:\\Outros\\avulso.dat", Random(1000, 2));
    testsupport::MakeDirs("C:\\Backup");

    TZipMaster zip;
    // *.* also descends into subfolders, which is how Sub\Fundo\notas.txt gets in.
    zip.FSpecArgs.Add(docs + "*.*");
    zip.FSpecArgs.Add(docs + "Relatório.txt"_w); // the same file twice is stored once
    zip.FSpecArgs.Add("C:\\Outros\\avulso.dat");
    // An empty spec adds nothing and is not reported, because LeftOut stays empty.
    zip.FSpecArgs.Add("");
    zip.FSpecArgsExcl.Add("c:\\documentos\\*.TMP"); // a full-path mask crosses folders
    zip.FSpecArgsExcl.Add("*.bak");                 // a bare mask matches the name anywhere
    zip.ZipFileName = "C:\\Backup\\Diario.ZIP";
    std::vector<std::pair<int, std::string>> events;
    zip.OnProgress = [&](ProgressType kind, const std::string& name, std::int64_t) {
        events.push_back({int(kind), name});
    };
    // The five files are Relatório.txt, foto.PNG, vazio.txt, notas.txt and avulso.dat; the two
    // .tmp files, the .bak file and the dot-named entries are out.
    ASSERT_EQ(zip.Add(), zeOk) << zip.ErrMessage;
    EXPECT_EQ(zip.SuccessCnt, 5);
    EXPECT_TRUE(zip.LeftOut.empty());
    // After a successful Add, the temporary file no longer exists under its own name.
    EXPECT_FALSE(FileExists(zip.TemporaryFile));

    const QString archive = Host("C:\\Backup\\Diario.ZIP");
    const QString python = testsupport::ExpectReadersAgree(archive);
    QStringList names = testsupport::UnzipNames(archive);
    names.sort();
    // Entry names drop the drive and use forward slashes but keep the top folder:
    // C:\Documentos\foto.PNG becomes Documentos/foto.PNG.
    EXPECT_EQ(
        names,
        (QStringList{QStringLiteral("Documentos/Relatório.txt"),
                     QStringLiteral("Documentos/Sub/Fundo/notas.txt"), QStringLiteral("Documentos/foto.PNG"),
                     QStringLiteral("Documentos/vazio.txt"), QStringLiteral("Outros/avulso.dat")}));
    EXPECT_TRUE(python.contains(QStringLiteral("Documentos/foto.PNG\t50000\t"))) << python.toStdString();
    // In each tab-separated line from the Python reader, the fourth field must be 0 (stored) for
    // the .PNG and 8 (deflate) for the rest, and the fifth must be 1 only for the name containing
    // ó.
    for (const QString& line : python.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u'\t');
        ASSERT_EQ(f.size(), 5);
        EXPECT_EQ(f[3], f[0].endsWith(QStringLiteral(".PNG")) ? QStringLiteral("0") : QStringLiteral("8"))
            << line.toStdString();
        EXPECT_EQ(f[4], f[0].contains(QStringLiteral("ó")) ? QStringLiteral("1") : QStringLiteral("0"))
            << line.toStdString();
    }

    const QString out = testsupport::UnzipInto(archive, prefix.Root() + QStringLiteral("/out"));
    for (const char* rel : {"Documentos/Relatório.txt", "Documentos/Sub/Fundo/notas.txt",
                            "Documentos/foto.PNG", "Documentos/vazio.txt", "Outros/avulso.dat"}) {
        const QString name = QString::fromUtf8(rel);
        // Every extracted file must match its source byte for byte, including the empty one.
        EXPECT_EQ(HostBytes(out + u'/' + name), HostBytes(prefix.Host(rel))) << rel;
        // The time comes back exactly through the extended timestamp.
        EXPECT_EQ(QFileInfo(out + u'/' + name).lastModified().toSecsSinceEpoch(),
                  QFileInfo(prefix.Host(rel)).lastModified().toSecsSinceEpoch())
            << rel;
    }

    // Kind 0 names each file, one kind 1 per 32 KiB read, one kind 2 at the end.
    int news = 0, blocks = 0, ends = 0;
    for (auto& [kind, name] : events)
        (kind == 0 ? news : kind == 1 ? blocks : ends)++;
    EXPECT_EQ(news, 5);
    // Each count is the size over 32768 rounded up: 200000 gives 6.1, so 7, 50000 gives 2, 0 gives
    // none, 70000 gives 3 and 1000 gives 1.
    EXPECT_EQ(blocks, 7 + 2 + 0 + 3 + 1); // 200000, 50000, 0, 70000 and 1000 bytes
    EXPECT_EQ(ends, 1);
    // The single end event comes after everything else.
    EXPECT_EQ(events.back().first, 2);
}

TEST_F(Zip, FilesThatVanishOrChangeAreReported) {
    WriteFile("C:\\d\\a.txt", Text(100000));
    WriteFile("C:\\d\\b.txt", Text(1000));
    WriteFile("C:\\d\\c.txt", Text(1000));
    TZipMaster zip;
    for (const char* f : {"C:\\d\\a.txt", "C:\\d\\b.txt", "C:\\d\\c.txt"})
        zip.FSpecArgs.Add(f); // in this order
    zip.ZipFileName = "C:\\d\\saida.zip";
    bool done = false;
    // The done flag makes this run only once, at the moment a.txt starts, so b.txt vanishes before
    // it is reached and a.txt grows while it is being read.
    zip.OnProgress = [&](ProgressType kind, const std::string& name, std::int64_t) {
        if (kind != ProgressType::NewFile || done || name != "C:\\d\\a.txt") return;
        done = true;
        QFile::remove(prefix.Host("d/b.txt")); // gone before its turn
        QFile f(prefix.Host("d/a.txt"));       // grows while being read
        f.open(QIODevice::Append);
        f.write("mais");
    };
    ASSERT_EQ(zip.Add(), zeOk);
    // The two are a.txt, whose growth is recorded in Changed but still counts as a success, and
    // c.txt; b.txt goes to LeftOut.
    EXPECT_EQ(zip.SuccessCnt, 2);
    ASSERT_EQ(zip.LeftOut.size(), 1u);
    EXPECT_EQ(zip.LeftOut[0].FileName, "C:\\d\\b.txt");
    ASSERT_EQ(zip.Changed.size(), 1u);
    EXPECT_EQ(zip.Changed[0].FileName, "C:\\d\\a.txt");
    testsupport::ExpectReadersAgree(prefix.Host("d/saida.zip"));
    // The changed file is kept as it was when opened.
    EXPECT_TRUE(testsupport::PythonTest(prefix.Host("d/saida.zip"))
                    .output.contains(QStringLiteral("d/a.txt\t100000\t")));
}

TEST_F(Zip, FailuresLeaveNoArchiveAndTouchNoOldOne) {
    // 3 MiB of incompressible data, so the archive necessarily exceeds the 1 MiB file size limit
    // set further down.
    WriteFile("C:\\f\\dados.bin", Random(3 << 20, 3));
    WriteFile("C:\\f\\saida.zip", "arquivo anterior");
    WriteFile("C:\\f\\saida.zip.parcial", "resto de uma execução interrompida");

    TZipMaster nothing;
    nothing.FSpecArgs.Add("C:\\f\\*.nada");
    nothing.ZipFileName = "C:\\f\\saida.zip";
    // A mask that matches nothing gives zeNothingToDo with a message, not an empty archive.
    EXPECT_EQ(nothing.Add(), zeNothingToDo);
    EXPECT_FALSE(nothing.ErrMessage.empty());
    // Another run's temporary file is not the component's to remove (its owner decides, under its lock).
    EXPECT_EQ(testsupport::ReadFile("C:\\f\\saida.zip.parcial"), "resto de uma execução interrompida");

    TZipMaster cancel;
    cancel.FSpecArgs.Add("C:\\f\\dados.bin");
    cancel.ZipFileName = "C:\\f\\saida.zip";
    // The first progress block already asks for cancellation, so Add stops partway through the
    // file.
    cancel.OnProgress = [&](ProgressType kind, const std::string&, std::int64_t) {
        if (kind == ProgressType::ProgressUpdate) cancel.Cancel = true;
    };
    EXPECT_EQ(cancel.Add(), zeCancelled);
    EXPECT_TRUE(cancel.Cancelled);

    // A full disk: the file size limit stands in for it.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1 << 20;
    setrlimit(RLIMIT_FSIZE, &small);
    TZipMaster full;
    full.FSpecArgs.Add("C:\\f\\dados.bin");
    full.ZipFileName = "C:\\f\\saida.zip";
    const int rc = full.Add();
    // The old limit comes back right after Add, before any check can stop the test with the cap
    // still in place.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(rc, zeWrite);
    EXPECT_NE(full.ErrMessage.find("Erro ao gravar"), std::string::npos) << full.ErrMessage;

    // The final name exists and may not be replaced.
    TZipMaster exists;
    exists.FSpecArgs.Add("C:\\f\\dados.bin");
    exists.ZipFileName = "C:\\f\\saida.zip";
    // Without ReplaceExisting an existing final name gives zeRename, and the check below shows the
    // old archive is left intact.
    EXPECT_EQ(exists.Add(), zeRename);

    // None of these runs left a temporary file of its own.
    EXPECT_EQ(QDir(prefix.Host("f")).entryList({QStringLiteral("*.parcial")}, QDir::Files),
              QStringList{QStringLiteral("saida.zip.parcial")});
    EXPECT_FALSE(QFile::exists(HostQPath(exists.TemporaryFile)));
    EXPECT_EQ(testsupport::ReadFile("C:\\f\\saida.zip"), "arquivo anterior");

    TZipMaster replace;
    replace.FSpecArgs.Add("C:\\f\\dados.bin");
    replace.ZipFileName = "C:\\f\\saida.zip";
    replace.ReplaceExisting = true;
    bool rotated = false;
    // BeforeRename is called once the archive is complete under its temporary name; returning true
    // lets the rename over the old file go ahead.
    replace.BeforeRename = [&] {
        rotated = QFile::exists(HostQPath(replace.TemporaryFile)); // complete, not yet renamed
        return true;
    };
    EXPECT_EQ(replace.Add(), zeOk);
    EXPECT_TRUE(rotated);
    testsupport::ExpectReadersAgree(prefix.Host("f/saida.zip"));
}

TEST_F(Zip, LinkedFoldersAreTakenAndLinksUpTheTreeEnd) {
    WriteFile("C:\\l\\a.txt", "a");
    WriteFile("C:\\real\\b.txt", "b");
    // atalho points sideways to a sibling folder, and volta points to the parent of l, so
    // following it leads back up to l itself.
    ASSERT_EQ(symlink("../real", QFile::encodeName(prefix.Host("l/atalho")).constData()), 0);
    ASSERT_EQ(symlink("..", QFile::encodeName(prefix.Host("l/volta")).constData()), 0);
    TZipMaster zip;
    zip.FSpecArgs.Add("C:\\l\\*.txt");
    const std::vector<std::string> files = zip.CollectFiles();
    EXPECT_NE(std::find(files.begin(), files.end(), "C:\\l\\atalho\\b.txt"), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "C:\\l\\a.txt"), files.end());
    // The expected entries are a.txt and atalho\b.txt, plus at most the copies reached once
    // through volta.
    EXPECT_LE(files.size(), 4u); // the way up is followed once, not for ever
}

namespace {

// Records of a database file: repeated layout, changing numbers, and now and then a stretch of noise.
std::string Records(std::size_t n, quint32 seed) {
    std::string s;
    s.reserve(n + 256);
    QRandomGenerator g(seed);
    // The first record and every 5000th after it are followed by 40000 random bytes seeded from i,
    // so a 27 MiB file has several incompressible stretches among compressible text.
    for (int i = 0; s.size() < n; ++i) {
        s += "CLIENTE;" + std::to_string(i) + ";Razao Social " + std::to_string(g.bounded(5000)) + ";" +
             std::to_string(g.bounded(1000000)) + ",00;SP\n";
        if (i % 5000 == 0) s += Random(40000, quint32(i) + seed);
    }
    s.resize(n);
    return s;
}

} // namespace

TEST_F(Zip, TheArchiveIsTheSameWhateverTheNumberOfThreads) {
    const std::size_t mib = 1 << 20;
    // Big files are cut into slices compressed apart and joined into one stream; the sizes sit on and
    // around the slice boundaries, and the largest spans several slices.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"C:\\t\\banco.fdb", Records(27 * mib + 12345, 7)},
        {"C:\\t\\quatro.fdb", Records(4 * mib, 8)},
        {"C:\\t\\quatro1.fdb", Records(4 * mib + 1, 9)},
        {"C:\\t\\ruido.bin", Random(9 * mib, 10)},
        {"C:\\t\\guardado.zip", Random(5 * mib, 11)},
        {"C:\\t\\vazio.txt", ""},
        {"C:\\t\\um.txt", "1"},
        {"C:\\t\\sub\\texto.txt", Text(300000)},
    };
    for (const auto& [path, bytes] : files)
        WriteFile(path, bytes);
    // 300 small files whose sizes grow from 1000 to 1000 + 37 × 299 = 12063 bytes, so there are
    // many entries to order and write.
    for (int i = 0; i < 300; ++i)
        WriteFile("C:\\t\\muitos\\f" + std::to_string(i) + ".txt", Text(std::size_t(1000 + 37 * i)));

    QByteArray first;
    // Each thread count writes its own archive; the first is fully checked by the outside readers,
    // and the rest only need to equal it byte for byte.
    for (unsigned threads : {1u, 2u, 3u}) {
        SCOPED_TRACE(threads);
        TZipMaster zip;
        zip.Threads = threads;
        zip.FSpecArgs.Add("C:\\t\\*.*");
        zip.ZipFileName = "C:\\saida" + std::to_string(threads) + ".zip";
        std::int64_t blocks = 0;
        zip.OnProgress = [&](ProgressType kind, const std::string& name, std::int64_t) {
            if (kind == ProgressType::ProgressUpdate && name == "C:\\t\\banco.fdb") ++blocks;
        };
        ASSERT_EQ(zip.Add(), zeOk) << zip.ErrMessage;
        EXPECT_EQ(zip.SuccessCnt, int(files.size()) + 300);
        // 27 MiB is exactly 864 blocks of 32 KiB, and the extra 12345 bytes add one more, so 865
        // whatever the number of threads.
        EXPECT_EQ(blocks, std::int64_t((27 * mib + 12345 + kBlockOfProgress - 1) / kBlockOfProgress));
        const QByteArray archive = HostBytes(prefix.Host("saida" + std::to_string(threads) + ".zip"));
        if (first.isEmpty()) {
            first = archive;
            const QString host = prefix.Host("saida1.zip");
            testsupport::ExpectReadersAgree(host);
            const QString out = testsupport::UnzipInto(host, prefix.Root() + QStringLiteral("/out"));
            for (const auto& [path, bytes] : files) {
                // substr(3) drops the three characters C, colon and backslash, leaving
                // t\banco.fdb, which becomes t/banco.fdb.
                std::string rel = path.substr(3);
                std::replace(rel.begin(), rel.end(), '\\', '/');
                EXPECT_EQ(HostBytes(out + u'/' + QString::fromStdString(rel)),
                          QByteArray::fromStdString(bytes))
                    << rel;
            }
        } else {
            EXPECT_TRUE(archive == first) << "archive differs from the one written by one thread";
        }
    }
}

TEST_F(Zip, CancelFromAnotherThreadStopsPromptly) {
    WriteFile("C:\\c\\grande.fdb", Records(40 << 20, 12));
    TZipMaster zip;
    zip.Threads = 2;
    zip.FSpecArgs.Add("C:\\c\\grande.fdb");
    zip.ZipFileName = "C:\\c\\saida.zip";
    std::atomic<bool> begun = false;
    zip.OnProgress = [&](ProgressType kind, const std::string&, std::int64_t) {
        if (kind == ProgressType::NewFile) begun = true;
    };
    // The canceller waits until the first file has started and then sets Cancel from outside the
    // thread that runs Add.
    std::thread canceller([&] {
        while (!begun)
            std::this_thread::yield();
        zip.Cancel = true;
    });
    const int rc = zip.Add();
    canceller.join();
    EXPECT_EQ(rc, zeCancelled);
    EXPECT_TRUE(zip.Cancelled);
    // A temporary name was chosen, yet no file remains under it, and no final archive was created.
    EXPECT_FALSE(zip.TemporaryFile.empty());
    EXPECT_FALSE(FileExists(zip.TemporaryFile));
    EXPECT_FALSE(QFile::exists(prefix.Host("c/saida.zip")));
}

TEST_F(Zip, NamesThatDifferOnlyInCaseAreTwoFiles) {
    WriteFile("C:\\g\\Gemeo.txt", "maiúscula"_w);
    QFile lower(prefix.Host("g/gemeo.txt")); // by its host name: a Windows-form path finds "Gemeo.txt"
    ASSERT_TRUE(lower.open(QIODevice::WriteOnly));
    lower.write("minuscula");
    lower.close();
    TZipMaster zip;
    zip.FSpecArgs.Add("C:\\g\\*.*");
    // The listing already took Gemeo.txt, so naming it again adds nothing; the count of 2 is
    // Gemeo.txt and gemeo.txt.
    zip.FSpecArgs.Add("C:\\g\\Gemeo.txt"); // the same host path again: taken once
    zip.ZipFileName = "C:\\saida\\g.zip";
    testsupport::MakeDirs("C:\\saida");
    ASSERT_EQ(zip.Add(), zeOk);
    EXPECT_EQ(zip.SuccessCnt, 2);
    EXPECT_TRUE(zip.LeftOut.empty());
    QStringList names = testsupport::UnzipNames(prefix.Host("saida/g.zip"));
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("g/Gemeo.txt"), QStringLiteral("g/gemeo.txt")}));
    testsupport::ExpectReadersAgree(prefix.Host("saida/g.zip"));
}

// Run by a user who may not read one sub-folder (root reads everything, so the check drops its rights).
TEST_F(Zip, FoldersThatCannotBeListedAreNamed) {
    WriteFile("C:\\u\\a.txt", "a");
    WriteFile("C:\\u\\fechada\\b.txt", "b");
    WriteFile("C:\\u\\aberta\\c.txt", "c");
    // Mode 0 takes away every right to the folder; root would ignore that, which is why the
    // collection runs through RunUnprivileged.
    ASSERT_EQ(chmod(QFile::encodeName(prefix.Host("u/fechada")).constData(), 0), 0);
    const int rc = testsupport::RunUnprivileged(prefix, [&] {
        TZipMaster zip;
        // A folder given without a mask is taken whole, subfolders included.
        zip.FSpecArgs.Add("C:\\u");
        zip.FSpecArgs.Add("C:\\sumida\\*.txt"); // a folder that is not there
        const std::vector<std::string> files = zip.CollectFiles();
        // The two readable files may come in either order.
        bool ok = files == std::vector<std::string>{"C:\\u\\a.txt", "C:\\u\\aberta\\c.txt"} ||
                  files == std::vector<std::string>{"C:\\u\\aberta\\c.txt", "C:\\u\\a.txt"};
        // The unreadable folder comes first, with a reason that mentions pasta, then the missing
        // folder, named without its *.txt mask.
        ok = ok && zip.LeftOut.size() == 2 && zip.LeftOut[0].FileName == "C:\\u\\fechada" &&
             zip.LeftOut[0].Reason.find("pasta") != std::string::npos &&
             zip.LeftOut[1].FileName == "C:\\sumida";
        for (const TZipProblem& p : zip.LeftOut)
            std::fprintf(stderr, "fora: %s (%s)\n", p.FileName.c_str(), p.Reason.c_str());
        return ok;
    });
    // Rights are restored so that the temporary tree can be removed afterwards.
    chmod(QFile::encodeName(prefix.Host("u/fechada")).constData(), 0755);
    EXPECT_EQ(rc, 0);
}

// Two archives written at once beside one final name never share a temporary file, and the checker tells
// a whole archive from a cut one.
TEST_F(Zip, TemporaryNamesAreUniqueAndCompletenessIsChecked) {
    // Two calls for the same final name must differ, so two runs side by side never write the same
    // temporary file.
    EXPECT_NE(TZipMaster::TemporaryName("C:\\f\\a.zip"), TZipMaster::TemporaryName("C:\\f\\a.zip"));
    WriteFile("C:\\f\\dados.bin", Random(200000, 5));
    WriteFile("C:\\f\\texto.txt", Text(300000));
    TZipMaster zip;
    zip.FSpecArgs.Add("C:\\f\\*.*");
    zip.ZipFileName = "C:\\f\\saida.zip";
    ASSERT_EQ(zip.Add(), zeOk);
    EXPECT_TRUE(ZipIsComplete("C:\\f\\saida.zip"));
    const QByteArray whole = HostBytes(prefix.Host("f/saida.zip"));
    // Cut one byte short, at half, and at 30 bytes, which is shorter than an end record.
    for (qsizetype cut : {whole.size() - 1, whole.size() / 2, qsizetype(30)}) {
        WriteFile("C:\\f\\cortado.zip", whole.left(cut).toStdString());
        EXPECT_FALSE(ZipIsComplete("C:\\f\\cortado.zip")) << cut;
    }
    QByteArray flipped = whole;
    flipped[100] = char(flipped[100] ^ 0x55); // inside the first entry's data
    WriteFile("C:\\f\\trocado.zip", flipped.toStdString());
    EXPECT_FALSE(ZipIsComplete("C:\\f\\trocado.zip"));
    EXPECT_FALSE(ZipIsComplete("C:\\f\\naoexiste.zip"));
}

namespace {

// Reads a little-endian 32-bit value by starting from the highest byte: the bytes 01 02 03 04 give
// 0x04030201.
std::uint32_t Le32(const QByteArray& b, qsizetype at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | std::uint8_t(b[at + i]);
    return v;
}

// Where an entry of one of our archives lies: its local header and its data.
struct Lugar {
    qsizetype header, data;
};
// The name's first occurrence is in its local header, which starts 30 bytes before the name. The
// extra-field length is at offsets 28 and 29, and the data begins after the name and that extra
// field.
Lugar Find(const QByteArray& zip, const char* name) {
    const qsizetype at = zip.indexOf(name); // first in its local header
    const qsizetype header = at - 30;
    const qsizetype extra = std::uint8_t(zip[header + 28]) | (std::uint8_t(zip[header + 29]) << 8);
    return {header, at + qsizetype(std::strlen(name)) + extra};
}

// XOR with a nonzero mask always changes the byte.
void Flip(QByteArray& b, qsizetype at) {
    b[at] = char(b[at] ^ 0x5A);
}

// Descriptors of this process open on a host file.
int OpenOn(const QString& host) {
    int n = 0;
    const QString target = QFileInfo(host).canonicalFilePath();
    for (const QFileInfo& fd :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        if (!target.isEmpty() && fd.symLinkTarget() == target) ++n;
    return n;
}

} // namespace

// Archives of ours damaged on the disk: the check names the entry and what is wrong, and unzip -t agrees
// that they are bad.
TEST_F(Zip, VerifyNamesTheDamagedEntryAndWhatIsWrong) {
    WriteFile("C:\\v\\texto.txt", Text(300000));
    WriteFile("C:\\v\\dados.bin", Random(200000, 3));
    WriteFile("C:\\v\\foto.png", Random(70000, 5)); // stored
    WriteFile("C:\\v\\vazio.txt", "");
    TZipMaster zip;
    zip.FSpecArgs.Add("C:\\v\\*.*");
    zip.ZipFileName = "C:\\bom.zip";
    ASSERT_EQ(zip.Add(), zeOk) << zip.ErrMessage;
    std::vector<std::int64_t> seen;
    // The handler receives the bytes checked so far and the archive's total size, and returning
    // true lets the check go on.
    const TZipVerifyResult good = ZipVerify("C:\\bom.zip", [&](std::int64_t done, std::int64_t total) {
        seen.push_back(done);
        EXPECT_EQ(total, QFileInfo(Host("C:\\bom.zip")).size());
        return true;
    });
    EXPECT_TRUE(good.Ok) << good.Reason;
    EXPECT_EQ(good.Entries, 4);
    // Bytes sums the uncompressed sizes: 300000 + 200000 + 70000 + 0 = 570000.
    EXPECT_EQ(good.Bytes, 300000 + 200000 + 70000);
    EXPECT_TRUE(seen.empty()); // under the few MiB between calls

    const QByteArray whole = HostBytes(Host("C:\\bom.zip"));
    // With no comment, the end-of-central-directory record is the last 22 bytes, and its offset 16
    // holds where the central directory starts.
    const qsizetype cd = qsizetype(Le32(whole, whole.size() - 22 + 16));
    const Lugar texto = Find(whole, "v/texto.txt"), dados = Find(whole, "v/dados.bin"),
                foto = Find(whole, "v/foto.png");
    const std::string crc = "CRC incorreto"_w, local = "cabeçalho local danificado"_w,
                      central = "diretório central danificado"_w, fim = "registro final não encontrado"_w;
    // Each damage is confirmed by a reader that is not ours: unzip -t, or where unzip lets it pass (it reads
    // sizes and CRC from the local header, and only warns of a local name that differs), 7z or Python.
    using testsupport::PythonTest, testsupport::SevenZipTest, testsupport::UnzipTest;
    struct Dano {
        const char* what;
        std::function<void(QByteArray&)> damage;
        std::string entry;
        std::vector<std::string> reasons; // the reason begins with one of them
        testsupport::ReaderResult (*reader)(const QString&);
    };
    // Local header offset 22 is the uncompressed size, offset 30 is the first letter of the name,
    // and offset 0 is the signature. cd + 16 is the CRC of the first central directory entry, so
    // it no longer matches its local header. In the end record, offset 16 is the start of the
    // central directory.
    const std::vector<Dano> danos = {
        {"a byte of deflated data",
         [&](QByteArray& b) { Flip(b, texto.data + 100); },
         "v/texto.txt",
         {crc, "dados compactados danificados"_w, "tamanho incorreto"_w},
         UnzipTest},
        {"a byte of stored data",
         [&](QByteArray& b) { Flip(b, foto.data + 500); },
         "v/foto.png",
         {crc},
         UnzipTest},
        {"the size in a local header",
         [&](QByteArray& b) { Flip(b, texto.header + 22); },
         "v/texto.txt",
         {local + " (o tamanho"},
         SevenZipTest},
        {"the name in a local header",
         [&](QByteArray& b) { b[texto.header + 30] = 'w'; },
         "v/texto.txt",
         {local + " (o nome"},
         PythonTest},
        {"a local header's signature",
         [&](QByteArray& b) { Flip(b, dados.header); },
         "v/dados.bin",
         {local},
         UnzipTest},
        {"an entry's CRC in the central directory",
         [&](QByteArray& b) { Flip(b, cd + 16); },
         "v/texto.txt",
         {local + " (o CRC"},
         SevenZipTest},
        {"a central directory entry's signature",
         [&](QByteArray& b) { Flip(b, cd); },
         "",
         {central},
         UnzipTest},
        {"the central directory's start",
         [&](QByteArray& b) { Flip(b, b.size() - 22 + 16); },
         "",
         {central},
         UnzipTest},
        {"the last byte cut off", [&](QByteArray& b) { b.chop(1); }, "", {fim}, UnzipTest},
        {"cut at half", [&](QByteArray& b) { b.truncate(b.size() / 2); }, "", {fim}, UnzipTest},
    };
    for (const Dano& d : danos) {
        // Each damage is applied to a fresh copy, so only one fault is present at a time.
        QByteArray bytes = whole;
        d.damage(bytes);
        WriteFile("C:\\mau.zip", bytes.toStdString());
        const TZipVerifyResult r = ZipVerify("C:\\mau.zip");
        EXPECT_FALSE(r.Ok) << d.what;
        EXPECT_EQ(r.Entry, d.entry) << d.what << ": " << r.Reason;
        // rfind(s, 0) == 0 tests that the reason starts with s.
        EXPECT_TRUE(std::any_of(d.reasons.begin(), d.reasons.end(),
                                [&](const std::string& s) { return r.Reason.rfind(s, 0) == 0; }))
            << d.what << ": " << r.Reason;
        EXPECT_FALSE(d.reader(Host("C:\\mau.zip")).ok) << d.what;
    }
    EXPECT_FALSE(ZipVerify("C:\\naoexiste.zip").Ok);
}

// Good archives that are not the usual shape: none at all in it, Zip64 local headers (as Python writes them
// when told to), and a long check stopped by its progress handler.
TEST_F(Zip, VerifyTakesEmptyAndZip64ArchivesAndStopsWhenAsked) {
    // A bare 22-byte end record with zero entries is a whole, empty archive.
    WriteFile("C:\\vazio.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    const TZipVerifyResult empty = ZipVerify("C:\\vazio.zip");
    EXPECT_TRUE(empty.Ok) << empty.Reason;
    EXPECT_EQ(empty.Entries, 0);

    QProcess py;
    // force_zip64 makes Python write Zip64 extra fields in the local headers even for small
    // entries.
    py.start(QStringLiteral("python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, zipfile\n"
                             "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                             "    for n in ('um.txt', 'dois.txt'):\n"
                             "        with z.open(n, 'w', force_zip64=True) as f:\n"
                             "            f.write(n.encode() * 5000)\n"),
              Host("C:\\z64.zip")});
    ASSERT_TRUE(py.waitForFinished(60000) && py.exitCode() == 0) << py.readAllStandardError().toStdString();
    const TZipVerifyResult z64 = ZipVerify("C:\\z64.zip");
    EXPECT_TRUE(z64.Ok) << z64.Reason;
    EXPECT_EQ(z64.Entries, 2);
    // um.txt is 6 bytes, repeated 5000 times, which is 30000; dois.txt is 8 bytes, which gives
    // 40000.
    EXPECT_EQ(z64.Bytes, 6 * 5000 + 8 * 5000);

    WriteFile("C:\\g\\grande.bin", Random(10 << 20, 11));
    TZipMaster zip;
    zip.FSpecArgs.Add("C:\\g\\grande.bin");
    zip.ZipFileName = "C:\\grande.zip";
    ASSERT_EQ(zip.Add(), zeOk) << zip.ErrMessage;
    int calls = 0;
    const TZipVerifyResult all =
        ZipVerify("C:\\grande.zip", [&](std::int64_t, std::int64_t) { return ++calls, true; });
    EXPECT_TRUE(all.Ok) << all.Reason;
    // Since the progress handler is called every few MiB, 10 MiB must produce at least two calls.
    EXPECT_GE(calls, 2);
    const TZipVerifyResult stopped =
        ZipVerify("C:\\grande.zip", [](std::int64_t, std::int64_t) { return false; });
    // A handler that returns false stops the check and names the entry being read at that moment.
    EXPECT_FALSE(stopped.Ok);
    EXPECT_EQ(stopped.Entry, "g/grande.bin");
    EXPECT_EQ(stopped.Reason, "verificação interrompida"_w);

    // An entry too big to inflate in one call streams through the other inflater, which must catch damage
    // just as well.
    WriteFile("C:\\g\\longo.txt", Text(12 << 20));
    TZipMaster longo;
    longo.FSpecArgs.Add("C:\\g\\longo.txt");
    longo.ZipFileName = "C:\\longo.zip";
    ASSERT_EQ(longo.Add(), zeOk) << longo.ErrMessage;
    EXPECT_TRUE(ZipVerify("C:\\longo.zip").Ok);
    QByteArray bytes = HostBytes(Host("C:\\longo.zip"));
    Flip(bytes, Find(bytes, "g/longo.txt").data + 1000);
    WriteFile("C:\\longo.zip", bytes.toStdString());
    const TZipVerifyResult mau = ZipVerify("C:\\longo.zip");
    EXPECT_FALSE(mau.Ok);
    EXPECT_EQ(mau.Entry, "g/longo.txt");
    EXPECT_TRUE(mau.Reason.rfind("CRC incorreto"_w, 0) == 0 ||
                mau.Reason.rfind("dados compactados danificados"_w, 0) == 0 ||
                mau.Reason.rfind("tamanho incorreto"_w, 0) == 0)
        << mau.Reason;
    EXPECT_FALSE(testsupport::UnzipTest(Host("C:\\longo.zip")).ok);
}

// A lock held between the hooks covers the whole read of its file and nothing else: the file is not open yet
// before, and closed after, whichever way its turn ends (read, left out, cancelled).
TEST_F(Zip, EachFileIsReadBetweenItsHooksAndTheCommentReachesTheReaders) {
    WriteFile("C:\\h\\a.txt", Text(200000));
    WriteFile("C:\\h\\b.txt", Text(10));
    WriteFile("C:\\h\\c.bin", Random(3 << 20, 5));
    std::vector<std::string> events;
    // Installs three recorders, each of which notes the number of descriptors open on the file at
    // that moment.
    auto hooks = [&](TZipMaster& zip) {
        zip.BeforeFileOpen = [&](const std::string& f) {
            events.push_back("antes " + f + " " + std::to_string(OpenOn(HostQPath(f))));
        };
        zip.AfterFileRead = [&](const std::string& f) {
            events.push_back("depois " + f + " " + std::to_string(OpenOn(HostQPath(f))));
        };
        zip.OnProgress = [&](ProgressType kind, const std::string& f, std::int64_t) {
            if (kind != ProgressType::NewFile) return;
            events.push_back("lendo " + f + " " + std::to_string(OpenOn(HostQPath(f))));
            if (f == "C:\\h\\a.txt") QFile::remove(prefix.Host("h/b.txt")); // gone before its turn
        };
    };

    TZipMaster zip;
    for (const char* f : {"C:\\h\\a.txt", "C:\\h\\b.txt", "C:\\h\\c.bin"})
        zip.FSpecArgs.Add(f);
    zip.ZipFileName = "C:\\h\\saida.zip";
    hooks(zip);
    const std::string comment = "Para restaurar: extraia e rode nbackup -F.\n";
    // The earlier AfterFileRead is captured by value and called first, so the events are still
    // recorded.
    zip.AfterFileRead = [&, after = zip.AfterFileRead](const std::string& f) {
        after(f);
        zip.ZipComment = comment; // set while the files are read, as the backup run does
    };
    ASSERT_EQ(zip.Add(), zeOk);
    // b.txt has no lendo line because it vanished before being opened, yet its two hooks still
    // fire, and neither one sees the file open.
    EXPECT_EQ(events, (std::vector<std::string>{"antes C:\\h\\a.txt 0", "lendo C:\\h\\a.txt 1",
                                                "depois C:\\h\\a.txt 0", "antes C:\\h\\b.txt 0",
                                                "depois C:\\h\\b.txt 0", "antes C:\\h\\c.bin 0",
                                                "lendo C:\\h\\c.bin 1", "depois C:\\h\\c.bin 0"}));
    testsupport::ExpectReadersAgree(prefix.Host("h/saida.zip"));
    QProcess python;
    python.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).comment)"),
         prefix.Host("h/saida.zip")});
    ASSERT_TRUE(python.waitForFinished(30000));
    // The comment was set while the files were being read and still reaches the end record.
    EXPECT_EQ(python.readAllStandardOutput().toStdString(), comment);
    EXPECT_TRUE(ZipIsComplete("C:\\h\\saida.zip"));

    events.clear();
    TZipMaster cancel;
    cancel.FSpecArgs.Add("C:\\h\\c.bin");
    cancel.ZipFileName = "C:\\h\\cancelado.zip";
    hooks(cancel);
    // This replaces the recording OnProgress, so only the two hooks leave events.
    cancel.OnProgress = [&](ProgressType kind, const std::string&, std::int64_t) {
        if (kind == ProgressType::ProgressUpdate) cancel.Cancel = true;
    };
    EXPECT_EQ(cancel.Add(), zeCancelled);
    // Even when cancelled partway through, the file is closed before its after-hook runs.
    EXPECT_EQ(events, (std::vector<std::string>{"antes C:\\h\\c.bin 0", "depois C:\\h\\c.bin 0"}));
}

// An archive large enough to be checked in two halves side by side: the whole is counted once, a fault in
// either half is found, the first in the file's order is the one named, and a stop reaches both halves.
TEST_F(Zip, TheTwoHalvesOfALargeArchiveAreCheckedAsOne) {
    // Twenty files of 1 MiB of random data barely compress, so the archive exceeds the 16 MiB
    // checked below.
    for (int i = 0; i < 20; ++i)
        WriteFile("C:\\m\\parte" + std::to_string(100 + i) + ".bin", Random(1 << 20, std::uint32_t(40 + i)));
    TZipMaster zip;
    zip.FSpecArgs.Add("C:\\m\\*.*");
    zip.ZipFileName = "C:\\metades.zip";
    ASSERT_EQ(zip.Add(), zeOk) << zip.ErrMessage;
    const QByteArray whole = HostBytes(Host("C:\\metades.zip"));
    ASSERT_GT(whole.size(), 16 << 20);

    std::int64_t last = 0;
    const TZipVerifyResult good = ZipVerify("C:\\metades.zip", [&](std::int64_t done, std::int64_t) {
        last = std::max(last, done);
        return true;
    });
    EXPECT_TRUE(good.Ok) << good.Reason;
    EXPECT_EQ(good.Entries, 20);
    EXPECT_EQ(good.Bytes, 20 << 20);
    // done goes beyond 8 MiB, so progress from both halves adds up to one total.
    EXPECT_GT(last, 8 << 20);

    struct Caso {
        std::vector<const char*> damaged;
        const char* named;
    } casos[] = {
        {{"m/parte117.bin"}, "m/parte117.bin"},
        {{"m/parte117.bin", "m/parte103.bin"}, "m/parte103.bin"},
    };
    for (const Caso& c : casos) {
        QByteArray bytes = whole;
        for (const char* name : c.damaged)
            Flip(bytes, Find(bytes, name).data + 5000);
        WriteFile("C:\\metades-mau.zip", bytes.toStdString());
        const TZipVerifyResult r = ZipVerify("C:\\metades-mau.zip");
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Entry, c.named) << r.Reason;
    }

    // A handler that always refuses must stop both halves and yield the interrupted reason.
    const TZipVerifyResult stopped =
        ZipVerify("C:\\metades.zip", [](std::int64_t, std::int64_t) { return false; });
    EXPECT_FALSE(stopped.Ok);
    EXPECT_EQ(stopped.Reason, "verificação interrompida"_w);
}
