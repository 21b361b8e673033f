// The machine's version, memory and drives on a POSIX host: os-release, /proc/meminfo, the prefix's drive
// links, /proc/self/mountinfo, statvfs and the udev names of block devices.
#include "platform/SystemInfo.h"

#include "platform/Cp1252.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>

namespace plat {

namespace {

// Per thread, so codes set by one thread's calls never reach another thread's GetLastError.
thread_local std::uint32_t t_lastError = ERROR_SUCCESS;

std::mutex g_memoryMutex;
// When set, replaces the /proc/meminfo reading. It is called while g_memoryMutex is held, so it
// must not call SetMemoryStatusSource.
std::function<bool(TMemoryStatusEx&)> g_memorySource;

// Any errno not listed below maps to ERROR_NOT_READY.
std::uint32_t FromErrno(int e) {
    switch (e) {
    case ENOENT:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case ENOTDIR:
    case ELOOP:
        return ERROR_INVALID_DRIVE;
    case EIO:
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
        return ERROR_NOT_READY;
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case ETIMEDOUT:
    case ESTALE:
        return ERROR_BAD_NETPATH;
    default:
        return ERROR_NOT_READY;
    }
}

// The folder a drive letter stands for, its link resolved; empty (with the last error set) when the letter is
// no drive of the prefix or its link leads nowhere.
QString DriveTarget(char letter) {
    // An empty root reaches here as '\0' and fails the range test. "D:\" becomes 'd' and the link
    // prefix/dosdevices/d:.
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    if (lower < 'a' || lower > 'z') {
        SetLastError(ERROR_INVALID_DRIVE);
        return {};
    }
    const QString link =
        PrefixFolder() + QStringLiteral("/dosdevices/") + QChar(char16_t(lower)) + QChar(u':');
    const QString target = QFileInfo(link).canonicalFilePath();
    if (target.isEmpty() || !QFileInfo(target).isDir()) {
        SetLastError(ERROR_INVALID_DRIVE);
        return {};
    }
    return target;
}

char RootLetter(std::string_view root) {
    // Only the first character matters, so "c", "C:" and "c:\x" all name drive C.
    return root.empty() ? '\0' : root[0];
}

// mountinfo escapes blanks, tabs, newlines and backslashes as three octal digits.
QString Unescape(const QString& field) {
    // Example: "/mnt/a\040b" becomes "/mnt/a b", since octal 040 is a space. A backslash that is
    // not followed by three octal digits is copied unchanged.
    QByteArray in = field.toUtf8(), out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size()) {
            bool ok = false;
            int code = in.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(static_cast<char>(code));
                i += 3;
                continue;
            }
        }
        out.append(in[i]);
    }
    return QString::fromUtf8(out);
}

struct MountEntry {
    QString mountPoint;
    QString fsType;
    QString source;
};

// The mount that holds a folder: the entry of mountinfo with the longest mount point that contains it.
bool MountOf(const QString& folder, MountEntry& out) {
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (!f.open(QIODevice::ReadOnly)) return false;
    bool found = false;
    int bestLength = -1;
    QTextStream in(&f);
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
        // Field 4 is the mount point. After the lone "-" separator come the file system type and
        // then the source, so dash + 2 must be in range.
        const QStringList fields = line.split(u' ');
        const qsizetype dash = fields.indexOf(QStringLiteral("-"));
        if (fields.size() < 5 || dash < 0 || dash + 2 >= fields.size()) continue;
        const QString point = Unescape(fields[4]);
        const bool inside =
            folder == point || point == QStringLiteral("/") || folder.startsWith(point + QChar(u'/'));
        // Later entries with the same point are mounted over the earlier ones.
        if (inside && point.size() >= bestLength) {
            bestLength = int(point.size());
            out = {point, fields[dash + 1], Unescape(fields[dash + 2])};
            found = true;
        }
    }
    return found;
}

bool IsNetworkFs(const QString& fs) {
    static const QStringList kinds = {QStringLiteral("nfs"),           QStringLiteral("nfs4"),
                                      QStringLiteral("cifs"),          QStringLiteral("smb3"),
                                      QStringLiteral("smbfs"),         QStringLiteral("fuse.sshfs"),
                                      QStringLiteral("sshfs"),         QStringLiteral("9p"),
                                      QStringLiteral("afs"),           QStringLiteral("ceph"),
                                      QStringLiteral("fuse.glusterfs")};
    // The type must match one of these names exactly; there is no prefix test, so each fuse type
    // needs its own entry.
    return kinds.contains(fs);
}

