// The find operation and file calls on a POSIX host. Attributes follow the Windows meaning: a name that
// starts with "." is hidden; anything that is neither a regular file nor a folder (sockets, FIFOs, devices,
// broken links) is a system entry that no listing takes unless asked; read-only means not writable by this
// user.
#include "platform/FileSystem.h"

#include "platform/Cp1252.h"
#include "platform/Paths.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// Holds the error code of this thread, set by each failing call and read by LastOSError.
// Successful calls other than FindFiles and FindNames leave it untouched.
thread_local int t_lastError = 0;

// Records errno and returns false, so callers can write "call == 0 || Fail()" and keep both the
// result and the code.
bool Fail() {
    t_lastError = errno;
    return false;
}

// The offset in seconds between the FileTime epoch and the Unix epoch. A FileTime counts
// 100-nanosecond ticks.
constexpr std::int64_t kUnixEpochInFileTimeSeconds = 11644473600LL;

// attr holds Windows-style fa* bits, the times are FileTime ticks, and link tells whether the name
// itself is a symbolic link.
struct EntryInfo {
    bool ok = false;
    std::uint32_t attr = 0;
    std::int64_t size = 0;
    FileTime creation = 0, write = 0, access = 0;
    bool link = false;
};

EntryInfo Inspect(int dirfd, const char* name, const std::string& cpName) {
    EntryInfo info;
    struct statx stx {};
    // Links are followed first. If that fails, as for a broken link, the entry is inspected
    // without following, and followed stays false so it is classed as a system file rather than
    // dropped.
    bool followed = statx(dirfd, name, AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &stx) == 0;
    if (!followed && statx(dirfd, name, AT_STATX_SYNC_AS_STAT | AT_SYMLINK_NOFOLLOW,
                           STATX_BASIC_STATS | STATX_BTIME, &stx) != 0)
        return info;
    info.ok = true;
    struct stat lst {};
    // A separate check without following is needed because statx above may have looked through the
    // link.
    info.link = fstatat(dirfd, name, &lst, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(lst.st_mode);
    mode_t mode = stx.stx_mode;
    // Only a target that was reached can count as a folder or a regular file; a broken link falls
    // through to faSysFile.
    if (followed && S_ISDIR(mode))
        info.attr |= faDirectory;
    else if (followed && S_ISREG(mode))
        info.attr |= faArchive;
    else
        info.attr |= faSysFile;
    // An empty cpName, which GetFileTimes passes, skips the hidden test. "." and ".." are never
    // hidden.
    if (!cpName.empty() && cpName[0] == '.' && cpName != "." && cpName != "..") info.attr |= faHidden;
    // AT_EACCESS checks with the effective user. ENOENT, as for a broken link, does not mark the
    // entry read-only.
    if (faccessat(dirfd, name, W_OK, AT_EACCESS) != 0 && errno != ENOENT) info.attr |= faReadOnly;
    // Only regular files report a size. When a link was followed, this is the size of its target.
    info.size = S_ISREG(mode) ? static_cast<std::int64_t>(stx.stx_size) : 0;
    info.write = FileTimeFromUnix(stx.stx_mtime.tv_sec, stx.stx_mtime.tv_nsec);
    info.access = FileTimeFromUnix(stx.stx_atime.tv_sec, stx.stx_atime.tv_nsec);
    // Not every file system keeps a birth time; the modification time is the closest stand-in.
    info.creation = (stx.stx_mask & STATX_BTIME)
                        ? FileTimeFromUnix(stx.stx_btime.tv_sec, stx.stx_btime.tv_nsec)
                        : info.write;
    return info;
}

// An entry with any of the hidden, system, volume or folder bits is kept only if every such bit it
// has was requested. Plain files, including read-only ones, always pass. A hidden folder therefore
// needs both faHidden and faDirectory.
bool Wanted(std::uint32_t attr, std::uint32_t requested) {
    constexpr std::uint32_t selective = faHidden | faSysFile | faVolumeID | faDirectory;
    return (attr & selective & ~requested) == 0;
}

// Greedy wildcard match that backtracks to the most recent star, comparing case-insensitively
// through AnsiUpperChar. A ? consumes exactly one character.
bool MatchWild(std::string_view name, std::string_view mask) {
    std::size_t n = 0, m = 0, starM = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || AnsiUpperChar(mask[m]) == AnsiUpperChar(name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (starM != std::string_view::npos) {
            // On a mismatch, the last star absorbs one more name character and matching resumes
            // after it. For example, "a*c" against "abbc" retries at the second b and then at the
            // c.
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end of the mask match the empty remainder.
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

bool IsRootFolder(const std::string& folder) {
    // "C:\" or "\\server\share\"
    if (folder.size() == 3 && folder[1] == ':' && IsPathDelimiter(folder[2])) return true;
    if (folder.size() > 2 && IsPathDelimiter(folder[0]) && IsPathDelimiter(folder[1])) {
        int delimiters = 0;
        for (std::size_t i = 2; i < folder.size(); ++i)
            if (IsPathDelimiter(folder[i])) ++delimiters;
        // For a UNC path, a root allows at most two delimiters after the leading pair.
        // "\\server\share\" has two and is a root, while "\\server\share\dir\" has three and is
        // not.
        return delimiters <= 2;
    }
    return false;
}

} // namespace

FileTime FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds) {
    // Unix second 0 becomes 11644473600 * 10^7 ticks. Nanoseconds are truncated to whole
    // 100-nanosecond ticks.
    return (seconds + kUnixEpochInFileTimeSeconds) * 10000000LL + nanoseconds / 100;
}

std::int64_t UnixSecondsFromFileTime(FileTime ft) {
    // C++ division truncates toward zero, so a negative tick count that is not a whole second is
    // stepped down. For example, -1 tick gives -1 second before the offset is applied.
    std::int64_t secs = ft / 10000000LL;
    if (ft % 10000000LL < 0) --secs;
    return secs - kUnixEpochInFileTimeSeconds;
}

bool MatchesFileMask(std::string_view name, std::string_view mask) {
    // "README" fails "*.*" directly but matches as "README.". The names "." and ".." are excluded
    // so that they never gain a dot.
    if (MatchWild(name, mask)) return true;
    // A name without an extension also answers to masks that ask for one ("*.*", "x.*", "*.").
    return name.find('.') == std::string_view::npos && name != "." && name != ".." &&
           MatchWild(std::string(name) + ".", mask);
}

std::vector<TSearchRec> FindFiles(std::string_view mask, std::uint32_t attributes) {
    std::vector<TSearchRec> out;
    std::size_t cut = std::string_view::npos;
    // Finds the last delimiter, or a drive colon at index 1. For "C:x*.txt" the folder is "C:" and
    // the pattern is "x*.txt".
    for (std::size_t i = mask.size(); i > 0; --i)
        if (IsPathDelimiter(mask[i - 1]) || (mask[i - 1] == ':' && i == 2)) {
            cut = i - 1;
            break;
        }
    std::string folder = cut == std::string_view::npos ? std::string() : std::string(mask.substr(0, cut + 1));
    std::string pattern(cut == std::string_view::npos ? mask : mask.substr(cut + 1));
    // A mask ending in a delimiter leaves no pattern and is reported as ENOENT with an empty
    // result.
    if (pattern.empty()) {
        t_lastError = ENOENT;
        return out;
    }
    // An empty folder part means the current directory.
    QByteArray host = QFile::encodeName(folder.empty() ? QStringLiteral(".") : HostQPath(folder));
    DIR* dir = opendir(host.constData());
    if (!dir) {
        Fail();
        return out;
    }
    int dirfd = ::dirfd(dir);
    // "." and ".." are built here only when folders are wanted and the folder is not a root. The
    // readdir loop skips its own copies so the entries are not listed twice.
    if (!IsRootFolder(folder) && (attributes & faDirectory)) {
        for (const char* dot : {".", ".."}) {
            if (!MatchWild(dot, pattern)) continue;
            EntryInfo info = Inspect(dirfd, dot, dot);
            if (!info.ok) continue;
            TSearchRec rec;
            rec.Name = dot;
            // Dot entries carry only faDirectory: never hidden, read-only or sized.
            rec.Attr = faDirectory;
            rec.CreationTime = info.creation, rec.LastWriteTime = info.write,
            rec.LastAccessTime = info.access;
            out.push_back(rec);
        }
    }
    int readError = 0;
    for (;;) {
        // errno is cleared so that a null from readdir can be told apart: the end of the directory
        // leaves it at 0, while a read error sets it.
        errno = 0;
        dirent* e = readdir(dir);
        if (!e) {
            readError = errno;
            break;
        }
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        std::string name = FromQString(QFile::decodeName(e->d_name));
        if (!MatchesFileMask(name, pattern)) continue;
        EntryInfo info = Inspect(dirfd, e->d_name, name);
        // An entry that cannot be inspected, for example one removed since the listing, is
        // skipped.
        if (!info.ok || !Wanted(info.attr, attributes)) continue;
        TSearchRec rec;
        rec.Name = name;
        rec.Attr = info.attr;
        rec.Size = info.size;
        rec.CreationTime = info.creation;
        rec.LastWriteTime = info.write;
        rec.LastAccessTime = info.access;
        rec.IsLink = info.link;
        out.push_back(std::move(rec));
    }
    closedir(dir);
    // A listing cut short says why, even when it found something: the caller must not take it as whole.
    t_lastError = readError ? readError : out.empty() ? ENOENT : 0;
    return out;
}

// A lighter listing that fills only Name and Attr. It uses the type from the directory entry where
// it can, so most entries need no stat. Unlike FindFiles, it gives no dot entries, sizes, times,
// link flag or read-only bit.
std::vector<TSearchRec> FindNames(std::string_view mask, std::uint32_t attributes) {
    std::vector<TSearchRec> out;
    std::size_t cut = std::string_view::npos;
    for (std::size_t i = mask.size(); i > 0; --i)
        if (IsPathDelimiter(mask[i - 1]) || (mask[i - 1] == ':' && i == 2)) {
            cut = i - 1;
            break;
        }
    const std::string folder =
        cut == std::string_view::npos ? std::string() : std::string(mask.substr(0, cut + 1));
    const std::string pattern(cut == std::string_view::npos ? mask : mask.substr(cut + 1));
    if (pattern.empty()) {
        t_lastError = ENOENT;
        return out;
    }
    const QByteArray host = QFile::encodeName(folder.empty() ? QStringLiteral(".") : HostQPath(folder));
    DIR* dir = opendir(host.constData());
    if (!dir) {
        Fail();
        return out;
    }
    const int dirfd = ::dirfd(dir);
    int readError = 0;
    for (;;) {
        errno = 0;
        dirent* e = readdir(dir);
        if (!e) {
            readError = errno;
            break;
        }
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        std::string name = FromQString(QFile::decodeName(e->d_name));
        if (!MatchesFileMask(name, pattern)) continue;
        std::uint32_t attr;
        if (e->d_type == DT_REG) {
            attr = faArchive;
        } else if (e->d_type == DT_DIR) {
            attr = faDirectory;
        } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            // What a link leads to, or what a file system that does not say in its listing holds.
            struct stat st {};
            // This stat follows links, so a link to a folder is listed as a folder.
            if (fstatat(dirfd, e->d_name, &st, 0) == 0)
                attr = S_ISDIR(st.st_mode) ? faDirectory : S_ISREG(st.st_mode) ? faArchive : faSysFile;
            else if (fstatat(dirfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                attr = faSysFile; // a broken link
            else
                continue; // gone since the listing
        } else {
            attr = faSysFile;
        }
        // Names from readdir are never empty, so indexing the first character is in range.
        if (name[0] == '.') attr |= faHidden;
        if (!Wanted(attr, attributes)) continue;
        TSearchRec rec;
        rec.Name = std::move(name);
        rec.Attr = attr;
        out.push_back(std::move(rec));
    }
    closedir(dir);
    // As FindFiles: a listing cut short says why, so the walk does not take it as whole.
    t_lastError = readError ? readError : out.empty() ? ENOENT : 0;
    return out;
}

// Returns -1 with the error recorded when the path cannot be inspected. The trailing delimiter is
// dropped before the name is taken, so "dir/.cache/" still reads as hidden.
std::int32_t FileGetAttr(std::string_view path) {
    std::string host = HostPath(path);
    std::string name = ExtractFileName(ExcludeTrailingPathDelimiter(path));
    EntryInfo info = Inspect(AT_FDCWD, host.c_str(), name);
    if (!info.ok) {
        Fail();
        return -1;
    }
    return static_cast<std::int32_t>(info.attr);
}

bool FileExists(std::string_view path) {
    struct stat st {};
    // stat follows links, so a link to a folder is not a file. A missing path records errno and
    // gives false.
    return stat(HostPath(path).c_str(), &st) == 0 ? !S_ISDIR(st.st_mode) : Fail();
}

bool DirectoryExists(std::string_view path) {
    struct stat st {};
    return stat(HostPath(path).c_str(), &st) == 0 ? S_ISDIR(st.st_mode) : Fail();
}

bool CreateDir(std::string_view path) {
    // The 0777 mode is further reduced by the process umask.
    return mkdir(HostPath(path).c_str(), 0777) == 0 || Fail();
}

bool RemoveDir(std::string_view path) {
    return rmdir(HostPath(path).c_str()) == 0 || Fail();
}

bool DeleteFile(std::string_view path) {
    std::string host = HostPath(path);
    struct stat st {};
    // lstat does not follow links, so a link to a folder is unlinked as a link while a real folder
    // is refused with EISDIR.
    if (lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return Fail();
    }
    return unlink(host.c_str()) == 0 || Fail();
}

bool RenameFile(std::string_view oldPath, std::string_view newPath) {
    std::string from = HostPath(oldPath), to = HostPath(newPath);
    // With RENAME_NOREPLACE, an existing target fails with EEXIST. EINVAL or ENOSYS means the flag
    // is unsupported, and the fallback below is used.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return Fail();
    // File systems without the no-replace flag: a hard link cannot overwrite either.
    struct stat st {};
    if (lstat(from.c_str(), &st) != 0) return Fail();
    if (!S_ISDIR(st.st_mode)) {
        // link fails with EEXIST if the target exists. The original name is removed only after the
        // new one is in place.
        if (link(from.c_str(), to.c_str()) != 0) return Fail();
        return unlink(from.c_str()) == 0 || Fail();
    }
    if (lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return Fail();
    }
    return rename(from.c_str(), to.c_str()) == 0 || Fail();
}

bool ReplaceFile(std::string_view oldPath, std::string_view newPath) {
    // rename replaces an existing target in one step.
    return rename(HostPath(oldPath).c_str(), HostPath(newPath).c_str()) == 0 || Fail();
}

namespace {
TFileStatus FromStat(const struct stat& st) {
    TFileStatus s;
    s.Exists = true;
    s.Size = static_cast<std::int64_t>(st.st_size);
    s.ModifiedSeconds = st.st_mtim.tv_sec;
    s.ModifiedNanoseconds = st.st_mtim.tv_nsec;
    // Keeps the permission bits together with setuid, setgid and sticky, and drops the file type.
    s.Mode = st.st_mode & 07777;
    return s;
}
} // namespace

TFileStatus StatFile(std::string_view path) {
    struct stat st {};
    if (stat(HostPath(path).c_str(), &st) != 0) {
        Fail();
        return {};
    }
    return FromStat(st);
}

TFileStatus StatOpenFile(const QFileDevice& file) {
    struct stat st {};
    if (fstat(file.handle(), &st) != 0) {
        Fail();
        return {};
    }
    return FromStat(st);
}

bool TReadFile::Open(const char* hostPath) {
    Close();
    error_ = 0;
    // The open is retried when a signal interrupts it.
    do
        fd_ = ::open(hostPath, O_RDONLY | O_CLOEXEC);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    struct stat st {};
    // st is zero-filled, so if fstat fails S_ISDIR is false and errno is reported. error_ is set
    // before Close can change errno.
    if (fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
        error_ = S_ISDIR(st.st_mode) ? EISDIR : errno;
        Close();
        return false;
    }
    // The status is captured once, at open. Status() below asks the descriptor again each time.
    status_ = FromStat(st);
    return true;
}

TFileStatus TReadFile::Status() {
    struct stat st {};
    if (fd_ < 0 || fstat(fd_, &st) != 0) {
        error_ = fd_ < 0 ? EBADF : errno;
        return {};
    }
    return FromStat(st);
}

std::int64_t TReadFile::Read(void* buffer, std::size_t size) {
    for (;;) {
        // Returns the bytes read (possibly fewer than size), 0 at end of file, or -1 with error_
        // set. Interrupted reads are retried.
        const ssize_t n = ::read(fd_, buffer, size);
        if (n >= 0) return n;
        if (errno != EINTR) {
            error_ = errno;
            return -1;
        }
    }
}

void TReadFile::Close() {
    // Can be called repeatedly; the descriptor is marked closed after the first call.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool FlushToDisk(QFileDevice& file) {
    // Qt's buffer must reach the descriptor before fsync can push it to disk.
    if (!file.flush()) return false;
    return fsync(file.handle()) == 0 || Fail();
}

// An offset and length of 0 cover the whole file. A failure here does not update LastOSError.
bool DropCachedPages(QFileDevice& file) {
    // posix_fadvise gives its error back instead of setting errno.
    return posix_fadvise(file.handle(), 0, 0, POSIX_FADV_DONTNEED) == 0;
}

bool MoveToRecycleBin(std::string_view path) {
    QString host = HostQPath(path);
    struct stat st {};
    // lstat first reports a missing path with its real errno. A moveToTrash failure gives no
    // errno, so EACCES is recorded instead.
    if (lstat(QFile::encodeName(host).constData(), &st) != 0) return Fail();
    return QFile::moveToTrash(host) || (errno = EACCES, Fail());
}

bool GetFileTimes(std::string_view path, FileTime& creation, FileTime& lastWrite) {
    std::string host = HostPath(path);
    // Passing an empty name skips the hidden test, since only the times are used.
    EntryInfo info = Inspect(AT_FDCWD, host.c_str(), "");
    if (!info.ok) return Fail();
    creation = info.creation;
    lastWrite = info.write;
    return true;
}

std::int64_t FileSizeOf(std::string_view path) {
    struct stat st {};
    // stat follows links, so a link reports the size of its target.
    if (stat(HostPath(path).c_str(), &st) != 0) {
        Fail();
        return -1;
    }
    return static_cast<std::int64_t>(st.st_size);
}

// Holds the code from the latest failing call on this thread, or from the latest FindFiles or
// FindNames.
int LastOSError() {
    return t_lastError;
}

// Codes outside the listed cases get a generic text ending in the decimal number.
std::string SysErrorMessage(int code) {
    switch (code) {
    case 0:
        return "A operação foi concluída com êxito"_w;
    case ENOENT:
        return "O sistema não pode encontrar o arquivo ou a pasta especificada"_w;
    case EACCES:
    case EPERM:
        return "Acesso negado"_w;
    case ENOSPC:
        return "Não há espaço suficiente no disco"_w;
    case EDQUOT:
        return "A cota de disco foi excedida"_w;
    case EEXIST:
        return "O arquivo ou a pasta já existe"_w;
    case ENOTEMPTY:
        return "A pasta não está vazia"_w;
    case EROFS:
        return "O disco está protegido contra gravação"_w;
    case EIO:
        return "Erro de entrada e saída no dispositivo"_w;
    case ENOTDIR:
        return "O nome da pasta é inválido"_w;
    case EISDIR:
        return "O caminho indica uma pasta, não um arquivo"_w;
    case EBUSY:
    case ETXTBSY:
        return "O arquivo está sendo usado por outro processo"_w;
    case ENAMETOOLONG:
        return "O nome do arquivo é longo demais"_w;
    case EMFILE:
    case ENFILE:
        return "Arquivos abertos demais"_w;
    case EXDEV:
        return "Não é possível mover o arquivo para outro disco"_w;
    case ENOMEM:
        return "Memória insuficiente"_w;
    default:
        return "Erro do sistema "_w + std::to_string(code);
    }
}

std::string FileErrorMessage(const QFileDevice& file) {
    // errno is read before anything else can change it. Qt's own error text is used only when
    // errno is 0.
    int code = errno;
    if (code != 0) return SysErrorMessage(code);
    return FromQString(file.errorString());
}

} // namespace plat
