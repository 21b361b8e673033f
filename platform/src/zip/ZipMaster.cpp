// The ZIP container is written here from the published format. The calling thread lists the files, opens
// each at its turn and reads it in 32 KiB blocks (so progress and cancel stay on that thread); worker threads
// deflate whole small files and 4 MiB slices of big ones with libdeflate; the calling thread writes the
// results in the order the files were read, so the archive is the same whatever the number of threads.
// Memory is bounded by what may be read ahead of the writer.
#include "platform/zip/ZipMaster.h"

#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Masks.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <libdeflate.h>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <zlib.h>

namespace plat {

namespace {

constexpr std::size_t kBlock = 32 * 1024;
// Files up to this size are compressed whole, in one piece; bigger ones in slices of it. Each slice starts
// with an empty window, which costs a little compression at its start; bigger slices would hold more memory
// per worker.
constexpr std::size_t kChunk = 4 << 20;
// What may be read ahead of the writer, so that memory stays bounded whatever the files: enough to keep every
// worker busy, small enough that a tree or a file of any size stays well under 100 MiB.
constexpr std::size_t kInFlight = 8 << 20;
constexpr std::size_t kMaxPending = 1024;
constexpr std::uint64_t kMax32 = 0xFFFFFFFFull;
constexpr std::uint16_t kMadeByUnix = (3 << 8) | 63;

struct Entry {
    std::string name;
    bool utf8 = false;
    std::uint16_t method = 8;
    std::uint16_t needed = 20;
    std::uint32_t crc = 0;
    std::uint64_t csize = 0, usize = 0, offset = 0;
    std::uint16_t dosTime = 0, dosDate = 0;
    bool unixTime = false;
    std::uint32_t mtime = 0;
    std::uint32_t mode = 0100644;
};

void Put16(std::string& b, std::uint32_t v) {
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}
void Put32(std::string& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void Put64(std::string& b, std::uint64_t v) {
    Put32(b, std::uint32_t(v & 0xFFFFFFFF));
    Put32(b, std::uint32_t(v >> 32));
}

// Buffered output with every write checked; the first failure is kept with its system error.
class Output {
public:
    bool Open(const std::string& path) {
        file_.setFileName(HostQPath(path));
        errno = 0;
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) return Fail();
        buffer_.reserve(kCapacity);
        return true;
    }
    void Write(const void* data, std::size_t n) {
        if (!ok_) return;
        const char* p = static_cast<const char*>(data);
        if (buffer_.size() + n > kCapacity) {
            Drain();
            if (n >= kCapacity) {
                WriteRaw(p, n);
                position_ += n;
                return;
            }
        }
        buffer_.append(p, n);
        position_ += n;
    }
    void Write(const std::string& s) { Write(s.data(), s.size()); }
    // Overwrites bytes already written, then carries on at the end.
    void Patch(std::uint64_t at, const std::string& bytes) {
        Drain();
        if (!ok_) return;
        if (!file_.seek(qint64(at))) {
            Fail();
            return;
        }
        WriteRaw(bytes.data(), bytes.size());
        if (ok_ && !file_.seek(qint64(position_))) Fail();
    }
    // Goes back to an earlier place; what lies after it is written over or cut off at the end.
    void Rewind(std::uint64_t at) {
        Drain();
        if (ok_ && !file_.seek(qint64(at))) Fail();
        position_ = at;
    }
    bool Finish() {
        Drain();
        if (ok_ && !file_.resize(qint64(position_))) Fail();
        if (ok_ && !FlushToDisk(file_)) Fail();
        file_.close();
        return ok_;
    }
    void Abandon() { file_.close(); }
    std::uint64_t Position() const { return position_; }
    bool Ok() const { return ok_; }
    int Error() const { return error_; }

private:
    static constexpr std::size_t kCapacity = 1 << 20;
    bool Fail() {
        if (ok_) error_ = errno ? errno : EIO;
        ok_ = false;
        return false;
    }
    void Drain() {
        if (!buffer_.empty() && ok_) WriteRaw(buffer_.data(), buffer_.size());
        buffer_.clear();
    }
    void WriteRaw(const char* p, std::size_t n) {
        while (n > 0 && ok_) {
            errno = 0;
            qint64 w = file_.write(p, qint64(n));
            if (w <= 0) {
                Fail();
                return;
            }
            p += w;
            n -= std::size_t(w);
        }
    }
    QFile file_;
    std::string buffer_;
    std::uint64_t position_ = 0;
    bool ok_ = true;
    int error_ = 0;
};

bool HasWildcard(std::string_view s) {
    return s.find_first_of("*?") != std::string_view::npos;
}

// The name an entry is stored under: no drive, no server and share, no leading separator, "/" between
// folders.
std::string EntryName(const std::string& path, bool withFolders) {
    std::string p = path;
    for (char& c : p)
        if (c == '/') c = '\\';
    if (!withFolders) return ExtractFileName(p);
    std::size_t start = 0;
    if (p.size() >= 2 && p[1] == ':') {
        start = 2;
    } else if (p.rfind("\\\\", 0) == 0) {
        std::size_t server = p.find('\\', 2);
        std::size_t share = server == std::string::npos ? std::string::npos : p.find('\\', server + 1);
        start = share == std::string::npos ? p.size() : share;
    }
    while (start < p.size() && p[start] == '\\')
        ++start;
    std::string name = p.substr(start);
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

void DosDateTime(std::int64_t unixSeconds, std::uint16_t& time, std::uint16_t& date) {
    QDateTime local = QDateTime::fromSecsSinceEpoch(unixSeconds);
    int y = local.date().year();
    if (y < 1980) {
        time = 0;
        date = (0 << 9) | (1 << 5) | 1;
        return;
    }
    if (y > 2107) {
        time = (23 << 11) | (59 << 5) | 29;
        date = std::uint16_t((127 << 9) | (12 << 5) | 31);
        return;
    }
    time = std::uint16_t((local.time().hour() << 11) | (local.time().minute() << 5) |
                         (local.time().second() / 2));
    date = std::uint16_t(((y - 1980) << 9) | (local.date().month() << 5) | local.date().day());
}

std::string Reason(int code) {
    return SysErrorMessage(code);
}

// One unit of compression work: a whole file up to kChunk bytes, or a kChunk slice of a bigger one. The
// worker turns the input into the entry's bytes in place.
struct Piece {
    std::vector<unsigned char> data;
    std::size_t inputSize = 0;
    std::uint32_t crc = 0;
    bool deflate = true;
    bool last = true;    // ends the entry's deflate stream
    bool done = false;   // guarded by the pool's mutex
    bool failed = false; // the compressor could not run (out of memory)
};

// A deflate stream that libdeflate ended is turned into one that goes on: the final-block bit of its last
// block is cleared and an empty stored block brings it to a byte boundary, so the next slice's stream can
// follow it directly. zlib's inflate finds the block boundaries; its output is thrown away.
bool KeepOpen(std::vector<unsigned char>& s) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
    z.next_in = s.data();
    z.avail_in = uInt(s.size());
    std::vector<unsigned char> sink(64 * 1024);
    std::size_t headerByte = 0; // where the final-block bit of the block being decoded lies
    unsigned headerMask = 1;
    bool ended = false;
    for (;;) {
        z.next_out = sink.data();
        z.avail_out = uInt(sink.size());
        if (inflate(&z, Z_BLOCK) != Z_OK) break;
        if (!(z.data_type & 128)) continue;
        if (z.data_type & 64) {
            ended = true;
            break;
        }
        const unsigned unused = unsigned(z.data_type & 7);
        const std::size_t at = std::size_t(z.next_in - s.data());
        if (unused) {
            headerByte = at - 1;
            headerMask = 0x100u >> unused;
        } else {
            headerByte = at;
            headerMask = 1;
        }
    }
    const unsigned unused = unsigned(z.data_type & 7);
    const std::size_t end = std::size_t(z.next_in - s.data());
    inflateEnd(&z);
    if (!ended || end != s.size() || headerByte >= s.size()) return false;
    s[headerByte] &= static_cast<unsigned char>(~headerMask);
    if (unused) s[end - 1] &= static_cast<unsigned char>(0xFFu >> unused);
    if (unused < 3) s.push_back(0); // the stored block's three header bits did not fit in the last byte
    static constexpr unsigned char kEmptyStored[] = {0x00, 0x00, 0xFF, 0xFF};
    s.insert(s.end(), std::begin(kEmptyStored), std::end(kEmptyStored));
    return true;
}

void Compress(Piece& p, libdeflate_compressor* compressor) {
    p.crc = libdeflate_crc32(0, p.data.data(), p.data.size());
    if (!p.deflate) return;
    if (!compressor) {
        p.failed = true;
        return;
    }
    const std::size_t bound = libdeflate_deflate_compress_bound(compressor, p.data.size());
    std::vector<unsigned char> out(bound + 8);
    const std::size_t n =
        libdeflate_deflate_compress(compressor, p.data.data(), p.data.size(), out.data(), bound);
    out.resize(n);
    if (n == 0 || (!p.last && !KeepOpen(out))) {
        p.failed = true;
        return;
    }
    p.data.swap(out);
}

// Worker threads that compress pieces in the order they are handed in; the caller takes the results in its
// own order, so the archive does not depend on how many workers there are.
class Pool {
public:
    Pool(unsigned threads, int level) : level_(level) {
        for (unsigned i = 0; i < threads; ++i)
            threads_.emplace_back([this] { Run(); });
    }
    ~Pool() { Stop(); }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    void Submit(Piece* p) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(p);
        }
        work_.notify_one();
    }
    bool Done(const Piece* p) {
        std::lock_guard lock(mutex_);
        return p->done;
    }
    void Wait(const Piece* p) {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [&] { return p->done; });
    }
    // Pieces not yet started are dropped; those in a worker's hands are finished first.
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            queue_.clear();
        }
        work_.notify_all();
        for (std::thread& t : threads_)
            if (t.joinable()) t.join();
    }

