// Windows paths on a POSIX host: drive letters are links in the prefix's dosdevices folder.
#include "platform/Paths.h"

#include "platform/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

// Guards g_prefix. PrefixFolder and ResetPrefixFolder both lock it, so only one thread at a time
// computes the prefix and creates its links.
std::mutex g_prefixMutex;
// Holds the cached absolute prefix. Empty means not yet computed, and the next PrefixFolder call
// builds it.
QString g_prefix;

bool LinkExists(const QString& path) {
    struct stat st {};
    // lstat does not follow the link, so a link that leads nowhere still counts as present, and
    // EnsureDriveLinks leaves such an entry alone.
    return lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// c: gets the relative target "../drive_c", which resolves from dosdevices to prefix/drive_c, and
// z: exposes the host root. Entries that already exist are kept, so a drive the user repointed is
// not overwritten.
void EnsureDriveLinks(const QString& prefix) {
    QDir().mkpath(prefix + QStringLiteral("/dosdevices/unc"));
    QDir().mkpath(prefix + QStringLiteral("/drive_c"));
    const QString dos = prefix + QStringLiteral("/dosdevices/");
    if (!LinkExists(dos + QStringLiteral("c:")))
        symlink("../drive_c", QFile::encodeName(dos + QStringLiteral("c:")).constData());
    if (!LinkExists(dos + QStringLiteral("z:")))
        symlink("/", QFile::encodeName(dos + QStringLiteral("z:")).constData());
}

// The entry of a folder whose name equals `name` ignoring case, or an empty string.
QString FindIgnoringCase(const QString& folder, const std::string& name) {
    // Both names pass through AnsiUpperCase. When several entries differ only by case, the first
    // one readdir returns wins. An unreadable folder gives an empty result.
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    if (!dir) return {};
    std::string wanted = AnsiUpperCase(name);
    QString found;
    while (dirent* e = readdir(dir)) {
        QString entry = QFile::decodeName(e->d_name);
        if (AnsiUpperCase(FromQString(entry)) == wanted) {
            found = entry;
            break;
        }
    }
    closedir(dir);
    return found;
}

} // namespace

// The first call takes SALVORA_PREFIX or, failing that, the generic data folder plus "/salvora".
// It makes the path absolute and clean, creates the drive links and caches the result. Later calls
// return the cache until ResetPrefixFolder runs.
QString PrefixFolder() {
    std::lock_guard lock(g_prefixMutex);
    if (g_prefix.isEmpty()) {
        QString prefix = qEnvironmentVariable("SALVORA_PREFIX");
        if (prefix.isEmpty())
            prefix = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     QStringLiteral("/salvora");
        prefix = QDir::cleanPath(QDir(prefix).absolutePath());
        EnsureDriveLinks(prefix);
        g_prefix = prefix;
    }
    return g_prefix;
}

void ResetPrefixFolder() {
    std::lock_guard lock(g_prefixMutex);
    // The next PrefixFolder call will read the environment again and recheck the drive links.
    g_prefix.clear();
}

QString HostQPath(std::string_view winPath) {
    std::string p(winPath);
    // Forward slashes become backslashes here, so both separators are accepted.
    for (char& c : p)
        if (c == '/') c = '\\';
    QString base;
    std::vector<std::string> parts;
    // Empty and "." parts are dropped, and ".." removes the previous part (a ".." at the root is
    // ignored). For example "a\.\b\..\c" yields [a, c]. The loop runs until i passes size, so a
    // last part without a trailing separator is still handled.
    auto split = [&](std::string_view rest) {
        std::size_t i = 0;
        while (i <= rest.size()) {
            std::size_t end = rest.find('\\', i);
            if (end == std::string_view::npos) end = rest.size();
            std::string part(rest.substr(i, end - i));
            if (part == "..") {
                if (!parts.empty()) parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            i = end + 1;
        }
    };
    // "\\srv\sh\f" maps to dosdevices/unc/srv/sh/f. "D:\x" maps to dosdevices/d:/x, with the
    // letter lowercased to match the link names. "\x" lands on drive c:, and anything else is
    // taken relative to the current folder.
    if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') {
        base = PrefixFolder() + QStringLiteral("/dosdevices/unc");
        split(std::string_view(p).substr(2));
    } else if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
        char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(p[0])));
        base = PrefixFolder() + QStringLiteral("/dosdevices/") + QChar(char16_t(drive)) + QChar(u':');
        split(std::string_view(p).substr(2));
    } else if (!p.empty() && p[0] == '\\') {
        base = PrefixFolder() + QStringLiteral("/dosdevices/c:");
        split(p);
    } else {
        base = QDir::currentPath();
        split(p);
    }
    // Each part is first tried as written; if absent, a case-insensitive match in the folder is
    // used. Once a part has no match, lookingUp stops and the remaining parts are appended
    // verbatim. Example: "C:\WINDOWS\new\f" with only "windows" present gives
    // .../c:/windows/new/f.
    QString current = base;
    bool lookingUp = true;
    for (const std::string& part : parts) {
        QString exact = current + QChar(u'/') + ToQString(part);
        if (lookingUp && !LinkExists(exact)) {
            QString other = FindIgnoringCase(current, part);
            if (!other.isEmpty()) {
                current += QChar(u'/') + other;
                continue;
            }
            lookingUp = false;
        }
        current = exact;
    }
    return current;
}

