// File and folder helpers. The program finds its schedule files, the administrators' folders and the
// companies' databases through fFilesListSorted, creates folders with NewFolder and tests them with
// fFolderExists.
#include "Functions/Functions.h"

#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Masks.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/System.h"
#include "platform/SysUtils.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>

#include <memory>
#include <set>

using plat::TStringList;
using plat::Variant;

namespace {

// Everything up to and including the last "\" of a mask; empty when it has none.
std::string MaskFolder(std::string_view mask) {
    // For "C:\Dados\*.db" the last "\" is at index 8, so the result is "C:\Dados\".
    std::size_t p = mask.rfind('\\');
    return p == std::string_view::npos ? std::string() : std::string(mask.substr(0, p + 1));
}

// The text after the last "\", or the whole mask when it has none: "C:\Dados\*.db" gives "*.db".
std::string MaskFilePart(std::string_view mask) {
    std::size_t p = mask.rfind('\\');
    return std::string(p == std::string_view::npos ? mask : mask.substr(p + 1));
}

// Expands one mask over the folder tree below its folder. A folder reached again below itself (through a link
// that points up the tree) is not walked again, so the walk always ends; a linked folder elsewhere is walked
// under its own name.
void ExpandMask(const std::string& mask, bool exclusion, TStringList& expanded,
                std::set<QString>& ancestors) {
    // The mask is recorded before its subfolders are walked, so its own level is listed even when
    // the walk stops at the next line; exclusions carry a leading "-" so the caller can tell them
    // apart in the one sorted list.
    expanded.Add(exclusion ? "-" + mask : mask);
    const std::string folder = MaskFolder(mask);
    // Canonical paths make a folder reached through a link compare equal to the folder itself; an
    // empty folder part stands for the current folder.
    const QString canonical = QFileInfo(plat::HostQPath(folder.empty() ? "." : folder)).canonicalFilePath();
    // A folder already on the chain being walked ends this branch. A folder that does not exist
    // gives an empty canonical path and is not tracked.
    if (!canonical.isEmpty() && !ancestors.insert(canonical).second) return;
    const std::string filePart = MaskFilePart(mask);
    // The search returns every entry; only subfolders are kept, and names starting with "." drop
    // ".", ".." and dot-named folders.
    for (const plat::TSearchRec& rec : plat::FindFiles(folder + "*.*", plat::faDirectory)) {
        if (!(rec.Attr & plat::faDirectory) || rec.Name.empty() || rec.Name[0] == '.') continue;
        // Each subfolder gets the same file part: "C:\A\*.txt" with subfolder B leads to
        // "C:\A\B\*.txt".
        ExpandMask(folder + rec.Name + "\\" + filePart, exclusion, expanded, ancestors);
    }
    // Erasing on the way back keeps only the current chain in the set, so a folder reached by two
    // separate branches is walked on each.
    ancestors.erase(canonical);
}

} // namespace

// Lists the matches of one mask in its own folder only, without subfolders, each with the mask's
// folder in front.
TStringList* fFilesListSorted(std::string_view mask, bool sorted, std::uint32_t attributes,
                              std::string_view order) {
    auto list = std::make_unique<TStringList>();
    list->SetSorted(sorted);
    const std::string folder = MaskFolder(mask);
    for (const plat::TSearchRec& rec : plat::FindFiles(mask, attributes)) {
        // Only when the attributes are exactly faDirectory are files and the "." and ".." entries
        // dropped; any other attribute set keeps every entry.
        if (attributes == plat::faDirectory &&
            (!(rec.Attr & plat::faDirectory) || rec.Name == "." || rec.Name == ".."))
            continue;
        list->Add(folder + rec.Name);
    }
    // Order "D" reverses the ascending list by swapping ends toward the middle: with 5 items,
    // pairs (0,4) and (1,3) swap and item 2 stays. The list is then marked unsorted.
    if (sorted && order == "D" && list->Count() > 0) {
        list->SetSorted(false);
        for (int i = 0, j = list->Count() - 1; i < j; ++i, --j)
            list->Exchange(i, j);
    }
    return list.release();
}