private:
    void Run() {
        libdeflate_compressor* compressor = level_ > 0 ? libdeflate_alloc_compressor(level_) : nullptr;
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) break;
            Piece* p = queue_.front();
            queue_.pop_front();
            lock.unlock();
            Compress(*p, compressor);
            lock.lock();
            p->done = true;
            finished_.notify_all();
        }
        lock.unlock();
        if (compressor) libdeflate_free_compressor(compressor);
    }
    int level_;
    std::mutex mutex_;
    std::condition_variable work_, finished_;
    std::deque<Piece*> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// A file on its way into the archive: read by the calling thread, compressed by the pool, written in turn.
struct Pending {
    Entry e;
    bool zip64 = false;
    std::vector<std::unique_ptr<Piece>> pieces; // a written piece is released at once
    std::size_t next = 0;                       // the next piece to write
    bool complete = false;                      // the file has been read to its end
    bool readError = false;
    bool started = false; // its local header is in the archive
    bool patch = false;   // the header was written before the sizes were known
    std::uint64_t usize = 0, csize = 0;
    std::uint32_t crc = 0;
};

std::string LocalHeader(const Entry& e, bool zip64, std::uint32_t crc, std::uint64_t csize,
                        std::uint64_t usize) {
    std::string header;
    Put32(header, 0x04034b50);
    Put16(header, e.needed);
    Put16(header, e.utf8 ? 0x0800 : 0);
    Put16(header, e.method);
    Put16(header, e.dosTime);
    Put16(header, e.dosDate);
    Put32(header, crc);
    Put32(header, zip64 ? 0xFFFFFFFF : std::uint32_t(csize));
    Put32(header, zip64 ? 0xFFFFFFFF : std::uint32_t(usize));
    Put16(header, std::uint32_t(e.name.size()));
    Put16(header, (zip64 ? 20 : 0) + (e.unixTime ? 9 : 0));
    header += e.name;
    if (zip64) {
        Put16(header, 0x0001);
        Put16(header, 16);
        Put64(header, usize);
        Put64(header, csize);
    }
    if (e.unixTime) {
        Put16(header, 0x5455);
        Put16(header, 5);
        header += char(1);
        Put32(header, e.mtime);
    }
    return header;
}

