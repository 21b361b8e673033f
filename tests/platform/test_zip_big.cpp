// The ZIP format's 32-bit and 16-bit limits, crossed for real and checked by unzip, 7z and Python's zipfile.
// Big files are sparse and carry a stored extension, so that they cost disk time but little space.
#include "platform/Paths.h"
#include "platform/zip/ZipCheck.h"
#include "platform/zip/ZipMaster.h"
#include "TestSupport.h"
#include "ZipReaders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace plat;

namespace {

void Sparse(const QString& host, qint64 size) {
    QFile f(host);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(size));
    f.seek(size / 2);
    f.write("meio"); // a little data in the middle, so the CRC is not that of zeros alone
}

// The readers that are not ours, and our own check as a backup run makes it.
void ExpectReadersAgree(const QString& archive, const QString& mustList) {
    const QString listing = testsupport::ExpectReadersAgree(archive);
    EXPECT_TRUE(listing.contains(mustList)) << listing.toStdString();
    const TZipVerifyResult check = ZipVerify(WinPathFromHost(archive));
    EXPECT_TRUE(check.Ok) << check.Entry << ": " << check.Reason;
}

} // namespace

TEST(ZipLimits, EntriesOfFourGibibytesAndEntriesThatStartBeyond) {
    testsupport::TempPrefix prefix;
    QDir().mkpath(prefix.Host("big/a"));
    QDir().mkpath(prefix.Host("big/b"));
    Sparse(prefix.Host("big/a/quatro.zip"), 4294967296LL);
    testsupport::WriteFile("C:\\big\\a\\depois.txt", "depois dos 4 GiB");
    TZipMaster first;
    first.FSpecArgs.Add("C:\\big\\a\\quatro.zip");
    first.FSpecArgs.Add("C:\\big\\a\\depois.txt");
    first.ZipFileName = "C:\\big\\primeiro.zip";
    ASSERT_EQ(first.Add(), zeOk) << first.ErrMessage;
    ExpectReadersAgree(prefix.Host("big/primeiro.zip"), QStringLiteral("big/a/depois.txt\t16\t"));
    QFile::remove(prefix.Host("big/a/quatro.zip"));

    Sparse(prefix.Host("big/b/limite.zip"), 4294967295LL);
    testsupport::WriteFile("C:\\big\\b\\antes.txt", "antes");
    TZipMaster second;
    second.FSpecArgs.Add("C:\\big\\b\\antes.txt");
    second.FSpecArgs.Add("C:\\big\\b\\limite.zip");
    second.ZipFileName = "C:\\big\\segundo.zip";
    ASSERT_EQ(second.Add(), zeOk) << second.ErrMessage;
    ExpectReadersAgree(prefix.Host("big/segundo.zip"), QStringLiteral("big/b/limite.zip\t4294967295\t"));
}

TEST(ZipLimits, MoreThan65535Entries) {
    testsupport::TempPrefix prefix;
    const int count = 65600;
    for (int d = 0; d < 64; ++d)
        QDir().mkpath(prefix.Host("muitos/" + std::to_string(d)));
    for (int i = 0; i < count; ++i) {
        QFile f(prefix.Host("muitos/" + std::to_string(i % 64) + "/f" + std::to_string(i) + ".txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(i));
    }
    TZipMaster zip;
    zip.FSpecArgs.Add("C:\\muitos\\*.txt");
    zip.ZipFileName = "C:\\muitos.zip";
    ASSERT_EQ(zip.Add(), zeOk) << zip.ErrMessage;
    EXPECT_EQ(zip.SuccessCnt, count);
    ExpectReadersAgree(prefix.Host("muitos.zip"), QStringLiteral("muitos/5/f65541.txt\t5\t"));
    EXPECT_EQ(testsupport::UnzipNames(prefix.Host("muitos.zip")).size(), count);
}
