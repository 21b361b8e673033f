/*
 * Runs external ZIP readers as child processes through one runner and turns each run into a
 * ReaderResult. ok holds only on a normal exit with code 0, and the output merges stdout and
 * stderr. ExpectReadersAgree records a GoogleTest failure for each reader that rejects the
 * archive. UnzipNames and UnzipInto reuse the runner with unzip's listing and extracting options.
 */
#include "ZipReaders.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace testsupport {

namespace {
ReaderResult Run(const QString& program, const QStringList& args, int timeoutMs = 600000) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    ReaderResult r;
    // The default wait is 600000 ms (ten minutes), which gives room for multi-GiB archives. If the
    // wait fails, ok stays false and the output names the program.
    if (!p.waitForFinished(timeoutMs)) {
        r.output = QStringLiteral("did not finish: ") + program;
        return r;
    }
    r.output = QString::fromUtf8(p.readAll());
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return r;
}
} // namespace

ReaderResult UnzipTest(const QString& archive) {
    return Run(QStringLiteral("unzip"), {QStringLiteral("-tqq"), archive});
}

ReaderResult SevenZipTest(const QString& archive) {
    return Run(QStringLiteral("7z"), {QStringLiteral("t"), QStringLiteral("-bd"), archive});
}

ReaderResult PythonTest(const QString& archive) {
    return Run(QStringLiteral("python3"),
               {QStringLiteral(SALVORA_TESTS_DIR "/support/zipcheck.py"), archive});
}

QString ExpectReadersAgree(const QString& archive) {
    const ReaderResult unzip = UnzipTest(archive);
    EXPECT_TRUE(unzip.ok) << unzip.output.toStdString();
    const ReaderResult seven = SevenZipTest(archive);
    EXPECT_TRUE(seven.ok) << seven.output.toStdString();
    const ReaderResult python = PythonTest(archive);
    EXPECT_TRUE(python.ok) << python.output.toStdString();
    // Only Python's output is returned, as the listing the callers search for name, size and CRC.
    return python.output;
}

QStringList UnzipNames(const QString& archive) {
    ReaderResult r = Run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
    // SkipEmptyParts keeps the final newline from adding an empty name.
    QStringList names = r.output.split(u'\n', Qt::SkipEmptyParts);
    return names;
}

QString UnzipInto(const QString& archive, const QString& folder) {
    QDir().mkpath(folder);
    // -o overwrites existing files without prompting; the run's result is not returned.
    Run(QStringLiteral("unzip"),
        {QStringLiteral("-qq"), QStringLiteral("-o"), archive, QStringLiteral("-d"), folder});
    return folder;
}

} // namespace testsupport
