#pragma once
// Paths in the program and the library are Windows-form texts (C:\Dados\x.VKS, \\srv\share\x). Every
// file-system call maps them to the host here. On Linux a prefix folder holds dosdevices/ with one symbolic
// link per drive letter (c: -> ../drive_c, z: -> /) and dosdevices/unc/<server>/<share> for network paths; a
// name that does not exist exactly is looked up ignoring case, as Windows does.

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The prefix folder: SALVORA_PREFIX, or "salvora" under the user's data folder. Its drive links are created
// the first time it is used.
QString PrefixFolder();
// Forgets the prefix so that the next call reads SALVORA_PREFIX again (tests point it at a temporary folder).
void ResetPrefixFolder();

// The user's private folder for locks and sockets: XDG_RUNTIME_DIR when it is set; without it (a program
// started from su, ssh or a service) the folder the system keeps for the user under `systemRuntime`
// ("/run/user/<uid>", where a desktop session's XDG_RUNTIME_DIR points) when it exists and is the user's,
// else a folder of the user's own under the temporary folder, created private. Copies of one user started
// with and without the variable so meet in one place on a usual system. Empty when no private folder can be
// had.
QString UserRuntimeFolder(const QString& systemRuntime = QStringLiteral("/run/user"));

// Host path of a Windows-form path. Existing components are matched ignoring case; the rest are kept as
// written. "." and ".." components are resolved as Windows resolves them, before any lookup.
QString HostQPath(std::string_view winPath);
std::string HostPath(std::string_view winPath); // the same, as UTF-8 bytes

// Windows-form path of a host path, through the drive whose target is the longest prefix of it (links on
// either side are resolved first). A path outside every drive is given on Z:, the host's root by convention.
std::string WinPathFromHost(const QString& hostPath);

// The drives of the prefix, by letter: "C:" and the host folder its link resolves to (links through other
// links followed). Links that lead nowhere are left out.
struct DriveLink {
    std::string Drive; // "C:"
    QString Target;    // canonical host folder
};
std::vector<DriveLink> DriveLinks();

// Parts of a Windows path.
bool IsPathDelimiter(char c);                       // "\" or "/"
std::string ExtractFilePath(std::string_view path); // up to and including the last "\" or ":"
std::string ExtractFileName(std::string_view path);
std::string ExtractFileExt(std::string_view path); // from the last "." of the name, with the "."
std::string ExtractFileDir(std::string_view path); // ExtractFilePath without the final "\" (kept for "C:\")
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);
std::string ChangeFileExt(std::string_view path, std::string_view ext);

} // namespace plat