// A file found by the specs: its Windows path and, for files found in a folder listing, the host path of
// that folder, resolved once for all of its files.
struct Found {
    std::string path;
    QString hostFolder;
    std::string name;
};

} // namespace

struct TZipMaster::Impl {
    std::vector<Found> Collect(TZipMaster& zip);
};

TZipMaster::TZipMaster() : impl_(new Impl) {
    AddStoreSuffixes = {"gif", "png", "z",   "zip", "zoo", "arc", "lzh",  "arj", "taz",
                        "tgz", "lha", "rar", "ace", "cab", "gz",  "gzip", "jar", "exe"};
    Threads = std::max(1u, std::thread::hardware_concurrency());
}

TZipMaster::~TZipMaster() {
    delete impl_;
}

std::string TZipMaster::TemporaryName(const std::string& zipFileName) {
    // Unique to the run, so that two writers of one archive never write, or remove, each other's file.
    static std::atomic<unsigned> serial{0};
    return zipFileName + "." + std::to_string(QCoreApplication::applicationPid()) + "-" +
           std::to_string(++serial) + ".parcial";
}

bool TZipMaster::NeedsZip64(std::uint64_t size, bool stored) {
    if (size >= kMax32) return true;
    // The worst case of deflate: incompressible data grows by a few bytes per 16 KiB block.
    const std::uint64_t bound = stored ? size : size + (size >> 12) + (size >> 14) + (size >> 25) + 13 + 64;
    return bound >= kMax32;
}

