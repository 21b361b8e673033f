#include "platform/zip/ZipCheck.h"

#include "platform/Paths.h"

#include <QFile>

#include <cstdint>
#include <vector>
#include <zlib.h>

namespace plat {

namespace {

std::uint64_t Le(const unsigned char* p, int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

bool ReadAt(QFile& f, std::uint64_t at, std::size_t n, std::vector<unsigned char>& out) {
    out.resize(n);
    if (!f.seek(qint64(at))) return false;
    return f.read(reinterpret_cast<char*>(out.data()), qint64(n)) == qint64(n);
}

struct Entrada {
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t csize = 0, usize = 0, offset = 0;
};

bool ChecaEntrada(QFile& f, const Entrada& e) {
    std::vector<unsigned char> h;
    if (!ReadAt(f, e.offset, 30, h) || Le(h.data(), 4) != 0x04034b50) return false;
    std::uint64_t at = e.offset + 30 + Le(h.data() + 26, 2) + Le(h.data() + 28, 2);
    if (!f.seek(qint64(at))) return false;
    std::uint32_t crc = crc32(0, nullptr, 0);
    std::uint64_t left = e.csize, produced = 0;
    std::vector<unsigned char> in(64 * 1024), out(256 * 1024);
    if (e.method == 0) {
        while (left > 0) {
            const qint64 got =
                f.read(reinterpret_cast<char*>(in.data()), qint64(std::min<std::uint64_t>(left, in.size())));
            if (got <= 0) return false;
            crc = crc32_z(crc, in.data(), std::size_t(got));
            produced += std::uint64_t(got);
            left -= std::uint64_t(got);
        }
        return crc == e.crc && produced == e.usize;
    }
    if (e.method != 8) return false;
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (z.avail_in == 0) {
            if (left == 0) break;
            const qint64 got =
                f.read(reinterpret_cast<char*>(in.data()), qint64(std::min<std::uint64_t>(left, in.size())));
            if (got <= 0) break;
            left -= std::uint64_t(got);
            z.next_in = in.data();
            z.avail_in = uInt(got);
        }
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        const std::size_t n = out.size() - z.avail_out;
        crc = crc32_z(crc, out.data(), n);
        produced += n;
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END && crc == e.crc && produced == e.usize;
}

} // namespace

bool ZipIsComplete(const std::string& zipFileName) {
    QFile f(HostQPath(zipFileName));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const std::uint64_t size = std::uint64_t(f.size());
    if (size < 22) return false;
    // The end record, with a comment of up to 64 KiB after it.
    const std::uint64_t span = std::min<std::uint64_t>(size, 22 + 0xFFFF);
    std::vector<unsigned char> tail;
    if (!ReadAt(f, size - span, std::size_t(span), tail)) return false;
    std::int64_t eocd = -1;
    for (std::int64_t i = std::int64_t(span) - 22; i >= 0; --i)
        if (Le(&tail[std::size_t(i)], 4) == 0x06054b50) {
            eocd = i;
            break;
        }
    if (eocd < 0) return false;
    const unsigned char* e = &tail[std::size_t(eocd)];
    std::uint64_t count = Le(e + 10, 2), cdSize = Le(e + 12, 4), cdStart = Le(e + 16, 4);
    const std::uint64_t eocdAt = size - span + std::uint64_t(eocd);
    if (count == 0xFFFF || cdSize == 0xFFFFFFFF || cdStart == 0xFFFFFFFF) {
        std::vector<unsigned char> loc, z64;
        if (eocdAt < 20 || !ReadAt(f, eocdAt - 20, 20, loc) || Le(loc.data(), 4) != 0x07064b50) return false;
        if (!ReadAt(f, Le(loc.data() + 8, 8), 56, z64) || Le(z64.data(), 4) != 0x06064b50) return false;
        count = Le(z64.data() + 32, 8);
        cdSize = Le(z64.data() + 40, 8);
        cdStart = Le(z64.data() + 48, 8);
    }
    if (cdStart + cdSize > size) return false;
    std::vector<unsigned char> cd;
    if (!ReadAt(f, cdStart, std::size_t(cdSize), cd)) return false;
    std::size_t p = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (p + 46 > cd.size() || Le(&cd[p], 4) != 0x02014b50) return false;
        Entrada en;
        en.method = std::uint16_t(Le(&cd[p + 10], 2));
        en.crc = std::uint32_t(Le(&cd[p + 16], 4));
        en.csize = Le(&cd[p + 20], 4);
        en.usize = Le(&cd[p + 24], 4);
        en.offset = Le(&cd[p + 42], 4);
        const std::size_t nameLen = Le(&cd[p + 28], 2), extraLen = Le(&cd[p + 30], 2),
                          comment = Le(&cd[p + 32], 2);
        if (p + 46 + nameLen + extraLen + comment > cd.size()) return false;
        // Zip64 values come in the order usize, csize, offset, each only when its field is full.
        std::size_t x = p + 46 + nameLen;
        const std::size_t xEnd = x + extraLen;
        while (x + 4 <= xEnd) {
            const std::uint64_t id = Le(&cd[x], 2), len = Le(&cd[x + 2], 2);
            if (id == 0x0001) {
                std::size_t v = x + 4;
                if (en.usize == 0xFFFFFFFF && v + 8 <= xEnd) en.usize = Le(&cd[v], 8), v += 8;
                if (en.csize == 0xFFFFFFFF && v + 8 <= xEnd) en.csize = Le(&cd[v], 8), v += 8;
                if (en.offset == 0xFFFFFFFF && v + 8 <= xEnd) en.offset = Le(&cd[v], 8);
            }
            x += 4 + len;
        }
        if (!ChecaEntrada(f, en)) return false;
        p += 46 + nameLen + extraLen + comment;
    }
    return true;
}

} // namespace plat