Variant fFilesList(std::string_view mask) {
    // The array starts with bounds 0 to 0, and each match with the archive attribute is appended
    // after it.
    Variant result = Variant::CreateArray(0, 0);
    const std::string folder = MaskFolder(mask);
    for (const plat::TSearchRec& rec : plat::FindFiles(mask, plat::faArchive))
        fVarArrayAppend(result, Variant(folder + rec.Name));
    return result;
}

// Masks are separated by ";", and a leading "-" marks an exclusion. Each mask is first expanded
// over its subfolders; then every inclusion mask is searched, and any file whose full name matches
// an exclusion mask is dropped.
TStringList* fFullFileNamesList(std::string_view maskList, std::uint32_t attributes) {
    TStringList expanded;
    expanded.SetSorted(true);
    // Inclusions and exclusions keep their own sets of folders being walked.
    std::set<QString> walkedIncluded, walkedExcluded;
    Variant items = fStrToVarArray(maskList, ';');
    // Index 0 is skipped because fStrToVarArray puts the items at 1 to the high bound.
    for (int i = 1; i <= items.HighBound(); ++i) {
        std::string item = items[i].ToString();
        if (item.empty()) continue; // "a;;b" or a trailing ";" name no mask
        // The "-" is stripped, and the mask is cut to at most 300 characters.
        if (item[0] == '-')
            ExpandMask(item.substr(1, 300), true, expanded, walkedExcluded);
        else
            ExpandMask(item, false, expanded, walkedIncluded);
    }
    std::vector<std::string> exclusions;
    // Exclusions are taken after expansion, so "-C:\A\*.tmp" also excludes the files of
    // "C:\A\B\*.tmp".
    for (int i = 0; i < expanded.Count(); ++i)
        if (expanded[i][0] == '-') exclusions.push_back(expanded[i].substr(1));

    auto result = std::make_unique<TStringList>();
    // With "C:\A\*.*;-C:\A\*.tmp", "C:\A\x.db" is kept and "C:\A\x.tmp" is dropped.
    for (int i = 0; i < expanded.Count(); ++i) {
        const std::string& mask = expanded[i];
        if (mask[0] == '-') continue;
        const std::string folder = MaskFolder(mask);
        for (const plat::TSearchRec& rec : plat::FindFiles(mask, attributes)) {
            if (rec.Name == "." || rec.Name == "..") continue;
            std::string full = folder + rec.Name;
            bool excluded = false;
            for (const std::string& ex : exclusions)
                if (plat::MatchesMask(full, ex)) {
                    excluded = true;
                    break;
                }
            if (!excluded) result->Add(full);
        }
    }
    return result.release();
}

// The combo gets the file names without folder and extension, in ascending order. A name with no
// "." gives an empty item.
void fListaModelos(QComboBox* combo, std::string_view mask) {
    combo->clear();
    std::unique_ptr<TStringList> files(fFilesListSorted(mask, true, plat::faArchive, "A"));
    for (int i = 0; i < files->Count(); ++i) {
        std::string name = plat::ExtractFileName((*files)[i]);
        std::size_t dot = name.rfind('.');
        combo->addItem(plat::ToQString(dot == std::string::npos ? std::string() : name.substr(0, dot)));
    }
    combo->setCurrentIndex(0);
}

