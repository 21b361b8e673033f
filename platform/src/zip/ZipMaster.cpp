// The ZIP container is written here from the published format; deflate is zlib's. Each file is opened at its
// turn and read in 32 KiB blocks; its local header is written first with room for the sizes and patched once
// the data is known, so memory stays bounded whatever the size of the files.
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

#include <atomic>
#include <cerrno>
#include <set>
#include <zlib.h>

namespace plat {

namespace {

constexpr std::size_t kBlock = 32 * 1024;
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

} // namespace

struct TZipMaster::Impl {
    z_stream z{};
    bool zReady = false;
    int zLevel = -1;
    std::vector<unsigned char> in = std::vector<unsigned char>(kBlock);
    std::vector<unsigned char> out = std::vector<unsigned char>(256 * 1024);

    // One deflate state for the whole archive, reset between entries.
    bool Deflater(int level) {
        if (zReady && zLevel == level) return deflateReset(&z) == Z_OK;
        if (zReady) deflateEnd(&z);
        z = z_stream{};
        zReady = deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) == Z_OK;
        zLevel = level;
        return zReady;
    }
    ~Impl() {
        if (zReady) deflateEnd(&z);
    }
};

TZipMaster::TZipMaster() : impl_(new Impl) {
    AddStoreSuffixes = {"gif", "png", "z",   "zip", "zoo", "arc", "lzh",  "arj", "taz",
                        "tgz", "lha", "rar", "ace", "cab", "gz",  "gzip", "jar", "exe"};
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
    std::set<std::string> seen;
    std::set<QString> ancestors; // folders on the way down: a link back to one of them would never end
    const std::uint32_t fileAttrs = faArchive | faReadOnly | (AddHiddenFiles ? faHidden : 0);
    const std::uint32_t dirAttrs = faDirectory | (AddHiddenFiles ? faHidden : 0);

    auto excluded = [&](const std::string& full) {
        for (int i = 0; i < FSpecArgsExcl.Count(); ++i) {
            std::string ex = Trim(FSpecArgsExcl[i]);
            if (ex.empty()) continue;
            for (char& c : ex)
                if (c == '/') c = '\\';
            if (ex.find('\\') == std::string::npos) {
                if (MatchesMask(ExtractFileName(full), ex)) return true;
            } else if (MatchesMask(full, ex) ||
                       AnsiUpperCase(full).rfind(AnsiUpperCase(IncludeTrailingPathDelimiter(ex)), 0) == 0) {
                return true; // a folder left out takes everything below it
            }
        }
        return false;
    };
    auto take = [&](const std::string& full) {
        if (excluded(full)) return;
        // One file only when the host paths are one: names that differ in case are different files here.
        if (seen.insert(HostPath(full)).second) files.push_back(full);
    };
    // A folder that cannot be listed, or whose listing stops half-way, would leave its files out unseen.
    auto listed = [&](const std::string& folder, const std::string& mask, std::uint32_t attrs,
                      std::vector<TSearchRec>& found) {
        found = FindFiles(folder + mask, attrs);
        const int code = LastOSError();
        if (code == 0 || (code == ENOENT && (folder.empty() || DirectoryExists(folder)))) return true;
        TZipProblem p{ExcludeTrailingPathDelimiter(folder), "a pasta não pôde ser lida: "_w + Reason(code)};
        LeftOut.push_back(p);
        if (OnMessage) OnMessage(p);
        return false;
    };
    std::function<void(const std::string&, const std::string&, bool)> walk =
        [&](const std::string& folder, const std::string& mask, bool recurse) {
            const QString canonical = QFileInfo(HostQPath(folder)).canonicalFilePath();
            if (!canonical.isEmpty() && !ancestors.insert(canonical).second) return;
            std::vector<TSearchRec> found;
            const bool whole = listed(folder, mask, fileAttrs, found);
            for (const TSearchRec& r : found)
                if (!(r.Attr & faDirectory)) take(folder + r.Name);
            if (whole && recurse) {
                listed(folder, "*", dirAttrs, found);
                for (const TSearchRec& r : found) {
                    if (!(r.Attr & faDirectory) || r.Name == "." || r.Name == "..") continue;
                    walk(folder + r.Name + "\\", mask, true);
                }
            }
            ancestors.erase(canonical);
        };

    for (int i = 0; i < FSpecArgs.Count(); ++i) {
        std::string spec = FSpecArgs[i];
        for (char& c : spec)
            if (c == '/') c = '\\';
        if (Trim(spec).empty()) continue;
        if (HasWildcard(ExtractFileName(spec))) {
            walk(ExtractFilePath(spec), ExtractFileName(spec), AddRecurseDirs);
            continue;
        }
        const std::int32_t attr = FileGetAttr(spec);
        if (attr < 0) {
            TZipProblem p{spec, "arquivo ou pasta não encontrado"_w};
            LeftOut.push_back(p);
            if (OnMessage) OnMessage(p);
        } else if (attr & faDirectory) {
            walk(IncludeTrailingPathDelimiter(spec), "*", true);
        } else if (AddHiddenFiles || !(attr & (faHidden | faSysFile))) {
            take(spec);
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

    const std::vector<std::string> files = CollectFiles();
    if (files.empty()) return fail(zeNothingToDo, "Nenhum arquivo foi encontrado para compactar"_w);

    Output out;
    if (!out.Open(temporary))
        return fail(zeCreate,
                    "Não foi possível criar o arquivo \""_w + temporary + "\": " + Reason(out.Error()));

    std::vector<Entry> entries;
    entries.reserve(files.size());
    const int level = std::clamp(AddCompLevel, 0, 9);

    for (const std::string& path : files) {
        if (Cancel) break;
        QFile in(HostQPath(path));
        errno = 0;
        if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            problem(LeftOut, path, Reason(errno ? errno : EACCES));
            continue;
        }
        const TFileStatus before = StatOpenFile(in);
        const std::uint64_t expected = std::uint64_t(std::max<std::int64_t>(before.Size, 0));
        progress(ProgressType::NewFile, path, std::int64_t(expected));

        std::string ext = AnsiLowerCase(ExtractFileExt(path));
        if (!ext.empty()) ext.erase(0, 1);
        const bool stored = level == 0 || std::find(AddStoreSuffixes.begin(), AddStoreSuffixes.end(), ext) !=
                                              AddStoreSuffixes.end();
        Entry e;
        e.name = EntryName(path, AddDirNames);
        e.utf8 = std::any_of(e.name.begin(), e.name.end(),
                             [](char c) { return static_cast<unsigned char>(c) > 127; });
        if (e.utf8) e.name = Cp1252ToUtf8(e.name);
        e.method = stored ? 0 : 8;
        e.offset = out.Position();
        DosDateTime(before.ModifiedSeconds, e.dosTime, e.dosDate);
        e.unixTime = before.ModifiedSeconds >= 0 && before.ModifiedSeconds < 0x7FFFFFFF;
        e.mtime = std::uint32_t(before.ModifiedSeconds);
        e.mode = 0100000 | (before.Mode & 0777);
        const bool zip64 = NeedsZip64(expected, stored);
        e.needed = zip64 || e.offset >= kMax32 ? 45 : (stored ? 10 : 20);

        std::string header;
        Put32(header, 0x04034b50);
        Put16(header, e.needed);
        Put16(header, e.utf8 ? 0x0800 : 0);
        Put16(header, e.method);
        Put16(header, e.dosTime);
        Put16(header, e.dosDate);
        Put32(header, 0);                      // CRC, patched
        Put32(header, zip64 ? 0xFFFFFFFF : 0); // compressed size, patched
        Put32(header, zip64 ? 0xFFFFFFFF : 0); // size, patched
        Put16(header, std::uint32_t(e.name.size()));
        Put16(header, (zip64 ? 20 : 0) + (e.unixTime ? 9 : 0));
        header += e.name;
        const std::uint64_t zip64At = e.offset + header.size() + 4;
        if (zip64) {
            Put16(header, 0x0001);
            Put16(header, 16);
            Put64(header, 0);
            Put64(header, 0);
        }
        if (e.unixTime) {
            Put16(header, 0x5455);
            Put16(header, 5);
            header += char(1);
            Put32(header, e.mtime);
        }
        out.Write(header);

        bool deflating = !stored;
        if (deflating && !impl_->Deflater(level)) {
            out.Abandon();
            DeleteFile(temporary);
            return fail(zeWrite, "Memória insuficiente para compactar"_w);
        }
        z_stream& z = impl_->z;
        std::uint32_t crc = crc32(0, nullptr, 0);
        std::uint64_t read = 0, written = 0;
        bool readError = false;
        auto pump = [&](int flush) {
            do {
                z.next_out = impl_->out.data();
                z.avail_out = uInt(impl_->out.size());
                deflate(&z, flush);
                const std::size_t n = impl_->out.size() - z.avail_out;
                out.Write(impl_->out.data(), n);
                written += n;
            } while (z.avail_out == 0);
        };
        // The entry holds what the file held when it was opened: reading stops at that size, so a file that
        // grows cannot outgrow the sizes decided above.
        while (read < expected && out.Ok() && !Cancel) {
            const std::size_t want = std::size_t(std::min<std::uint64_t>(kBlock, expected - read));
            errno = 0;
            const qint64 got = in.read(reinterpret_cast<char*>(impl_->in.data()), qint64(want));
            if (got < 0) {
                readError = true;
                break;
            }
            if (got == 0) break;
            crc = crc32_z(crc, impl_->in.data(), std::size_t(got));
            read += std::uint64_t(got);
            if (deflating) {
                z.next_in = impl_->in.data();
                z.avail_in = uInt(got);
                pump(Z_NO_FLUSH);
            } else {
                out.Write(impl_->in.data(), std::size_t(got));
                written += std::uint64_t(got);
            }
            progress(ProgressType::ProgressUpdate, path, std::int64_t(expected));
        }
        if (deflating && out.Ok()) {
            z.next_in = nullptr;
            z.avail_in = 0;
            pump(Z_FINISH);
        }
        if (!out.Ok()) break;
        if (Cancel) break;
        if (readError) {
            const int code = errno ? errno : EIO;
            out.Rewind(e.offset); // the next entry takes its place
            problem(LeftOut, path, "erro de leitura: "_w + Reason(code));
            continue;
        }
        const TFileStatus after = StatOpenFile(in);
        if (read != expected || after.Size != before.Size ||
            after.ModifiedSeconds != before.ModifiedSeconds ||
            after.ModifiedNanoseconds != before.ModifiedNanoseconds)
            problem(Changed, path, "o arquivo foi alterado durante a cópia"_w);
        e.crc = crc;
        e.usize = read;
        e.csize = written;
        std::string patch;
        Put32(patch, e.crc);
        Put32(patch, zip64 ? 0xFFFFFFFF : std::uint32_t(e.csize));
        Put32(patch, zip64 ? 0xFFFFFFFF : std::uint32_t(e.usize));
        out.Patch(e.offset + 14, patch);
        if (zip64) {
            std::string sizes;
            Put64(sizes, e.usize);
            Put64(sizes, e.csize);
            out.Patch(zip64At, sizes);
        }
        entries.push_back(std::move(e));
        ++SuccessCnt;
    }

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

    if (BeforeRename && !BeforeRename())
        return abandon(zeRename, "O arquivo compactado anterior não pôde ser preservado"_w);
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
