/*
 * Converts between Windows-1252 bytes and Unicode one character at a time, and upper- or
 * lower-cases Windows-1252 text by its own letter pairs; the _w literal turns UTF-8 source text
 * into Windows-1252.
 */
#include "platform/Cp1252.h"

#include <array>

namespace plat {

namespace {

// 0x80..0x9F of Windows-1252; zero marks the bytes the code page leaves undefined.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        char16_t mapped = kHighControls[byte - 0x80];
        // Bytes the code page leaves undefined come back as the code point of the same value, so
        // every byte maps to something.
        return mapped ? mapped : byte;
    }
    return byte;
}

char UnicodeToCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        // Undefined entries are matched against their own byte value, so 0x81 read in by
        // Cp1252ToUnicode writes back as 0x81; anything still unmatched becomes '?'.
        char32_t mapped = kHighControls[i] ? kHighControls[i] : static_cast<char32_t>(0x80 + i);
        if (mapped == cp) return static_cast<char>(0x80 + i);
    }
    return '?';
}

QString ToQString(std::string_view cp1252) {
    QString out;
    out.reserve(static_cast<qsizetype>(cp1252.size()));
    // Every mapped value lies below 0x10000, so each byte becomes exactly one UTF-16 unit.
    for (unsigned char c : cp1252)
        out.append(QChar(static_cast<char16_t>(Cp1252ToUnicode(c))));
    return out;
}

std::string FromQString(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t cp = text.at(i).unicode();
        // A surrogate pair is joined into one code point first, so a character outside the 16-bit
        // range yields a single '?' rather than two.
        if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        out.push_back(UnicodeToCp1252(cp));
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    return FromQString(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
    QByteArray bytes = ToQString(cp1252).toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

char AnsiUpperChar(char c) {
    auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
    // The accented range shifts by 32 as ASCII does; 0xF7 is left out and stays as it is, as does
    // 0xDF, which lies below the range.
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 32);
    switch (b) {
    case 0x9A:
        return static_cast<char>(0x8A); // š
    case 0x9C:
        return static_cast<char>(0x8C); // œ
    case 0x9E:
        return static_cast<char>(0x8E); // ž
    case 0xFF:
        return static_cast<char>(0x9F); // ÿ
    default:
        return c;
    }
}

char AnsiLowerChar(char c) {
    auto b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 32);
    // Mirror of AnsiUpperChar: 0xC0..0xDE shift up by 32 except 0xD7, and the four pairs below map
    // back.
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<char>(b + 32);
    switch (b) {
    case 0x8A:
        return static_cast<char>(0x9A);
    case 0x8C:
        return static_cast<char>(0x9C);
    case 0x8E:
        return static_cast<char>(0x9E);
    case 0x9F:
        return static_cast<char>(0xFF);
    default:
        return c;
    }
}

std::string AnsiUpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = AnsiUpperChar(c);
    return out;
}

std::string AnsiLowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = AnsiLowerChar(c);
    return out;
}

} // namespace plat

// Converted each time it is evaluated; characters outside Windows-1252 become '?'.
std::string operator""_w(const char* utf8, std::size_t length) {
    return plat::Utf8ToCp1252(std::string_view(utf8, length));
}