// Creates the levels one by one from the drive or the server name down: "C:\A\B" creates "C:\A",
// then "C:\A\B". For "\\srv\share\x" the third "\" is at position 6, so the walk starts from
// "\\srv".
void NewFolder(std::string_view path) {
    std::string prefix;
    if (path.size() >= 2 && path[1] == ':') {
        prefix = std::string(path.substr(0, 2));
    } else if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        std::int32_t third = PosOfStr(path, "\\", 3);
        if (third == 0) return; // "\\server" alone names no folder to create
        prefix = std::string(path.substr(0, std::size_t(third - 1)));
    } else {
        return; // a relative path has no level to start from
    }
    const std::string withSlash = std::string(path) + "\\";
    while (prefix != path) {
        // The element is the text between the current prefix plus "\" and the next "\" of the
        // path: with "C:\A\B" and prefix "C:\A" it is "B".
        std::string element = StrBetween(prefix + "\\", withSlash, "\\", Variant::Null());
        std::string next = prefix + "\\" + element;
        // A path with doubled backslashes, or one that already ended, would never reach the full path.
        if (next.size() > path.size() || next == prefix) break;
        prefix = next;
        // Every level is created in turn, existing or not, and the outcome is not checked.
        plat::CreateDir(prefix);
    }
}

// The path is searched as a folder mask in upper case, and true needs a found name equal to the
// whole path, ignoring case.
bool fFolderExists(std::string_view path) {
    const std::string upper = plat::AnsiUpperCase(path);
    std::unique_ptr<TStringList> folders(fFilesListSorted(upper, true, plat::faDirectory, "A"));
    for (int i = 0; i < folders->Count(); ++i)
        if (plat::AnsiUpperCase((*folders)[i]) == upper) return true;
    return false;
}

// Deletes every entry the masks find, in subfolders too. The second parameter is ignored.
void fDelFiles(std::string_view maskList, bool) {
    std::unique_ptr<TStringList> entries(fFullFileNamesList(maskList, plat::faAnyFile));
    for (int i = 0; i < entries->Count(); ++i)
        plat::DeleteFile((*entries)[i]);
}

void fRemoveDir(std::string_view maskList) {
    std::unique_ptr<TStringList> entries(fFullFileNamesList(maskList, plat::faDirectory));
    for (int i = 0; i < entries->Count(); ++i)
        plat::RemoveDir((*entries)[i]);
}

// Refuses "." and ".." as the last element; otherwise the result is that of the move to the
// recycle bin.
bool fDelFileRecicle(std::string_view path) {
    std::string last = MaskFilePart(path);
    if (last == "." || last == "..") return false;
    return plat::MoveToRecycleBin(path);
}

std::string fGetWinDir() {
    return "C:\\Windows";
}

// The file time goes through Unix seconds to local time, then is written as "d/mm/yyyy hh:nn:ss"
// text and parsed back. Fractions of a second are dropped.
plat::TDateTime fFileTimeToDateTime(plat::FileTime fileTime) {
    const std::int64_t seconds = plat::UnixSecondsFromFileTime(fileTime);
    const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::systemTimeZone());
    const QDate d = local.date();
    const QTime t = local.time();
    const std::string text = plat::Format("%d/%.2d/%.2d %.2d:%.2d:%.2d",
                                          {d.day(), d.month(), d.year(), t.hour(), t.minute(), t.second()});
    return plat::StrToDateTime(text);
}

plat::TDateTime fFileDateTime(std::string_view path) {
    std::vector<plat::TSearchRec> found = plat::FindFiles(path, plat::faAnyFile);
    // The creation time of the first match, since the path may be a mask; 0 when nothing matches.
    return found.empty() ? 0 : fFileTimeToDateTime(found.front().CreationTime);
}

plat::TSystemTime fFileSystemTime(std::string_view path) {
    std::vector<plat::TSearchRec> found = plat::FindFiles(path, plat::faAnyFile);
    // A zeroed record when nothing matches. Otherwise the fields are the creation time in UTC.
    if (found.empty()) return {};
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(
        plat::UnixSecondsFromFileTime(found.front().CreationTime), QTimeZone::utc());
    plat::TSystemTime st;
    st.wYear = std::uint16_t(utc.date().year());
    st.wMonth = std::uint16_t(utc.date().month());
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday); "% 7" makes Sunday 0 and Monday 1.
    st.wDayOfWeek = std::uint16_t(utc.date().dayOfWeek() % 7);
    st.wDay = std::uint16_t(utc.date().day());
    st.wHour = std::uint16_t(utc.time().hour());
    st.wMinute = std::uint16_t(utc.time().minute());
    st.wSecond = std::uint16_t(utc.time().second());
    // For a time counted in 100-nanosecond units, dividing by 10000 and keeping the remainder by
    // 1000 gives the milliseconds within the second: 123456789 gives 345.
    st.wMilliseconds = std::uint16_t((found.front().CreationTime / 10000) % 1000);
    return st;
}

