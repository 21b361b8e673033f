// The archive is read the way it is laid out: the end records and the central directory first, then the
// entries in the order of their places in the file, so that the data is one forward stream through a buffer.
#include "platform/zip/ZipCheck.h"

#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <future>
#include <libdeflate.h>
#include <memory>
#include <thread>
#include <vector>
#include <zlib.h>

namespace plat {

namespace {

constexpr std::uint32_t kSigLocal = 0x04034b50, kSigCentral = 0x02014b50, kSigEnd = 0x06054b50,
                        kSigEnd64 = 0x06064b50, kSigLocator64 = 0x07064b50;
// A 32-bit size or offset with this value means the real value is in the Zip64 extra field.
constexpr std::uint64_t kFull32 = 0xFFFFFFFF;
// Size of the reader's buffer and of each central directory chunk copied out: 1 MiB.
constexpr std::size_t kBuffer = 1 << 20;
// Slice read per step on the streamed paths, and the size of zlib's output block.
constexpr std::size_t kSlice = 256 * 1024;
// Progress is reported after about every 4 MiB read.
constexpr std::uint64_t kProgressStep = 4 << 20;
// An archive whose central directory starts below 16 MiB is checked on a single thread.
constexpr std::uint64_t kParalelo = 16 << 20;
// Entries up to these sizes are inflated in one call by libdeflate, about twice as fast as zlib's stream,
// which keeps the check a small part of a run; larger ones stream through zlib in bounded memory.
constexpr std::uint64_t kWholeIn = kBuffer, kWholeOut = 8 << 20;

// Little-endian unsigned value of n bytes, with n up to 8: the bytes 01 02 read as 0x0201.
std::uint64_t Le(const unsigned char* p, int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// Eight uppercase hex digits, zero-padded, for CRC messages.
std::string Hex(std::uint32_t v) {
    char s[16];
    std::snprintf(s, sizeof s, "%08X", unsigned(v));
    return s;
}

// The archive through one buffer: headers are small reads close to each other, the data a forward stream.
class Leitor {
public:
    // Opens unbuffered because the class does its own buffering. The size is taken once here, and
    // every later read is bounded by it.
    bool Abre(const std::string& path) {
        f_.setFileName(HostQPath(path));
        errno = 0;
        if (!f_.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            erro_ = FileErrorMessage(f_);
            return false;
        }
        tamanho_ = std::uint64_t(f_.size());
        DropCachedPages(f_);
        buf_.resize(kBuffer);
        return true;
    }
    std::uint64_t Tamanho() const { return tamanho_; }
    // The n bytes at `at`, valid until the next call; null when the file ends before them (Erro() empty) or
    // cannot be read (Erro() says why).
    const unsigned char* Ve(std::uint64_t at, std::size_t n) {
        erro_.clear();
        // Bounds are checked without adding at and n, so a huge n cannot wrap around.
        if (at > tamanho_ || n > tamanho_ - at) return nullptr;
        // A request that lies wholly within the bytes already held is served without reading.
        if (at >= inicio_ && at - inicio_ + n <= cheio_) return buf_.data() + (at - inicio_);
        // A request larger than the buffer grows the buffer, so Ve can always hand back one
        // contiguous block.
        if (n > buf_.size()) buf_.resize(n);
        inicio_ = at;
        cheio_ = 0;
        if (!f_.seek(qint64(at))) return Falha();
        // Reads as much as fits, up to the file's end, so the following nearby reads hit the
        // buffer: a 30-byte request at 1000 loads from 1000 up to 1000 plus 1 MiB.
        const std::size_t quer = std::size_t(std::min<std::uint64_t>(buf_.size(), tamanho_ - at));
        while (cheio_ < quer) {
            errno = 0;
            const qint64 got = f_.read(reinterpret_cast<char*>(buf_.data() + cheio_), qint64(quer - cheio_));
            if (got < 0) return Falha();
            if (got == 0) break; // shorter than when opened
            cheio_ += std::size_t(got);
        }
        // Fewer bytes than asked means the file shrank after it was opened, which counts as the
        // end of the file with no error.
        return cheio_ >= n ? buf_.data() : nullptr;
    }
    const std::string& Erro() const { return erro_; }

private:
    const unsigned char* Falha() {
        erro_ = FileErrorMessage(f_);
        if (erro_.empty()) erro_ = "erro de leitura"_w;
        // Emptying the buffer keeps the next call from serving stale bytes after a failed read.
        cheio_ = 0;
        return nullptr;
    }
    QFile f_;
    std::uint64_t tamanho_ = 0;
    std::vector<unsigned char> buf_;
    std::uint64_t inicio_ = 0;
    std::size_t cheio_ = 0;
    std::string erro_;
};

// One central directory entry, with its sizes and offset already replaced by their Zip64 values
// where those apply.
struct Entrada {
    std::string nome; // as stored
    std::uint16_t flags = 0, method = 0;
    std::uint32_t crc = 0;
    std::uint64_t csize = 0, usize = 0, offset = 0;
};

// Zip64 values come in the order usize, csize, offset, each only when its 32-bit field is full. False when a
// full field has no value.
bool LeZip64(const unsigned char* extra, std::size_t len, std::uint64_t& usize, std::uint64_t& csize,
             std::uint64_t* offset) {
    // precisa is set when some field is full, so the extra field has to supply its value.
    const bool precisa = usize == kFull32 || csize == kFull32 || (offset && *offset == kFull32);
    std::size_t x = 0;
    // Walks the extra field's blocks, each an id, a length and that many bytes.
    while (x + 4 <= len) {
        const std::size_t id = Le(extra + x, 2), n = Le(extra + x + 2, 2);
        if (x + 4 + n > len) break; // padding, as some writers leave
        if (id == 0x0001) {
            const unsigned char* v = extra + x + 4;
            const unsigned char* fim = v + n;
            // Only full fields are read, always in this order: when only csize is full, the first
            // 8 bytes hold csize.
            for (std::uint64_t* campo : {&usize, &csize, offset}) {
                if (!campo || *campo != kFull32) continue;
                if (v + 8 > fim) return false;
                *campo = Le(v, 8);
                v += 8;
            }
            // Once the Zip64 block is found, the remaining blocks are not read.
            return true;
        }
        x += 4 + n;
    }
    // With no Zip64 block, success only when no field needed one.
    return !precisa;
}

std::string NomeLegivel(const Entrada& e) {
    // When bit 11 of the flags is set the stored name is UTF-8 and is converted for messages;
    // otherwise it is shown as stored.
    return (e.flags & 0x0800) ? Utf8ToCp1252(e.nome) : e.nome;
}

// A check that found a fault: what is wrong, and in which entry when it is one entry's.
TZipVerifyResult falha(const std::string& motivo, const std::string& entrada = {}) {
    TZipVerifyResult r;
    r.Reason = motivo;
    r.Entry = entrada;
    return r;
}

// Checks the entries [de, ate) of the list sorted by place through one reader; `avisa` hears every few MiB
// how many bytes of the file it has read and stops it by returning false.
TZipVerifyResult VerificaEntradas(Leitor& in, const std::vector<Entrada>& entradas, std::size_t de,
                                  std::size_t ate, std::uint64_t cdStart,
                                  const std::function<bool(std::uint64_t)>& avisa) {
    TZipVerifyResult r;
    // A failed read reports its cause; a read past the file's end reports the given message.
    auto leitura = [&](const std::string& semErro) {
        return in.Erro().empty() ? semErro : "erro de leitura: "_w + in.Erro();
    };
    const std::string truncado = "arquivo truncado"_w;
    const std::string localDanificado = "cabeçalho local danificado"_w;
    // Progress counts from this range's first entry, so each half reports only its own bytes.
    const std::uint64_t inicio = de < entradas.size() ? entradas[de].offset : 0;
    std::uint64_t nextTick = inicio + kProgressStep;
    // out receives zlib's output slices; whole holds one entry's inflated data for libdeflate and
    // is reused across entries.
    std::vector<unsigned char> out(kSlice), whole;
    // If the decompressor cannot be made, inflador is null and every deflated entry streams
    // through zlib.
    const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflador(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    for (std::size_t i = de; i < ate; ++i) {
        const Entrada& en = entradas[i];
        const std::string nome = NomeLegivel(en);
        // An entry's space ends where the next entry starts, or at the central directory for the
        // last entry, so overlapping entries fail.
        const std::uint64_t limite = i + 1 < entradas.size() ? entradas[i + 1].offset : cdStart;
        // 30 bytes is the fixed part of a local header.
        if (en.offset > limite || limite - en.offset < 30)
            return falha(localDanificado + " (fora do lugar)"_w, nome);
        const unsigned char* h = in.Ve(en.offset, 30);
        if (!h) return falha(leitura(truncado), nome);
        if (Le(h, 4) != kSigLocal) return falha(localDanificado, nome);
        const std::uint16_t flags = std::uint16_t(Le(h + 6, 2)), method = std::uint16_t(Le(h + 8, 2));
        const std::uint32_t crc = std::uint32_t(Le(h + 14, 4));
        std::uint64_t csize = Le(h + 18, 4), usize = Le(h + 22, 4);
        const std::size_t nameLen = Le(h + 26, 2), extraLen = Le(h + 28, 2);
        if (limite - en.offset - 30 < nameLen + extraLen)
            return falha(localDanificado + " (fora do lugar)"_w, nome);
        const unsigned char* v = in.Ve(en.offset + 30, nameLen + extraLen);
        if (!v) return falha(leitura(truncado), nome);
        // Names are compared as raw bytes, with no conversion.
        if (std::string_view(reinterpret_cast<const char*>(v), nameLen) != en.nome)
            return falha(localDanificado + " (o nome difere do diretório central)"_w, nome);
        if (method != en.method)
            return falha(localDanificado + " (o método difere do diretório central)"_w, nome);
        if (!LeZip64(v + nameLen, extraLen, usize, csize, nullptr))
            return falha(localDanificado + " (campo Zip64)"_w, nome);
        // With a data descriptor (bit 3) the local header may leave the CRC and sizes out.
        const bool descritor = flags & 0x0008;
        // With bit 3 set, zeros in the local header stand in for the values; any non-zero value
        // must still match the central directory.
        if ((!descritor || crc != 0) && crc != en.crc)
            return falha(localDanificado + " (o CRC difere do diretório central)"_w, nome);
        if ((!descritor || csize != 0 || usize != 0) && (csize != en.csize || usize != en.usize))
            return falha(localDanificado + " (o tamanho difere do diretório central)"_w, nome);
        std::uint64_t at = en.offset + 30 + nameLen + extraLen;
        // The compressed data must end before the next entry's space begins.
        if (en.csize > limite - at)
            return falha("tamanho incorreto: os dados passam do fim da entrada"_w, nome);

        std::uint32_t calculado = crc32(0, nullptr, 0);
        std::uint64_t left = en.csize, produced = 0;
        // Moves at and left even when the read fails; a failure ends this entry's check either
        // way.
        auto avanca = [&](std::size_t n) -> const unsigned char* {
            const unsigned char* p = in.Ve(at, n);
            at += n;
            left -= n;
            return p;
        };
        // Acts only when at reaches the next tick. Ticks step by 4 MiB and are measured from the
        // start of this range.
        auto interrompido = [&] {
            if (at < nextTick) return false;
            nextTick = at + kProgressStep;
            return !avisa(at - inicio);
        };
        // For stored entries the data is the content itself, so both sizes must match and the CRC
        // runs over the raw slices.
        if (en.method == 0) {
            if (en.csize != en.usize)
                return falha("tamanho incorreto: entrada armazenada com tamanhos diferentes"_w, nome);
            while (left > 0) {
                const std::size_t n = std::size_t(std::min<std::uint64_t>(left, kSlice));
                const unsigned char* p = avanca(n);
                if (!p) return falha(leitura(truncado), nome);
                calculado = std::uint32_t(crc32_z(calculado, p, n));
                produced += n;
                if (interrompido()) return falha("verificação interrompida"_w, nome);
            }
        } else if (inflador && en.csize <= kWholeIn && en.usize <= kWholeOut) {
            // whole is sized to the expected content, but at least one byte, so data() is usable
            // for an empty entry.
            whole.resize(std::max<std::size_t>(std::size_t(en.usize), 1));
            const std::size_t n = std::size_t(en.csize);
            const unsigned char* p = avanca(n);
            if (!p) return falha(leitura(truncado), nome);
            std::size_t usado = 0, saiu = 0;
            switch (libdeflate_deflate_decompress_ex(inflador.get(), p, n, whole.data(),
                                                     std::size_t(en.usize), &usado, &saiu)) {
            case LIBDEFLATE_SUCCESS:
                // Input left after the deflate stream ended means the entry holds extra data.
                if (usado != n)
                    return falha("tamanho incorreto: sobram dados depois do fim da entrada"_w, nome);
                break;
            case LIBDEFLATE_INSUFFICIENT_SPACE:
                // Output that exceeds usize means the entry is longer than declared; saiu is set
                // one past usize so the size check below fails with "mais".
                saiu = std::size_t(en.usize) + 1; // more than the entry says: reported below
                break;
            default:
                return falha("dados compactados danificados (erro ao descompactar)"_w, nome);
            }
            produced = saiu;
            // The CRC is computed only when the output fits what the entry declares.
            if (saiu <= en.usize) calculado = std::uint32_t(crc32_z(calculado, whole.data(), saiu));
            if (interrompido()) return falha("verificação interrompida"_w, nome);
        } else {
            z_stream z{};
            // A negative window size asks zlib for raw deflate with no header, as zip stores it.
            if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
                return falha("memória insuficiente para verificar"_w, nome);
            std::string erro;
            for (;;) {
                // A new slice is read only once the previous one is used up, so at most one slice
                // is held.
                if (z.avail_in == 0 && left > 0) {
                    const std::size_t n = std::size_t(std::min<std::uint64_t>(left, kSlice));
                    const unsigned char* p = avanca(n);
                    if (!p) {
                        erro = leitura(truncado);
                        break;
                    }
                    z.next_in = const_cast<unsigned char*>(p);
                    z.avail_in = uInt(n);
                    if (interrompido()) {
                        erro = "verificação interrompida"_w;
                        break;
                    }
                }
                z.next_out = out.data();
                z.avail_out = uInt(out.size());
                const int rc = inflate(&z, Z_NO_FLUSH);
                const std::size_t n = out.size() - z.avail_out;
                calculado = std::uint32_t(crc32_z(calculado, out.data(), n));
                produced += n;
                if (rc == Z_STREAM_END) {
                    if (z.avail_in != 0 || left != 0)
                        erro = "tamanho incorreto: sobram dados depois do fim da entrada"_w;
                    break;
                }
                if (rc == Z_MEM_ERROR) {
                    erro = "memória insuficiente para verificar"_w;
                    break;
                }
                // Z_BUF_ERROR only means no progress on this call, which the next test handles.
                if (rc != Z_OK && rc != Z_BUF_ERROR) {
                    erro = "dados compactados danificados (erro ao descompactar)"_w;
                    break;
                }
                // All input given, output room left and still no stream end means the stream is
                // cut short.
                if (z.avail_in == 0 && left == 0 && z.avail_out != 0) {
                    erro = "dados compactados incompletos (erro ao descompactar)"_w;
                    break;
                }
                if (produced > en.usize) break; // reported below; no need to inflate the rest
            }
            inflateEnd(&z);
            if (!erro.empty()) return falha(erro, nome);
        }
        // A result over usize shows as "mais", because the streamed path stops counting early.
        if (produced != en.usize)
            return falha("tamanho incorreto (esperados "_w + std::to_string(en.usize) + " bytes, obtidos " +
                             (produced > en.usize ? std::string("mais") : std::to_string(produced)) + ")",
                         nome);
        if (calculado != en.crc)
            return falha("CRC incorreto (esperado "_w + Hex(en.crc) + ", calculado " + Hex(calculado) + ")",
                         nome);
        ++r.Entries;
        // Bytes adds the declared size, which the checks above have confirmed.
        r.Bytes += std::int64_t(en.usize);
    }
    r.Ok = true;
    return r;
}

} // namespace

// Checks a whole archive: it finds the end records, reads and validates the central directory,
// then inflates every entry in file order, comparing sizes and CRCs. progress hears the bytes done
// and the file size, and stops the check by returning false. The result names the first fault in
// file order, or counts the entries and bytes checked.
TZipVerifyResult ZipVerify(const std::string& zipFileName,
                           const std::function<bool(std::int64_t done, std::int64_t total)>& progress) {
    Leitor in;
    if (!in.Abre(zipFileName)) return falha("o arquivo não pôde ser aberto: "_w + in.Erro());
    const std::uint64_t size = in.Tamanho();
    auto leitura = [&](const std::string& semErro) {
        return in.Erro().empty() ? semErro : "erro de leitura: "_w + in.Erro();
    };
    const std::string truncado = "arquivo truncado"_w;
    const std::string cdDanificado = "diretório central danificado"_w;

    // The end record is the last one whose comment reaches exactly to the end of the file.
    if (size < 22) return falha("registro final não encontrado (arquivo truncado ou não compactado)"_w);
    // The end record is 22 bytes plus a comment of at most 65535 bytes, so it lies within the last
    // span bytes.
    const std::uint64_t span = std::min<std::uint64_t>(size, 22 + 0xFFFF);
    const unsigned char* tail = in.Ve(size - span, std::size_t(span));
    if (!tail) return falha(leitura(truncado));
    std::int64_t eocd = -1;
    // Searches backward. For a 100-byte file with no comment, span is 100 and the record at i = 78
    // with comment length 0 gives 78 + 22 + 0 = 100.
    for (std::int64_t i = std::int64_t(span) - 22; i >= 0; --i) {
        const unsigned char* e = tail + i;
        if (Le(e, 4) == kSigEnd && std::uint64_t(i) + 22 + Le(e + 20, 2) == span) {
            eocd = i;
            break;
        }
    }
    if (eocd < 0) return falha("registro final não encontrado (arquivo truncado ou não compactado)"_w);
    const unsigned char* e = tail + eocd;
    const std::uint64_t eocdAt = size - span + std::uint64_t(eocd);
    std::uint64_t disk = Le(e + 4, 2), cdDisk = Le(e + 6, 2), onDisk = Le(e + 8, 2), count = Le(e + 10, 2),
                  cdSize = Le(e + 12, 4), cdStart = Le(e + 16, 4);
    std::uint64_t endAt = eocdAt; // where the central directory must end at the latest
    // When present, the 20-byte Zip64 locator sits just before the end record.
    const unsigned char* loc = eocdAt >= 20 ? in.Ve(eocdAt - 20, 20) : nullptr;
    if (loc && Le(loc, 4) == kSigLocator64) {
        const std::uint64_t at = Le(loc + 8, 8);
        // Rejects a locator that names another disk or a disk count other than one, and a Zip64
        // record whose fixed 56 bytes would not fit before the locator.
        if (Le(loc + 4, 4) != 0 || Le(loc + 16, 4) != 1 || at > eocdAt - 20 || eocdAt - 20 - at < 56)
            return falha("registro final Zip64 danificado"_w);
        const unsigned char* z = in.Ve(at, 56);
        if (!z) return falha(leitura(truncado));
        if (Le(z, 4) != kSigEnd64) return falha("registro final Zip64 danificado"_w);
        // The 16- and 32-bit values, where not full, must be the same as the Zip64 ones.
        const std::uint64_t d64 = Le(z + 16, 4), cd64 = Le(z + 20, 4), on64 = Le(z + 24, 8),
                            n64 = Le(z + 32, 8), s64 = Le(z + 40, 8), st64 = Le(z + 48, 8);
        if ((count != 0xFFFF && count != n64) || (cdSize != kFull32 && cdSize != s64) ||
            (cdStart != kFull32 && cdStart != st64))
            return falha("registro final danificado (difere do registro Zip64)"_w);
        disk = d64, cdDisk = cd64, onDisk = on64, count = n64, cdSize = s64, cdStart = st64;
        // With Zip64, the central directory must end before the Zip64 record.
        endAt = at;
    }
    // Archives split into parts are refused: all disk numbers must be zero, and this disk must
    // hold every entry.
    if (disk != 0 || cdDisk != 0 || onDisk != count)
        return falha("arquivo dividido em partes ou registro final danificado"_w);
    // 46 bytes is the smallest central record, so more than cdSize / 46 entries cannot fit; the
    // bounds are checked without sums that could wrap.
    if (cdStart > endAt || cdSize > endAt - cdStart || count > cdSize / 46)
        return falha(cdDanificado + " (fora dos limites do arquivo)"_w);

    // The central directory.
    std::vector<Entrada> entradas;
    // count is already bounded by cdSize / 46, which keeps the reservation in proportion to the
    // file.
    entradas.reserve(std::size_t(count));
    {
        // The directory is copied out whole, because its records can straddle the reader's buffer
        // boundaries.
        std::vector<unsigned char> cd(static_cast<std::size_t>(cdSize));
        for (std::uint64_t feito = 0; feito < cdSize;) {
            const std::size_t n = std::size_t(std::min<std::uint64_t>(cdSize - feito, kBuffer));
            const unsigned char* p = in.Ve(cdStart + feito, n);
            if (!p) return falha(leitura(truncado));
            std::copy(p, p + n, cd.begin() + std::ptrdiff_t(feito));
            feito += n;
        }
        std::size_t p = 0;
        for (std::uint64_t i = 0; i < count; ++i) {
            if (p + 46 > cd.size() || Le(&cd[p], 4) != kSigCentral) return falha(cdDanificado);
            Entrada en;
            en.flags = std::uint16_t(Le(&cd[p + 8], 2));
            en.method = std::uint16_t(Le(&cd[p + 10], 2));
            en.crc = std::uint32_t(Le(&cd[p + 16], 4));
            en.csize = Le(&cd[p + 20], 4);
            en.usize = Le(&cd[p + 24], 4);
            en.offset = Le(&cd[p + 42], 4);
            const std::size_t nameLen = Le(&cd[p + 28], 2), extraLen = Le(&cd[p + 30], 2),
                              comment = Le(&cd[p + 32], 2), startDisk = Le(&cd[p + 34], 2);
            if (p + 46 + nameLen + extraLen + comment > cd.size()) return falha(cdDanificado);
            en.nome.assign(reinterpret_cast<const char*>(&cd[p + 46]), nameLen);
            // Zip64 values replace the 32-bit ones here, so every later check sees the real sizes
            // and offset.
            if (!LeZip64(&cd[p + 46 + nameLen], extraLen, en.usize, en.csize, &en.offset))
                return falha(cdDanificado + " (campo Zip64)"_w, NomeLegivel(en));
            // 0xFFFF is accepted as deferring the start disk to Zip64; any other non-zero disk
            // fails.
            if (startDisk != 0 && startDisk != 0xFFFF) return falha(cdDanificado, NomeLegivel(en));
            if (en.flags & 0x0001)
                return falha("entrada cifrada: não pode ser verificada"_w, NomeLegivel(en));
            // Only stored (0) and deflate (8) entries can be checked.
            if (en.method != 0 && en.method != 8)
                return falha("método de compressão não suportado ("_w + std::to_string(en.method) + ")",
                             NomeLegivel(en));
            entradas.push_back(std::move(en));
            p += 46 + nameLen + extraLen + comment;
        }
        // Bytes left after count entries mean the count or the directory size is wrong.
        if (p != cd.size()) return falha(cdDanificado + " (o tamanho não confere com as entradas)"_w);
    }

    // The entries in the order of the file, each within its own space.
    std::stable_sort(entradas.begin(), entradas.end(),
                     [](const Entrada& a, const Entrada& b) { return a.offset < b.offset; });
    // Two halves by place, checked side by side when there are two cores and enough to share: the check
    // inflates every entry, and on one core it took a quarter of a two-thread compression's time.
    std::size_t meio = entradas.size();
    // Splits at the first entry placed at or after half of the directory's start; a split at the
    // very first entry leaves a single range.
    if (entradas.size() >= 2 && cdStart >= kParalelo && std::thread::hardware_concurrency() >= 2) {
        const auto m = std::lower_bound(entradas.begin(), entradas.end(), cdStart / 2,
                                        [](const Entrada& en, std::uint64_t at) { return en.offset < at; });
        meio = m == entradas.begin() ? entradas.size() : std::size_t(m - entradas.begin());
    }
    // Each half posts its own byte count, and progress sees the sum.
    std::atomic<std::uint64_t> feitoA = 0, feitoB = 0;
    std::atomic<bool> parar = false;
    // relata runs only on this thread, so progress is never called from two threads; a false from
    // it sets parar, which stops both halves.
    auto relata = [&] {
        if (progress && !progress(std::int64_t(feitoA + feitoB), std::int64_t(size))) parar = true;
        return !parar;
    };
    std::future<TZipVerifyResult> segunda;
    if (meio < entradas.size())
        segunda = std::async(std::launch::async, [&] {
            // The second half opens its own reader, so the two halves never share a buffer or a
            // file position.
            Leitor proprio;
            if (!proprio.Abre(zipFileName))
                return falha("o arquivo não pôde ser aberto: "_w + proprio.Erro());
            return VerificaEntradas(proprio, entradas, meio, entradas.size(), cdStart, [&](std::uint64_t f) {
                feitoB = f;
                return !parar;
            });
        });
    TZipVerifyResult a = VerificaEntradas(in, entradas, 0, meio, cdStart, [&](std::uint64_t f) {
        feitoA = f;
        return relata();
    });
    if (segunda.valid()) {
        // A fault in the first half stops the second. While waiting, progress is still reported
        // every 50 ms unless the first half failed.
        if (!a.Ok) parar = true;
        while (segunda.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
            if (a.Ok) relata();
        const TZipVerifyResult b = segunda.get();
        if (!a.Ok) return a; // the first fault in the file's order
        if (!b.Ok) return b;
        a.Entries += b.Entries;
        a.Bytes += b.Bytes;
    }
    return a;
}

// The full check reduced to its verdict, with no progress reports.
bool ZipIsComplete(const std::string& zipFileName) {
    return ZipVerify(zipFileName).Ok;
}

} // namespace plat
