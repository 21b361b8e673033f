#pragma once
// Independent readers of the archives the program writes: Info-ZIP's unzip, 7-Zip and Python's zipfile.

#include <QString>
#include <QStringList>

namespace testsupport {

struct ReaderResult {
    bool ok = false;
    QString output;
};

ReaderResult UnzipTest(const QString& archive);    // unzip -t
ReaderResult SevenZipTest(const QString& archive); // 7z t
ReaderResult
PythonTest(const QString& archive); // zipfile.testzip(); output lists name, size, CRC, method, flag
// All three readers accept the archive (a GoogleTest expectation); returns Python's listing of it.
QString ExpectReadersAgree(const QString& archive);
// Entry names as unzip lists them.
QStringList UnzipNames(const QString& archive);
// Extracts with unzip into a new folder and returns it.
QString UnzipInto(const QString& archive, const QString& folder);

} // namespace testsupport
