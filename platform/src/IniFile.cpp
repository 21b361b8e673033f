/*
 * Reads and writes INI-style files of [section] headers and name=value lines in the manner of the
 * Windows profile functions, parsing the whole file again on every call. ReadLines loads the file
 * into a TStrings, and each function then walks the trimmed lines, using IsSectionLine to spot
 * headers and SameName to compare section and key names without regard to case. Only the first
 * section with a matching name is searched or edited. GetPrivateProfileInt reads through
 * GetPrivateProfileString, and WritePrivateProfileString edits the line list in memory before
 * saving all of it back.
 */
#include "platform/IniFile.h"

#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/SysUtils.h"

#include <QFile>

namespace plat {

namespace {

// Returns false when the file cannot be opened and leaves lines untouched; readers then return
// their default, and the writer starts from an empty list.
bool ReadLines(std::string_view fileName, TStrings& lines) {
    QFile file(HostQPath(fileName));
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray data = file.readAll();
    lines.SetText(std::string_view(data.constData(), std::size_t(data.size())));
    return true;
}

// Needs a trimmed line that starts with '[' and contains a ']'. Anything after the first ']' is
// ignored, so "[Main] ; note" gives "Main", and "[]" gives an empty name.
bool IsSectionLine(const std::string& trimmed, std::string& name) {
    if (trimmed.size() < 2 || trimmed.front() != '[') return false;
    std::size_t close = trimmed.find(']');
    if (close == std::string::npos) return false;
    name = Trim(std::string_view(trimmed).substr(1, close - 1));
    return true;
}

bool SameName(std::string_view a, std::string_view b) {
    return AnsiUpperCase(a) == AnsiUpperCase(b);
}

} // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::string_view fileName) {
    // The default comes back right-trimmed, whether the file is missing, the section is absent or
    // the key is absent.
    std::string fallback = TrimRight(defaultValue);
    TStrings lines;
    if (!ReadLines(fileName, lines)) return fallback;
    bool inSection = false;
    for (int i = 0; i < lines.Count(); ++i) {
        std::string line = Trim(lines[i]);
        std::string name;
        if (IsSectionLine(line, name)) {
            if (inSection) break; // only the first section of that name counts
            inSection = SameName(name, Trim(section));
            continue;
        }
        if (!inSection) continue;
        // Lines in the section that have no '=' are skipped rather than ending the search.
        std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        if (!SameName(Trim(std::string_view(line).substr(0, eq)), Trim(key))) continue;
        std::string value = Trim(std::string_view(line).substr(eq + 1));
        // One pair of matching quotes around the value is removed: 'a b' becomes a b, while a
        // value that opens with " and closes with ' keeps both quotes.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return fallback;
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         std::string_view fileName) {
    // An empty default lets a missing key and an empty value both reach the i == start check and
    // return defaultValue.
    std::string text = GetPrivateProfileString(section, key, "", fileName);
    // Like Windows: the leading digits count, anything after them is ignored.
    std::size_t i = 0;
    bool negative = false;
    // One sign is consumed: "-12px" sets negative, reads the digits 12 and returns -12.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::size_t start = i;
    long long value = 0;
    // The cap keeps the long long from overflowing on very long digit runs; digits after the cap
    // is reached are left unread.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000000000LL)
        value = value * 10 + (text[i++] - '0');
    // No digits after an optional sign, as in "abc" or "+", gives the default.
    if (i == start) return defaultValue;
    return static_cast<int>(negative ? -value : value);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               std::string_view fileName) {
    TStrings lines;
    // The result is ignored, so a missing file is treated as empty and gets created by the save
    // below.
    ReadLines(fileName, lines);
    // sectionLine is the index of the first matching header. insertAt is the index after the last
    // non-blank line of that section, or -2 once an existing key has been rewritten in place.
    int sectionLine = -1, insertAt = -1;
    for (int i = 0; i < lines.Count(); ++i) {
        std::string line = Trim(lines[i]);
        std::string name;
        if (IsSectionLine(line, name)) {
            if (sectionLine >= 0) break;
            if (SameName(name, Trim(section))) sectionLine = i, insertAt = i + 1;
            continue;
        }
        if (sectionLine < 0) continue;
        // Blank lines do not move insertAt, so a new key lands after the section's last entry
        // instead of after the blank lines that come before the next header.
        if (!line.empty()) insertAt = i + 1;
        std::size_t eq = line.find('=');
        if (eq != std::string::npos && SameName(Trim(std::string_view(line).substr(0, eq)), Trim(key))) {
            // The key keeps its existing spelling, and the spaces around '=' are dropped, so "Port
            // = 1" becomes "Port=2".
            lines.Put(i, Trim(std::string_view(line).substr(0, eq)) + "=" + std::string(value));
            insertAt = -2;
            break;
        }
    }
    // When no section matched, a new header and the key are appended at the end of the file.
    if (sectionLine < 0) {
        lines.Add("[" + Trim(section) + "]");
        lines.Add(Trim(key) + "=" + std::string(value));
    } else if (insertAt >= 0) {
        lines.Insert(insertAt, Trim(key) + "=" + std::string(value));
    }
    // SaveToFile signals failure by throwing Exception, and that is turned into a false return.
    try {
        lines.SaveToFile(fileName);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

} // namespace plat