void fExecuta(std::string_view program, std::string_view commandLine, bool wait) {
    if (program.empty()) return;
    plat::StartProcess(program, commandLine, wait);
}

std::string fUserName() {
    std::string name = plat::UserLoginName();
    // An empty login name, or one longer than 20 characters, gives "GERENTE"; any other name is
    // upper-cased.
    if (name.empty() || name.size() > 20) return "GERENTE";
    return plat::AnsiUpperCase(name);
}

// Looks for a share whose "Path" value equals the local path exactly and returns
// "\\computer\share\". When no share matches, the path comes back unchanged.
std::string fLocalcomputerName(std::string_view localPath) {
    std::string result(localPath);
    static const char* const kShares = "SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\NETWORK\\LANMAN\\";
    plat::TRegistry reg(plat::HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(kShares)) return result;
    const std::vector<std::string> shares = reg.GetKeyNames();
    std::string computer = plat::ComputerName();
    if (computer.size() > 24)
        computer.clear(); // share records hold at most 24 characters of the computer name
    for (const std::string& share : shares) {
        plat::TRegistry key(plat::HKEY_LOCAL_MACHINE);
        if (!key.OpenKeyReadOnly(std::string(kShares) + share)) continue;
        try {
            // The loop goes on after a match, so the last matching share wins.
            if (key.ReadString("Path") == localPath) result = "\\\\" + computer + "\\" + share + "\\";
        } catch (const plat::Exception&) {
            // a value of another type names no folder
        }
    }
    return result;
}

std::string fNetComputerName(std::string_view path) {
    // A drive mapped to a share keeps its remote path where Windows keeps it: Network\<letter>\RemotePath of
    // the user's root key.
    std::string expanded(path);
    if (path.size() >= 2 && path[1] == ':') {
        plat::TRegistry reg(plat::HKEY_CURRENT_USER);
        if (reg.OpenKeyReadOnly("Network\\" + std::string(1, path[0]))) {
            try {
                std::string remote = reg.ReadString("RemotePath");
                if (!remote.empty())
                    expanded = plat::ExcludeTrailingPathDelimiter(remote) + std::string(path.substr(2));
            } catch (const plat::Exception&) {
            }
        }
    }
    // A path that already names a server is returned as it stands.
    if (expanded.starts_with("\\\\")) return expanded;
    // Only the first three characters, such as "C:\", are matched against the shares. So
    // "C:\Dados\a.db", with a share whose Path is "C:\", gives "\\PC\share\Dados\a.db".
    return fLocalcomputerName(expanded.substr(0, 3)) +
           (expanded.size() > 3 ? expanded.substr(3) : std::string());
}

// Sets the driver's version to "5.0" and its table level to "7", but only in keys that already
// exist, and writes only values that differ.
void fSetParadoxVersion() {
    static const std::string kParadox = "SOFTWARE\\BORLAND\\DATABASE ENGINE\\SETTINGS\\DRIVERS\\PARADOX";
    auto ensure = [](const std::string& key, const char* name, const char* value) {
        plat::TRegistry reg(plat::HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(key, false)) return;
        try {
            if (reg.ReadString(name) != value) reg.WriteString(name, value);
        } catch (const plat::Exception&) {
            // a store that cannot be written leaves the driver as it was
        }
    };
    ensure(kParadox + "\\INIT", "VERSION", "5.0");
    ensure(kParadox + "\\TABLE CREATE", "LEVEL", "7");
}