// The udev name (label or UUID) whose link leads to the device, decoded from udev's \xHH escapes.
QString UdevName(const QString& folder, const QString& device) {
    // Links in the udev folder are compared after resolving both sides, so a device given as
    // another link to the same node still matches.
    const QString canonicalDevice = QFileInfo(device).canonicalFilePath();
    if (canonicalDevice.isEmpty()) return {};
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(dir.filePath(entry)).canonicalFilePath() != canonicalDevice) continue;
        QByteArray in = QFile::encodeName(entry), out;
        for (qsizetype i = 0; i < in.size(); ++i) {
            // Example: "My\x20Disk" decodes to "My Disk". The first link that matches is used.
            if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
                bool ok = false;
                int code = in.mid(i + 2, 2).toInt(&ok, 16);
                if (ok) {
                    out.append(static_cast<char>(code));
                    i += 3;
                    continue;
                }
            }
            out.append(in[i]);
        }
        return QString::fromUtf8(out);
    }
    return {};
}

// A FAT serial ("1A2B-0C0D") is the number itself, an NTFS one (16 digits) keeps its low half as Windows
// does, and a longer UUID folds into 32 bits.
std::uint32_t SerialFromUuid(const QString& uuid) {
    QString hex = uuid;
    hex.remove(u'-');
    bool ok = false;
    // Example: "1A2B-0C0D" gives 0x1A2B0C0D. A 16-digit serial keeps its last 8 digits. A 32-digit
    // UUID is the XOR of its four 8-digit words, and a chunk that is not valid hex adds 0.
    if (hex.size() <= 8) return hex.toUInt(&ok, 16);
    if (hex.size() == 16) return hex.right(8).toUInt(&ok, 16);
    std::uint32_t serial = 0;
    for (qsizetype i = 0; i < hex.size(); i += 8)
        serial ^= hex.mid(i, 8).toUInt(&ok, 16);
    return serial;
}

} // namespace

bool GetVersionEx(TOSVersionInfo& info) {
    utsname u{};
    if (uname(&u) != 0) return false;
    info = {};
    info.dwPlatformId = VER_PLATFORM_LINUX;
    unsigned major = 0, minor = 0, build = 0;
    // A release of the form A.B.C-suffix yields A, B and C. Fields that sscanf cannot read stay 0
    // from the reset above.
    std::sscanf(u.release, "%u.%u.%u", &major, &minor, &build);
    info.dwMajorVersion = major;
    info.dwMinorVersion = minor;
    info.dwBuildNumber = build;
    return true;
}

std::string OsPrettyName() {
    // The first of the two files that opens decides the result. If it has no PRETTY_NAME line, the
    // result is empty.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile f(QString::fromLatin1(path));
        if (!f.open(QIODevice::ReadOnly)) continue;
        QTextStream in(&f);
        for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
            if (!line.startsWith(QStringLiteral("PRETTY_NAME="))) continue;
            // 12 is the length of "PRETTY_NAME=". Matching single or double quotes around the
            // value are stripped.
            QString value = line.mid(12).trimmed();
            if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
                value.back() == value.front())
                value = value.mid(1, value.size() - 2);
            return FromQString(value);
        }
        return {};
    }
    return {};
}

bool GlobalMemoryStatusEx(TMemoryStatusEx& status) {
    {
        std::lock_guard lock(g_memoryMutex);
        if (g_memorySource) return g_memorySource(status);
    }
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly)) return false;
    std::map<QString, std::uint64_t> kb;
    QTextStream in(&f);
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0) continue;
        QString value = line.mid(colon + 1).trimmed();
        value.remove(QStringLiteral(" kB"));
        // Example: "MemTotal:  2048 kB" stores 2048 under "MemTotal". Lines without a unit are
        // stored as they stand.
        kb[line.left(colon)] = value.toULongLong();
    }
    // A zero total would divide by zero in the load formula below.
    if (!kb.count(QStringLiteral("MemTotal")) || kb[QStringLiteral("MemTotal")] == 0) return false;
    status.ullTotalPhys = kb[QStringLiteral("MemTotal")] * 1024;
    // Older kernels have no MemAvailable; free memory is then the nearest figure.
    status.ullAvailPhys = (kb.count(QStringLiteral("MemAvailable")) ? kb[QStringLiteral("MemAvailable")]
                                                                    : kb[QStringLiteral("MemFree")]) *
                          1024;
    // Available memory is clamped to the total so that used cannot wrap around.
    if (status.ullAvailPhys > status.ullTotalPhys) status.ullAvailPhys = status.ullTotalPhys;
    const std::uint64_t used = status.ullTotalPhys - status.ullAvailPhys;
    // The load is rounded to the nearest percent. Example: total 1000 and available 333 give used
    // 667 and (66700 + 500) / 1000 = 67.
    status.dwMemoryLoad =
        static_cast<std::uint32_t>((used * 100 + status.ullTotalPhys / 2) / status.ullTotalPhys);
    return true;
}

void SetMemoryStatusSource(std::function<bool(TMemoryStatusEx&)> source) {
    std::lock_guard lock(g_memoryMutex);
    // Passing an empty function brings back the /proc/meminfo reading.
    g_memorySource = std::move(source);
}

std::uint32_t GetLastError() {
    return t_lastError;
}

void SetLastError(std::uint32_t code) {
    t_lastError = code;
}