std::vector<std::string> TZipMaster::CollectFiles() {
    std::vector<std::string> files;
    for (Found& f : impl_->Collect(*this))
        files.push_back(std::move(f.path));
    return files;
}

std::vector<Found> TZipMaster::Impl::Collect(TZipMaster& zip) {
    std::vector<Found> files;
    std::set<QString> seen;
    std::set<QString> ancestors; // folders on the way down: a link back to one of them would never end
    const std::uint32_t fileAttrs = faArchive | faReadOnly | (zip.AddHiddenFiles ? faHidden : 0);
    const std::uint32_t dirAttrs = faDirectory | (zip.AddHiddenFiles ? faHidden : 0);
    std::vector<std::string> excludes;
    for (int i = 0; i < zip.FSpecArgsExcl.Count(); ++i) {
        std::string ex = Trim(zip.FSpecArgsExcl[i]);
        if (ex.empty()) continue;
        for (char& c : ex)
            if (c == '/') c = '\\';
        excludes.push_back(std::move(ex));
    }

    auto excluded = [&](const std::string& full) {
        for (const std::string& ex : excludes) {
            if (ex.find('\\') == std::string::npos) {
                if (MatchesMask(ExtractFileName(full), ex)) return true;
            } else if (MatchesMask(full, ex) ||
                       AnsiUpperCase(full).rfind(AnsiUpperCase(IncludeTrailingPathDelimiter(ex)), 0) == 0) {
                return true; // a folder left out takes everything below it
            }
        }
        return false;
    };
    auto take = [&](Found f) {
        if (excluded(f.path)) return;
        // One file only when the host paths are one: names that differ in case are different files here.
        const QString key =
            f.hostFolder.isEmpty() ? HostQPath(f.path) : f.hostFolder + QChar(u'/') + ToQString(f.name);
        if (seen.insert(key).second) files.push_back(std::move(f));
    };
    // A folder that cannot be listed, or whose listing stops half-way, would leave its files out unseen.
    auto listed = [&](const std::string& folder, const std::string& mask, std::uint32_t attrs,
                      std::vector<TSearchRec>& found) {
        found = FindNames(folder + mask, attrs);
        const int code = LastOSError();
        if (code == 0 || (code == ENOENT && (folder.empty() || DirectoryExists(folder)))) return true;
        TZipProblem p{ExcludeTrailingPathDelimiter(folder), "a pasta não pôde ser lida: "_w + Reason(code)};
        zip.LeftOut.push_back(p);
        if (zip.OnMessage) zip.OnMessage(p);
        return false;
    };
    std::function<void(const std::string&, const std::string&, bool)> walk =
        [&](const std::string& folder, const std::string& mask, bool recurse) {
            const QString host = HostQPath(folder);
            const QString canonical = QFileInfo(host).canonicalFilePath();
            if (!canonical.isEmpty() && !ancestors.insert(canonical).second) return;
            std::vector<TSearchRec> found;
            const bool whole = listed(folder, mask, fileAttrs, found);
            for (const TSearchRec& r : found)
                if (!(r.Attr & faDirectory)) take({folder + r.Name, host, r.Name});
            if (whole && recurse) {
                listed(folder, "*", dirAttrs, found);
                for (const TSearchRec& r : found) {
                    if (!(r.Attr & faDirectory) || r.Name == "." || r.Name == "..") continue;
                    walk(folder + r.Name + "\\", mask, true);
                }
            }
            ancestors.erase(canonical);
        };

    for (int i = 0; i < zip.FSpecArgs.Count(); ++i) {
        std::string spec = zip.FSpecArgs[i];
        for (char& c : spec)
            if (c == '/') c = '\\';
        if (Trim(spec).empty()) continue;
        if (HasWildcard(ExtractFileName(spec))) {
            walk(ExtractFilePath(spec), ExtractFileName(spec), zip.AddRecurseDirs);
            continue;
        }
        const std::int32_t attr = FileGetAttr(spec);
        if (attr < 0) {
            TZipProblem p{spec, "arquivo ou pasta não encontrado"_w};
            zip.LeftOut.push_back(p);
            if (zip.OnMessage) zip.OnMessage(p);
        } else if (attr & faDirectory) {
            walk(IncludeTrailingPathDelimiter(spec), "*", true);
        } else if (zip.AddHiddenFiles || !(attr & (faHidden | faSysFile))) {
            take({spec, QString(), std::string()});
        }
    }
    return files;
}

