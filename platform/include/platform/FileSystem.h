#pragma once
// The file system as the program and the library use it: the find operation with Windows attribute bits,
// no-overwrite renames, file times in the Windows count, and the recycle bin. Paths are Windows-form texts.

#include <QFileDevice>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

constexpr std::uint32_t faReadOnly = 0x01;
constexpr std::uint32_t faHidden = 0x02;
constexpr std::uint32_t faSysFile = 0x04;
constexpr std::uint32_t faVolumeID = 0x08;
constexpr std::uint32_t faDirectory = 0x10;
constexpr std::uint32_t faArchive = 0x20;
constexpr std::uint32_t faAnyFile = 0x3F;

// A file time: 100-nanosecond intervals since 1 January 1601, UTC.
using FileTime = std::int64_t;

struct TSearchRec {
    std::string Name;       // as the file system reports it, in Windows-1252
    std::uint32_t Attr = 0; // fa* bits
    std::int64_t Size = 0;
    FileTime CreationTime = 0;
    FileTime LastWriteTime = 0;
    FileTime LastAccessTime = 0;
    bool IsLink = false; // reached through a symbolic link
};

// Entries of the mask's folder whose names match its last element, in file-system order. An entry is
// skipped when it carries the hidden, system, volume or folder bit and that bit is not requested; read-only
// and archive select nothing. "." and ".." are reported for a folder that is not a drive root. A mask that
// ends in "\" or names a missing folder finds nothing. Afterwards LastOSError() is 0 for a whole listing
// that found something, ENOENT for one that found nothing, and the system's code for a folder that could not
// be opened or read to its end (whatever was found before the failure is still returned).
std::vector<TSearchRec> FindFiles(std::string_view mask, std::uint32_t attributes);
// The entries FindFiles would find, for walks over many files that need only their names and kinds: each
// carries Name and the hidden, system and folder bits of Attr (neither read-only nor size nor times), and
// "." and ".." are left out. The kind comes from the listing itself where the file system tells it, so a
// plain file or folder costs no call of its own.
std::vector<TSearchRec> FindNames(std::string_view mask, std::uint32_t attributes);

// Windows' own wildcard rule for file names: "*" and "?" ignore case, and "*.*" also takes names without a
// dot.
bool MatchesFileMask(std::string_view name, std::string_view mask);

// Attribute bits of an existing entry, or -1 when there is none.
std::int32_t FileGetAttr(std::string_view path);
bool FileExists(std::string_view path);      // a file, not a folder
bool DirectoryExists(std::string_view path); // a folder
bool CreateDir(std::string_view path);       // one level; false when it exists or cannot be made
bool RemoveDir(std::string_view path);       // empty folders only
bool DeleteFile(std::string_view path);      // files only
// Renames a file or folder; fails, and changes nothing, when the new name exists already.
bool RenameFile(std::string_view oldPath, std::string_view newPath);
// Renames a file over another in one step: the target is replaced, never left half-written or missing.
bool ReplaceFile(std::string_view oldPath, std::string_view newPath);
// Moves a file or folder to the desktop's trash (the recycle bin).
bool MoveToRecycleBin(std::string_view path);
bool GetFileTimes(std::string_view path, FileTime& creation, FileTime& lastWrite);
std::int64_t FileSizeOf(std::string_view path); // -1 when missing

struct TFileStatus {
    bool Exists = false;
    std::int64_t Size = 0;
    std::int64_t ModifiedSeconds = 0; // Unix time
    std::int64_t ModifiedNanoseconds = 0;
    std::uint32_t Mode = 0; // the host's permission bits
};
TFileStatus StatFile(std::string_view path);
TFileStatus StatOpenFile(const QFileDevice& file);

// A file read from start to end with no call more than it needs, for code that reads many files: Open opens
// it and reads its status in one go; a folder is refused as it is on Windows.
class TReadFile {
public:
    TReadFile() = default;
    ~TReadFile() { Close(); }
    TReadFile(const TReadFile&) = delete;
    TReadFile& operator=(const TReadFile&) = delete;

    // `hostPath` is a host path in the file system's encoding. On failure Error() tells why.
    bool Open(const char* hostPath);
    // The status read when it was opened, and the status now.
    const TFileStatus& OpenStatus() const { return status_; }
    TFileStatus Status();
    // Up to `size` bytes; 0 at the end, -1 on an error (Error() tells it).
    std::int64_t Read(void* buffer, std::size_t size);
    void Close();
    int Error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
    TFileStatus status_;
};
// Writes the file's data through to the disk.
bool FlushToDisk(QFileDevice& file);
// Asks the system to forget the file's cached pages, so that what is read next comes from the disk (pages
// not yet written out stay); false where the system keeps them.
bool DropCachedPages(QFileDevice& file);

// The code of the last failed call of this header on this thread, and its text in Portuguese.
int LastOSError();
std::string SysErrorMessage(int code);
std::string FileErrorMessage(const QFileDevice& file);

// Conversions between file times and Unix time.
FileTime FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds);
std::int64_t UnixSecondsFromFileTime(FileTime ft);

} // namespace plat