std::uint32_t GetLogicalDrives() {
    std::uint32_t bits = 0;
    // Each missing letter makes DriveTarget set ERROR_INVALID_DRIVE, so the caller's last error is
    // saved and restored around the scan.
    const std::uint32_t saved = GetLastError();
    for (char c = 'A'; c <= 'Z'; ++c)
        if (!DriveTarget(c).isEmpty()) bits |= 1u << (c - 'A');
    SetLastError(saved);
    return bits;
}

std::uint32_t GetDriveTypeA(std::string_view root) {
    const QString target = DriveTarget(RootLetter(root));
    if (target.isEmpty()) return DRIVE_NO_ROOT_DIR;
    MountEntry m;
    // Mount types decide the kind: network types are remote, iso9660 and udf are CD-ROMs, tmpfs
    // and ramfs are RAM disks, and everything else is fixed.
    if (!MountOf(target, m)) return DRIVE_UNKNOWN;
    if (IsNetworkFs(m.fsType)) return DRIVE_REMOTE;
    if (m.fsType == QStringLiteral("iso9660") || m.fsType == QStringLiteral("udf")) return DRIVE_CDROM;
    if (m.fsType == QStringLiteral("tmpfs") || m.fsType == QStringLiteral("ramfs")) return DRIVE_RAMDISK;
    return DRIVE_FIXED;
}

bool GetDiskFreeSpaceExA(std::string_view root, std::uint64_t* freeToCaller, std::uint64_t* totalBytes,
                         std::uint64_t* totalFree) {
    // An empty root measures the current folder. A bad letter returns false with DriveTarget's
    // last error left in place.
    QString folder = QStringLiteral(".");
    if (!root.empty()) {
        folder = DriveTarget(RootLetter(root));
        if (folder.isEmpty()) return false;
    }
    struct statvfs st {};
    if (statvfs(QFile::encodeName(folder).constData(), &st) != 0) {
        SetLastError(FromErrno(errno));
        return false;
    }
    // f_frsize is the unit the block counts use. When it is 0, f_bsize is used instead.
    const std::uint64_t unit = st.f_frsize ? st.f_frsize : st.f_bsize;
    if (freeToCaller) *freeToCaller = std::uint64_t(st.f_bavail) * unit;
    if (totalBytes) *totalBytes = std::uint64_t(st.f_blocks) * unit;
    if (totalFree) *totalFree = std::uint64_t(st.f_bfree) * unit;
    return true;
}

bool GetVolumeDetails(char letter, TVolumeDetails& out) {
    const QString target = DriveTarget(letter);
    if (target.isEmpty()) return false;
    const QByteArray host = QFile::encodeName(target);
    struct statvfs st {};
    struct statfs sf {};
    if (statvfs(host.constData(), &st) != 0 || statfs(host.constData(), &sf) != 0) {
        SetLastError(FromErrno(errno));
        return false;
    }
    out = {};
    out.BlockSize = st.f_frsize ? st.f_frsize : st.f_bsize;
    out.TotalBlocks = st.f_blocks;
    out.FreeBlocks = st.f_bfree;
    out.AvailableBlocks = st.f_bavail;
    out.MaxComponentLength = static_cast<std::uint32_t>(st.f_namemax);
    // These three flags are reported for every volume; read-only is the only flag taken from the
    // mount.
    out.FileSystemFlags = FILE_CASE_SENSITIVE_SEARCH | FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK;
    if (st.f_flag & ST_RDONLY) out.FileSystemFlags |= FILE_READ_ONLY_VOLUME;
    MountEntry m;
    QString uuid;
    if (MountOf(target, m)) {
        out.FileSystem = FromQString(m.fsType);
        out.Source = FromQString(m.source);
        // Label and UUID come from udev links, which exist only for /dev/ devices, so other
        // sources get neither.
        if (m.source.startsWith(QStringLiteral("/dev/"))) {
            out.Label = FromQString(UdevName(QStringLiteral("/dev/disk/by-label"), m.source));
            uuid = UdevName(QStringLiteral("/dev/disk/by-uuid"), m.source);
        }
    }
    if (!uuid.isEmpty()) {
        out.SerialNumber = SerialFromUuid(uuid);
    } else {
        // Without a UUID, the serial is the XOR of the two words of the file system id from
        // statfs.
        int words[2];
        static_assert(sizeof(words) == sizeof(sf.f_fsid));
        std::memcpy(words, &sf.f_fsid, sizeof(words));
        out.SerialNumber = static_cast<std::uint32_t>(words[0]) ^ static_cast<std::uint32_t>(words[1]);
    }
    return true;
}

bool WNetGetConnection(char letter, std::string& remoteName) {
    const QString target = DriveTarget(letter);
    MountEntry m;
    // Only network mounts count as connections. The remote name is the mount source exactly as
    // mountinfo reports it.
    if (target.isEmpty() || !MountOf(target, m) || !IsNetworkFs(m.fsType)) {
        SetLastError(ERROR_NOT_CONNECTED);
        return false;
    }
    remoteName = FromQString(m.source);
    return true;
}

} // namespace plat
