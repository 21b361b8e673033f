// Runs the zip component without the windows: zipbench [--threads N] ARCHIVE SPEC... [--exclude SPEC...].
// Paths are host paths; they are handed to the component in Windows form through the drive prefix, as the
// program would. Without --threads the component uses one thread per core, as in the program.
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/zip/ZipMaster.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int first = 1;
    unsigned threads = 0;
    if (argc > 2 && std::string(argv[1]) == "--threads") {
        threads = unsigned(std::stoul(argv[2]));
        first = 3;
    }
    if (argc - first < 2) {
        std::cerr << "uso: zipbench [--threads N] ARQUIVO.ZIP ESPEC... [--exclude ESPEC...]\n";
        return 2;
    }
    auto win = [](const char* host) {
        QString path = QString::fromLocal8Bit(host);
        const bool mask = path.contains(u'*') || path.contains(u'?');
        QFileInfo info(path);
        QString folder = mask ? info.absolutePath() : info.absoluteFilePath();
        std::string w = plat::WinPathFromHost(folder);
        if (mask) w += "\\" + plat::FromQString(info.fileName());
        return w;
    };
    plat::TZipMaster zip;
    if (threads > 0) zip.Threads = threads;
    zip.ZipFileName = win(argv[first]);
    bool exclude = false;
    for (int i = first + 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--exclude") {
            exclude = true;
            continue;
        }
        (exclude ? zip.FSpecArgsExcl : zip.FSpecArgs).Add(win(argv[i]));
    }
    std::int64_t blocks = 0;
    zip.OnProgress = [&](plat::ProgressType kind, const std::string&, std::int64_t) {
        if (kind == plat::ProgressType::ProgressUpdate) ++blocks;
    };
    const int rc = zip.Add();
    if (rc != 0) std::cerr << "erro " << rc << ": " << zip.ErrMessage << "\n";
    std::cerr << zip.SuccessCnt << " arquivos, " << blocks << " blocos, " << zip.LeftOut.size()
              << " deixados de fora, " << zip.Changed.size() << " alterados\n";
    return rc;
}
