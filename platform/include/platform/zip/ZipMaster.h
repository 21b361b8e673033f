#pragma once
// The zip component: builds one ZIP archive from include and exclude specs. It writes the container itself
// (the published ZIP format, Zip64 where an entry or the archive needs it) and deflates with libdeflate on
// worker threads; the archive's bytes do not depend on the number of threads. The
// archive is written under a temporary name beside its final name, flushed to disk, and renamed only when
// complete, so it is never left half-written under its final name. Progress is reported on the calling
// thread.

#include "platform/Strings.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

enum class ProgressType {
    NewFile = 0,        // a file begins: its name and size in bytes
    ProgressUpdate = 1, // another 32 KiB of the current file have been read
    EndOfBatch = 2,     // the archive is finished (or abandoned)
};

struct TZipProblem {
    std::string FileName; // Windows-form path
    std::string Reason;   // Portuguese
};

class TZipMaster {
public:
    TZipMaster();
    ~TZipMaster();
    TZipMaster(const TZipMaster&) = delete;
    TZipMaster& operator=(const TZipMaster&) = delete;

    // One spec a line: a file path, a folder path (all its files), or a folder with a wildcard mask. With
    // AddRecurseDirs the mask also takes the files of every subfolder.
    TStringList FSpecArgs;
    // What to leave out: a full-path mask ignoring case, in which "*" also crosses "\", or a bare mask (no
    // folder) that is matched against the file name wherever the file lies.
    TStringList FSpecArgsExcl;
    std::string ZipFileName;
    int AddCompLevel = 9;
    bool AddDirNames = true;
    bool AddRecurseDirs = true;
    bool AddHiddenFiles = false;
    // Extensions (without the dot, any case) stored without compression.
    std::vector<std::string> AddStoreSuffixes;

    // Called on the calling thread: kind, file name (Windows form) and size.
    std::function<void(ProgressType, const std::string&, std::int64_t)> OnProgress;
    // Per-file problems as they happen (a file left out or changed while read).
    std::function<void(const TZipProblem&)> OnMessage;
    // Called when the new archive is complete and safe on disk under its temporary name, just before it takes
    // its final name; returning false abandons it (as cancelled when Cancel is set by then). The backup run
    // checks the archive and rotates the older copies here.
    std::function<bool()> BeforeRename;
    // When set, an existing archive of the final name is replaced by the new one in one step.
    bool ReplaceExisting = false;

    // Set (from a progress handler, or from another thread) to make Add stop at its next step; Add then
    // removes its temporary file.
    std::atomic<bool> Cancel = false;
    // Threads that compress; by default one per processor core.
    unsigned Threads = 1;

    // Builds the archive; returns ErrCode.
    int Add();

    // Results of the last Add.
    int ErrCode = 0;
    std::string ErrMessage;
    int SuccessCnt = 0;
    bool Cancelled = false;
    std::vector<TZipProblem> LeftOut; // files that could not be opened or read
    std::vector<TZipProblem> Changed; // files whose size or time changed while read (kept in the archive)

    // The temporary name the last Add wrote its archive under (beside the final name), set as it begins.
    std::string TemporaryFile;
    // A fresh temporary name for an archive: the final name, a part unique to this process and call, and
    // ".parcial". Add never removes another temporary file: whoever owns the archive decides when one is
    // left over from a run that has ended.
    static std::string TemporaryName(const std::string& zipFileName);

    // Whether an entry of this size needs Zip64 sizes, decided before its data is written (exposed for
    // tests).
    static bool NeedsZip64(std::uint64_t size, bool stored);

    // The file list that Add would take, in order (exposed for tests and for the benchmark driver).
    std::vector<std::string> CollectFiles();

private:
    struct Impl;
    Impl* impl_;
};

enum ZipError {
    zeOk = 0,
    zeNothingToDo = 1,
    zeCreate = 2,
    zeWrite = 3,
    zeCancelled = 4,
    zeRename = 5,
    zeNoName = 6,
};

} // namespace plat