std::string HostPath(std::string_view winPath) {
    // QFile::encodeName gives the local 8-bit form that the host's file calls expect.
    QByteArray bytes = QFile::encodeName(HostQPath(winPath));
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

std::string WinPathFromHost(const QString& hostPath) {
    // Links in the part that exists are resolved, so that a path reached through dosdevices/c: maps to C:.
    QString host = QDir::cleanPath(QFileInfo(hostPath).absoluteFilePath());
    QString tail;
    // canonicalFilePath is empty for missing paths, so the loop climbs to the nearest existing
    // ancestor and keeps the rest as tail. Example: /p/drive_c/new/f with only /p/drive_c present
    // gives host /p/drive_c and tail /new/f.
    while (!QFileInfo::exists(host) && host != QStringLiteral("/")) {
        int cut = host.lastIndexOf(u'/');
        tail = host.mid(cut) + tail;
        host = cut > 0 ? host.left(cut) : QStringLiteral("/");
    }
    host = QFileInfo(host).canonicalFilePath() + tail;
    // When only "/" exists, the canonical "/" plus the tail begins with two slashes, and one of
    // them is removed.
    if (host.startsWith(QStringLiteral("//"))) host.remove(0, 1);
    std::string bestDrive;
    QString bestTarget;
    // The drive whose target is longest and contains the path wins, so a path under drive_c
    // becomes C: rather than Z:, whose target "/" contains everything. A "/" target is tested
    // without an added slash, because "//" would match nothing.
    for (const DriveLink& d : DriveLinks()) {
        const QString& target = d.Target;
        bool inside =
            host == target || host.startsWith(target == QStringLiteral("/") ? target : target + u'/');
        if (inside && target.size() > bestTarget.size()) {
            bestTarget = target;
            bestDrive = d.Drive;
        }
    }
    if (bestDrive.empty()) {
        // Without a drive for it (z: removed by the user) the path still reads as Windows form.
        bestDrive = "Z:";
        bestTarget = QStringLiteral("/");
    }
    // Skips the target and its separator. A path equal to its target leaves rest empty, giving for
    // example "C:\".
    QString rest = host.mid(bestTarget == QStringLiteral("/") ? 1 : bestTarget.size() + 1);
    std::string out = bestDrive + "\\";
    out += FromQString(rest);
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

std::vector<DriveLink> DriveLinks() {
    std::vector<DriveLink> out;
    QDir dos(PrefixFolder() + QStringLiteral("/dosdevices"));
    for (const QString& entry :
         dos.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        if (entry.size() != 2 || entry.at(1) != u':' || !entry.at(0).isLetter() ||
            entry.at(0).unicode() > 127)
            continue;
        QString target = QFileInfo(dos.filePath(entry)).canonicalFilePath();
        if (target.isEmpty() || !QFileInfo(target).isDir()) continue;
        out.push_back(
            {std::string(1, AnsiUpperChar(static_cast<char>(entry.at(0).unicode()))) + ":", target});
    }
    std::sort(out.begin(), out.end(),
              [](const DriveLink& a, const DriveLink& b) { return a.Drive < b.Drive; });
    return out;
}

QString UserRuntimeFolder(const QString& systemRuntime) {
    const QString set = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A set XDG_RUNTIME_DIR is returned unchecked. Any other folder must pass the lstat test: a
    // real directory (a link fails), owned by this uid, with no group or other permission bits.
    if (!set.isEmpty()) return set;
    const uid_t uid = getuid();
    auto privado = [uid](const QString& dir) {
        struct stat st {};
        return lstat(QFile::encodeName(dir).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
               st.st_uid == uid && (st.st_mode & 077) == 0;
    };
    const QString system = systemRuntime + QChar(u'/') + QString::number(uid);
    if (privado(system)) return system;
    const QString own = QDir::tempPath() + QStringLiteral("/salvora-") + QString::number(uid);
    // mkdir's result is not checked; the test that follows decides. If neither folder qualifies,
    // the result is empty.
    mkdir(QFile::encodeName(own).constData(), 0700); // an existing one must already be ours and private
    return privado(own) ? own : QString();
}

} // namespace plat