int TZipMaster::Add() {
    ErrCode = zeOk;
    ErrMessage.clear();
    SuccessCnt = 0;
    Cancelled = false;
    Cancel = false;
    LeftOut.clear();
    Changed.clear();
    auto progress = [&](ProgressType kind, const std::string& name, std::int64_t size) {
        if (OnProgress) OnProgress(kind, name, size);
    };
    auto problem = [&](std::vector<TZipProblem>& list, const std::string& file, const std::string& reason) {
        list.push_back({file, reason});
        if (OnMessage) OnMessage(list.back());
    };
    auto fail = [&](int code, const std::string& message) {
        ErrCode = code;
        ErrMessage = message;
        progress(ProgressType::EndOfBatch, "", 0);
        return ErrCode;
    };

    if (Trim(ZipFileName).empty()) return fail(zeNoName, "Nenhum nome de arquivo compactado foi indicado"_w);
    const std::string temporary = TemporaryFile = TemporaryName(ZipFileName);

    const std::vector<Found> files = impl_->Collect(*this);
    if (files.empty()) return fail(zeNothingToDo, "Nenhum arquivo foi encontrado para compactar"_w);

    Output out;
    if (!out.Open(temporary))
        return fail(zeCreate,
                    "Não foi possível criar o arquivo \""_w + temporary + "\": " + Reason(out.Error()));

    std::vector<Entry> entries;
    entries.reserve(files.size());
    const int level = std::clamp(AddCompLevel, 0, 9);
    bool compressFailed = false;

    // Declared before the pool, so that the workers are gone before the pieces they work on.
    std::deque<std::unique_ptr<Pending>> pending;
    std::size_t inFlight = 0; // input bytes read and not yet written
    Pool pool(std::clamp(Threads, 1u, 64u), level);

    // Writes, in the order the files were read, every piece that is ready; with wait, first waits for the
    // next piece due, so that the call always makes room when there is anything in flight.
    auto writeReady = [&](bool wait) {
        while (!pending.empty() && out.Ok() && !compressFailed) {
            Pending& u = *pending.front();
            while (u.next < u.pieces.size()) {
                Piece& p = *u.pieces[u.next];
                if (!pool.Done(&p)) {
                    if (!wait) return;
                    pool.Wait(&p);
                    wait = false;
                }
                if (p.failed) {
                    compressFailed = true;
                    return;
                }
                if (!u.started) {
                    u.started = true;
                    u.e.offset = out.Position();
                    u.e.needed = u.zip64 || u.e.offset >= kMax32 ? 45 : (u.e.method == 0 ? 10 : 20);
                    // A file read whole is in memory already: its header carries the final sizes.
                    u.patch = !(u.complete && u.pieces.size() == 1);
                    out.Write(u.patch ? LocalHeader(u.e, u.zip64, 0, 0, 0)
                                      : LocalHeader(u.e, u.zip64, p.crc, p.data.size(), p.inputSize));
                }
                out.Write(p.data.data(), p.data.size());
                u.crc =
                    u.next == 0 ? p.crc : std::uint32_t(crc32_combine(u.crc, p.crc, z_off_t(p.inputSize)));
                u.csize += p.data.size();
                u.usize += p.inputSize;
                inFlight -= p.inputSize;
                u.pieces[u.next].reset();
                ++u.next;
            }
            if (!u.complete) return; // the file being read now
            if (u.readError) {
                if (u.started) out.Rewind(u.e.offset); // the next entry takes its place
            } else {
                u.e.crc = u.crc;
                u.e.usize = u.usize;
                u.e.csize = u.csize;
                if (u.patch) {
                    std::string patch;
                    Put32(patch, u.e.crc);
                    Put32(patch, u.zip64 ? 0xFFFFFFFF : std::uint32_t(u.e.csize));
                    Put32(patch, u.zip64 ? 0xFFFFFFFF : std::uint32_t(u.e.usize));
                    out.Patch(u.e.offset + 14, patch);
                    if (u.zip64) {
                        std::string sizes;
                        Put64(sizes, u.e.usize);
                        Put64(sizes, u.e.csize);
                        out.Patch(u.e.offset + 30 + u.e.name.size() + 4, sizes);
                    }
                }
                entries.push_back(std::move(u.e));
                ++SuccessCnt;
            }
            pending.pop_front();
        }
    };
    auto stopped = [&] { return Cancel || !out.Ok() || compressFailed; };
    // Waits until `bytes` more may be read without passing the bound on memory.
    auto reserve = [&](std::size_t bytes) {
        while (!stopped() && !pending.empty() &&
               (inFlight + bytes > kInFlight || pending.size() > kMaxPending))
            writeReady(true);
        inFlight += bytes;
    };

    for (const Found& f : files) {
        if (stopped()) break;
        const std::string& path = f.path;
        // One open and one status read per file: the listing told the kind already, and the status read at
        // the open is the one the change check compares with.
        TReadFile in;
        bool opened = false;
        if (!f.hostFolder.isEmpty())
            opened = in.Open(QFile::encodeName(f.hostFolder + QChar(u'/') + ToQString(f.name)).constData());
        if (!opened) {
            // Named as listed it is gone; the lookup that ignores case has the last word.
            opened = in.Open(QFile::encodeName(HostQPath(path)).constData());
        }
        if (!opened) {
            problem(LeftOut, path, Reason(in.Error() ? in.Error() : EACCES));
            continue;
        }
        const TFileStatus before = in.OpenStatus();
        const std::uint64_t expected = std::uint64_t(std::max<std::int64_t>(before.Size, 0));
        progress(ProgressType::NewFile, path, std::int64_t(expected));

        std::string ext = AnsiLowerCase(ExtractFileExt(path));
        if (!ext.empty()) ext.erase(0, 1);
        const bool stored = level == 0 || std::find(AddStoreSuffixes.begin(), AddStoreSuffixes.end(), ext) !=
                                              AddStoreSuffixes.end();
        auto unit = std::make_unique<Pending>();
        Pending& u = *unit;
        Entry& e = u.e;
        e.name = EntryName(path, AddDirNames);
        e.utf8 = std::any_of(e.name.begin(), e.name.end(),
                             [](char c) { return static_cast<unsigned char>(c) > 127; });
        if (e.utf8) e.name = Cp1252ToUtf8(e.name);
        e.method = stored ? 0 : 8;
        DosDateTime(before.ModifiedSeconds, e.dosTime, e.dosDate);
        e.unixTime = before.ModifiedSeconds >= 0 && before.ModifiedSeconds < 0x7FFFFFFF;
        e.mtime = std::uint32_t(before.ModifiedSeconds);
        e.mode = 0100000 | (before.Mode & 0777);
        u.zip64 = NeedsZip64(expected, stored);
        pending.push_back(std::move(unit));

        auto submit = [&](std::unique_ptr<Piece> piece) {
            piece->deflate = !stored;
            pool.Submit(piece.get());
            u.pieces.push_back(std::move(piece));
        };
        // The entry holds what the file held when it was opened: reading stops at that size, so a file that
        // grows cannot outgrow the sizes decided above. Slices are cut at fixed offsets, whatever the number
        // of threads, so that the archive is the same.
        std::uint64_t read = 0;
        bool ended = false, closed = false;
        int readErrno = 0;
        while (read < expected && !ended && !stopped()) {
            const std::size_t want = std::size_t(std::min<std::uint64_t>(kChunk, expected - read));
            reserve(want);
            auto piece = std::make_unique<Piece>();
            piece->data.resize(want);
            std::size_t filled = 0;
            while (filled < want && !Cancel) {
                const std::int64_t got =
                    in.Read(piece->data.data() + filled, std::min(kBlock, want - filled));
                if (got <= 0) {
                    if (got < 0) {
                        u.readError = true;
                        readErrno = in.Error() ? in.Error() : EIO;
                    }
                    ended = true;
                    break;
                }
                filled += std::size_t(got);
                progress(ProgressType::ProgressUpdate, path, std::int64_t(expected));
            }
            inFlight -= want - filled;
            read += filled;
            if (u.readError || Cancel) {
                inFlight -= filled;
                break;
            }
            if (filled == 0) break;
            piece->data.resize(filled);
            piece->inputSize = filled;
            piece->last = read == expected;
            closed = piece->last;
            submit(std::move(piece));
        }
        if (stopped()) break;
        if (!closed && !u.readError)
            submit(std::make_unique<Piece>()); // an empty final block ends the stream
        u.complete = true;
        if (u.readError) {
            problem(LeftOut, path, "erro de leitura: "_w + Reason(readErrno));
        } else {
            const TFileStatus after = in.Status();
            if (read != expected || after.Size != before.Size ||
                after.ModifiedSeconds != before.ModifiedSeconds ||
                after.ModifiedNanoseconds != before.ModifiedNanoseconds)
                problem(Changed, path, "o arquivo foi alterado durante a cópia"_w);
        }
        writeReady(false);
    }
    while (!pending.empty() && !stopped())
        writeReady(true);
    pool.Stop();

    auto abandon = [&](int code, const std::string& message) {
        out.Abandon();
        DeleteFile(temporary);
        SuccessCnt = 0;
        return fail(code, message);
    };
    if (Cancel) {
        Cancelled = true;
        return abandon(zeCancelled, "Compactação interrompida pelo usuário"_w);
    }
    if (compressFailed) return abandon(zeWrite, "Memória insuficiente para compactar"_w);
    if (!out.Ok()) return abandon(zeWrite, "Erro ao gravar \""_w + temporary + "\": " + Reason(out.Error()));
    if (entries.empty()) return abandon(zeNothingToDo, "Nenhum arquivo pôde ser lido para compactar"_w);

    // Central directory.
    const std::uint64_t cdStart = out.Position();
    for (const Entry& e : entries) {
        const bool bigU = e.usize >= kMax32, bigC = e.csize >= kMax32, bigO = e.offset >= kMax32;
        std::string extra;
        if (bigU || bigC || bigO) {
            std::string values;
            if (bigU) Put64(values, e.usize);
            if (bigC) Put64(values, e.csize);
            if (bigO) Put64(values, e.offset);
            Put16(extra, 0x0001);
            Put16(extra, std::uint32_t(values.size()));
            extra += values;
        }
        if (e.unixTime) {
            Put16(extra, 0x5455);
            Put16(extra, 5);
            extra += char(1);
            Put32(extra, e.mtime);
        }
        std::string h;
        Put32(h, 0x02014b50);
        Put16(h, kMadeByUnix);
        Put16(h, e.needed);
        Put16(h, e.utf8 ? 0x0800 : 0);
        Put16(h, e.method);
        Put16(h, e.dosTime);
        Put16(h, e.dosDate);
        Put32(h, e.crc);
        Put32(h, bigC ? 0xFFFFFFFF : std::uint32_t(e.csize));
        Put32(h, bigU ? 0xFFFFFFFF : std::uint32_t(e.usize));
        Put16(h, std::uint32_t(e.name.size()));
        Put16(h, std::uint32_t(extra.size()));
        Put16(h, 0); // comment
        Put16(h, 0); // disk
        Put16(h, 0); // internal attributes
        const std::uint32_t dosAttrs = 0x20 | ((e.mode & 0200) ? 0 : 0x01);
        Put32(h, (e.mode << 16) | dosAttrs);
        Put32(h, bigO ? 0xFFFFFFFF : std::uint32_t(e.offset));
        h += e.name;
        h += extra;
        out.Write(h);
    }
    const std::uint64_t cdEnd = out.Position();
    const std::uint64_t cdSize = cdEnd - cdStart;
    const std::uint64_t count = entries.size();
    std::string tail;
    const bool zip64End = count >= 0xFFFF || cdSize >= kMax32 || cdStart >= kMax32;
    if (zip64End) {
        Put32(tail, 0x06064b50);
        Put64(tail, 44);
        Put16(tail, kMadeByUnix);
        Put16(tail, 45);
        Put32(tail, 0);
        Put32(tail, 0);
        Put64(tail, count);
        Put64(tail, count);
        Put64(tail, cdSize);
        Put64(tail, cdStart);
        Put32(tail, 0x07064b50);
        Put32(tail, 0);
        Put64(tail, cdEnd);
        Put32(tail, 1);
    }
    Put32(tail, 0x06054b50);
    Put16(tail, 0);
    Put16(tail, 0);
    Put16(tail, count >= 0xFFFF ? 0xFFFF : std::uint32_t(count));
    Put16(tail, count >= 0xFFFF ? 0xFFFF : std::uint32_t(count));
    Put32(tail, cdSize >= kMax32 ? 0xFFFFFFFF : std::uint32_t(cdSize));
    Put32(tail, cdStart >= kMax32 ? 0xFFFFFFFF : std::uint32_t(cdStart));
    Put16(tail, 0);
    out.Write(tail);
    if (!out.Finish())
        return abandon(zeWrite, "Erro ao gravar \""_w + temporary + "\": " + Reason(out.Error()));

    if (BeforeRename && !BeforeRename()) {
        // A cancel asked for while the hook worked (the backup run checks the archive there) is a cancel.
        if (Cancel) {
            Cancelled = true;
            return abandon(zeCancelled, "Compactação interrompida pelo usuário"_w);
        }
        return abandon(zeRename, "O arquivo compactado anterior não pôde ser preservado"_w);
    }
    const bool renamed =
        ReplaceExisting ? ReplaceFile(temporary, ZipFileName) : RenameFile(temporary, ZipFileName);
    if (!renamed) {
        const int code = LastOSError();
        return abandon(zeRename, "Não foi possível dar ao arquivo compactado o nome \""_w + ZipFileName +
                                     "\": " + Reason(code));
    }
    progress(ProgressType::EndOfBatch, "", 0);
    return ErrCode;
}

} // namespace plat
