// Runs the zip component without the windows: zipbench [--threads N] [--verifica] ARCHIVE SPEC...
// [--exclude SPEC...]. Paths are host paths; they are handed to the component in Windows form through the
// drive prefix, as the program would. Without --threads the component uses one thread per core, as in the
// program. With --verifica the finished archive is then read back and checked as a backup run checks it
// (from the disk, its cached pages dropped), and both times are printed with their ratio.
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/zip/ZipCheck.h"
#include "platform/zip/ZipMaster.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int first = 1;
    unsigned threads = 0;
    bool verify = false;
    for (;;) {
        if (argc > first + 1 && std::string(argv[first]) == "--threads") {
            threads = unsigned(std::stoul(argv[first + 1]));
            first += 2;
        } else if (argc > first && std::string(argv[first]) == "--verifica") {
            verify = true;
            ++first;
        } else {
            break;
        }
    }
    if (argc - first < 2) {
        std::cerr << "uso: zipbench [--threads N] [--verifica] ARQUIVO.ZIP ESPEC... [--exclude ESPEC...]\n";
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
    using Clock = std::chrono::steady_clock;
    // Wall time, and the processor time of all threads, which a machine shared with other work disturbs less.
    auto cpu = [] { return double(std::clock()) / CLOCKS_PER_SEC; };
    const Clock::time_point start = Clock::now();
    const double cpuStart = cpu();
    const int rc = zip.Add();
    const double compressed = std::chrono::duration<double>(Clock::now() - start).count();
    const double compressedCpu = cpu() - cpuStart;
    if (rc != 0) std::cerr << "erro " << rc << ": " << zip.ErrMessage << "\n";
    std::cerr << zip.SuccessCnt << " arquivos, " << blocks << " blocos, " << zip.LeftOut.size()
              << " deixados de fora, " << zip.Changed.size() << " alterados\n";
    if (rc != 0 || !verify) return rc;
    const Clock::time_point begin = Clock::now();
    const double cpuBegin = cpu();
    const plat::TZipVerifyResult check = plat::ZipVerify(zip.ZipFileName);
    const double verified = std::chrono::duration<double>(Clock::now() - begin).count();
    const double verifiedCpu = cpu() - cpuBegin;
    if (!check.Ok) {
        std::cerr << "erro ao verificar: " << plat::Cp1252ToUtf8(check.Entry) << ": "
                  << plat::Cp1252ToUtf8(check.Reason) << "\n";
        return 1;
    }
    std::printf("%lld entradas, %lld bytes\n", static_cast<long long>(check.Entries),
                static_cast<long long>(check.Bytes));
    std::printf("tempo:     compactar %.2f s, verificar %.2f s, verificar/compactar %.3f\n", compressed,
                verified, verified / compressed);
    std::printf("tempo CPU: compactar %.2f s, verificar %.2f s, verificar/compactar %.3f\n", compressedCpu,
                verifiedCpu, verifiedCpu / compressedCpu);
    return 0;
}
