// Text, list and variant helpers. Their behaviour at the edges is part of the schedule file format: every
// key line is read with LocString, every folder is cut with StrBefore and every file name with StrAfter.
#include "Functions/Functions.h"

#include "platform/Cp1252.h"
#include "platform/SysUtils.h"

#include <algorithm>

using plat::Variant;
using plat::VarType;

namespace {

bool HoldsAt(std::string_view text, std::size_t pos, std::string_view sought) {
    return pos + sought.size() <= text.size() && text.compare(pos, sought.size(), sought) == 0;
}

} // namespace

// Returns the 1-based position of the given occurrence, or 0. A negative occurrence counts from
// the end, e.g. in "a/b/c" occurrence 2 of "/" gives 4 and occurrence -1 also gives 4. Overlapping
// matches each count.
std::int32_t PosOfStr(std::string_view text, std::string_view sought, std::int32_t occurrence) {
    if (text.empty() || occurrence == 0) return 0;
    std::int64_t wanted = occurrence > 0 ? occurrence : -static_cast<std::int64_t>(occurrence);
    std::int64_t found = 0;
    if (occurrence > 0) {
        for (std::size_t p = 0; p < text.size(); ++p)
            if (HoldsAt(text, p, sought) && ++found == wanted) return static_cast<std::int32_t>(p + 1);
    } else {
        for (std::size_t p = text.size(); p > 0; --p)
            if (HoldsAt(text, p - 1, sought) && ++found == wanted) return static_cast<std::int32_t>(p);
    }
    return 0;
}

std::string StrBefore(std::string_view text, std::string_view separator, std::int32_t occurrence) {
    std::int32_t p = PosOfStr(text, separator, occurrence);
    // A missing separator gives an empty string, not the whole text. Occurrence -1 cuts at the
    // last separator, e.g. "C:\dir\file.txt" with "\" and -1 gives "C:\dir".
    return p == 0 ? std::string() : std::string(text.substr(0, std::size_t(p - 1)));
}

std::string StrAfter(std::string_view text, std::string_view separator) {
    if (separator.empty()) return {};
    std::size_t p = text.find(separator);
    // Only the first separator counts, so "a=b=c" with "=" gives "b=c"; with no separator the
    // result is an empty string.
    return p == std::string_view::npos ? std::string() : std::string(text.substr(p + separator.size()));
}

std::string StrBetween(std::string_view startMarker, std::string_view text, std::string_view stopMarker,
                       const Variant& newValue) {
    std::string rest = StrAfter(text, startMarker);
    std::string middle = StrBefore(rest, stopMarker, 1);
    // With a null newValue it returns the text between the first start marker and the next stop
    // marker, which is empty if either marker is missing.
    if (newValue.IsNull()) return middle;
    std::string oldPart = std::string(startMarker) + middle;
    std::string newPart = std::string(startMarker) + newValue.ToString();
    // Otherwise the first start marker and its old content are replaced, e.g. "<", "x<1>y", ">"
    // and 2 give "x<2>y". With no start marker in the text, the text comes back unchanged.
    return StrChange(oldPart, text, newPart, 1);
}

std::string StrChange(std::string_view sought, std::string_view text, std::string_view replacement,
                      std::uint8_t count) {
    std::string out(text);
    if (sought.empty()) return out;
    // Each pass searches again from the start, so replacement text that contains sought can itself
    // be matched on a later pass.
    for (int i = 0; i < count; ++i) {
        std::size_t p = out.find(sought);
        if (p == std::string::npos) break;
        out.replace(p, sought.size(), replacement);
    }
    return out;
}

std::string ChangeChar(std::string_view text, char oldChar, char newChar) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        char r = c == oldChar ? newChar : c;
        // A '\0' result is never kept, so newChar '\0' deletes oldChar, and any '\0' already in
        // the text is dropped as well.
        if (r != '\0') out += r;
    }
    return out;
}

std::string StrRight(std::string_view text, std::uint16_t count) {
    return text.size() <= count ? std::string(text) : std::string(text.substr(text.size() - count));
}

std::string fAtRightIn(std::string_view text, std::uint8_t width) {
    std::string padded = std::string(width, ' ') + std::string(text);
    // Text longer than width loses its leftmost characters, e.g. width 5 and "1.234,56" give
    // "34,56".
    return padded.substr(padded.size() - width);
}

std::string fReplicate(std::string_view text, std::uint16_t count) {
    std::string out;
    out.reserve(text.size() * count);
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

std::string fStrChar(char fill, std::string_view text, std::int16_t length, std::int8_t side) {
    std::string out(text);
    // A length at or below the text's size, negative ones included, returns the text untouched;
    // side 1 pads on the left and any other value pads on the right.
    if (length <= static_cast<std::int64_t>(out.size())) return out;
    std::string pad(std::size_t(length) - out.size(), fill);
    return side == 1 ? pad + out : out + pad;
}

std::int32_t fCountChar(std::string_view text, std::string_view character) {
    if (character.size() != 1) return 0;
    return static_cast<std::int32_t>(std::count(text.begin(), text.end(), character[0]));
}

// Overlapping matches count, e.g. "aa" in "aaaa" gives 3.
std::int32_t fCountString(std::string_view text, std::string_view sought) {
    std::int32_t n = 0;
    for (std::size_t p = 0; p < text.size(); ++p)
        if (HoldsAt(text, p, sought)) ++n;
    return n;
}

bool IsDigit(std::string_view text) {
    std::string t = plat::Trim(text);
    // Only the first non-blank character is tested, so "12ab" counts as a digit.
    return !t.empty() && t[0] >= '0' && t[0] <= '9';
}

std::string OnlyDigits(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

std::string OnlyString(std::string_view text) {
    std::string out;
    for (char c : plat::Trim(text))
        if (c >= 65 && c <= 122) out += c;
    return out;
}

bool fCaracterValido(std::uint16_t key) {
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z') ||
           key == '.' || key == 8;
}

std::string fAnsiToAscii(std::string_view text) {
    // Windows-1252 bytes 0xC0..0xFF and what each becomes; 0 keeps the character.
    static constexpr char kBase[64] = {
        'A', 'A', 'A', 'A', 'A', 0,   0,   'C', 'E', 'E', 'E', 'E', 'I', 'I', 'I', 'I', // C0..CF
        0,   'N', 'O', 'O', 'O', 'O', 'O', 0,   0,   'U', 'U', 'U', 'U', 0,   0,   0,   // D0..DF
        'a', 'a', 'a', 'a', 'a', 0,   0,   'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i', // E0..EF
        0,   'n', 'o', 'o', 'o', 'o', 'o', 0,   0,   'u', 'u', 'u', 'u', 0,   0,   0,   // F0..FF
    };
    std::string out(text);
    for (char& c : out) {
        auto b = static_cast<unsigned char>(c);
        // Bytes below 0xC0 and table entries of 0 leave the character as it is; the byte is read
        // unsigned, so the index stays within 0 to 63.
        if (b >= 0xC0 && kBase[b - 0xC0]) c = kBase[b - 0xC0];
    }
    return out;
}

void fStringToLines_Text(std::string_view text, std::uint16_t width, plat::TStrings& target) {
    if (text.empty()) {
        target.Add("");
        return;
    }
    // Width 0 would never let a word fit and the loop would not end.
    const std::size_t w = std::max<std::uint16_t>(width, 1);
    std::string line;
    std::string_view rest = text;
    // Each word runs through its trailing blank, so a line keeps the blank that ends its last
    // word. A word that does not fit closes the line and is tried again on an empty one.
    while (!rest.empty()) {
        std::size_t blank = rest.find(' ');
        std::string_view word = blank == std::string_view::npos ? rest : rest.substr(0, blank + 1);
        // A word wider than the line closes the current line, and only its first w-1 characters (1
        // when w is 1) are taken; the rest comes back as the next word. E.g. width 10 and "abc
        // defghijklmnop" give "abc ", "defghijkl" and "mnop".
        if (word.size() > w) {
            target.Add(line);
            line.clear();
            word = word.substr(0, w == 1 ? 1 : w - 1);
        }
        if (line.size() + word.size() > w) {
            target.Add(line);
            line.clear();
            continue;
        }
        std::size_t breakAt = word.find("\r\n");
        // A CR LF inside the word ends the line there: the line is cut at the break, and what
        // follows the break is read as the next word.
        if (breakAt != std::string_view::npos) {
            line.append(rest.substr(0, breakAt + 2));
            rest.remove_prefix(breakAt + 2);
            line.resize(line.find("\r\n"));
            target.Add(line);
            line.clear();
            continue;
        }
        line.append(word);
        rest.remove_prefix(word.size());
        if (rest.empty()) target.Add(line);
    }
}

std::string LocString(const plat::TStrings& list, std::string_view key, const Variant& separator) {
    if (key.empty()) return {};
    for (int i = 0; i < list.Count(); ++i) {
        const std::string& line = list[i];
        // A line matches when the key appears anywhere in it, and only the first such line is
        // used. If that line lacks the separator, or the separator is null, the result is empty.
        if (line.find(key) == std::string::npos) continue;
        std::string sep = separator.IsNull() ? std::string() : separator.ToString();
        return StrAfter(line, sep);
    }
    return {};
}

int PosString(const plat::TStrings& list, std::string_view text) {
    if (text.empty()) return -1;
    for (int i = 0; i < list.Count(); ++i)
        if (list[i].find(text) != std::string::npos) return i;
    return -1;
}

Variant Caso(bool condition, const Variant& first, const Variant& second) {
    return condition ? first : second;
}

bool fIgual(const Variant& value, std::string_view text) {
    std::string own = value.IsNull() ? std::string() : value.ToString();
    // A prefix test: an empty text matches every value, and a null value compares as empty text.
    return own.starts_with(text);
}

bool fEmpty(const Variant& value) {
    switch (value.Type()) {
    case VarType::Null:
    case VarType::Empty:
        return true;
    case VarType::String:
        return plat::Trim(value.RawString()).empty();
    case VarType::Byte:
    case VarType::SmallInt:
    case VarType::Integer:
        return value.RawInt() == 0;
    case VarType::Currency:
        return value.RawInt() == 0;
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
        return value.RawDouble() == 0;
    // Any type not listed above counts as not empty.
    default:
        return false;
    }
}

std::string fVariantToStr(const Variant& value) {
    return value.IsNull() ? "NULL" : value.ToString();
}

std::int32_t fVarToInt(const Variant& value) {
    try {
        return value.ToInt();
    } catch (const plat::Exception&) {
        return 0;
    }
}

plat::Currency VarToCurrency(const Variant& value) {
    // Null, and any value the platform cannot convert, give a default Currency instead of an
    // error.
    if (value.IsNull()) return {};
    try {
        return value.ToCurrency();
    } catch (const plat::Exception&) {
        return {};
    }
}

Variant fStrToVarArray(std::string_view text, char separator) {
    Variant result = Variant::CreateArray(0, 0, true);
    const std::string sep(1, separator);
    std::string rest(text);
    // Each piece before a separator becomes one element, turned into UTF-16 through a QString. The
    // remainder always becomes the last element, so "a;b;" gives "a", "b" and an empty element.
    while (rest.find(sep) != std::string::npos) {
        fVarArrayAppend(result, Variant(plat::ToQString(StrBefore(rest, sep, 1)).toStdU16String()));
        rest = StrAfter(rest, sep);
    }
    fVarArrayAppend(result, Variant(plat::ToQString(rest).toStdU16String()));
    return result;
}

void fVarArrayAppend(Variant& array, const Variant& items) {
    Variant source = items;
    // A single value is wrapped in a one-element array at index 0, so both cases share the copy
    // loop.
    if (!source.IsArray()) {
        source = Variant::CreateArray(0, 0);
        source[0] = items;
    }
    const int h = array.HighBound();
    const int low = source.LowBound();
    const int count = source.HighBound() - low + 1;
    // Redim takes the new high bound: an array ending at 2 that gains three items ends at 5, and
    // those items land at 3, 4 and 5.
    array.Redim(h + count);
    // Each item lands right after the old high bound, whatever the low bound of the items.
    for (int i = low; i <= source.HighBound(); ++i)
        array[h + 1 + (i - low)] = source[i];
}

std::int32_t fVarArrayLength(const Variant& array) {
    return array.HighBound() - array.LowBound() + 1;
}

namespace {
bool ContainsDeep(const Variant& array, const Variant& value) {
    for (int i = std::max(0, array.LowBound()); i <= array.HighBound(); ++i) {
        const Variant& e = array[i];
        if (e.IsArray() ? ContainsDeep(e, value) : e == value) return true;
    }
    return false;
}
} // namespace

std::int32_t fVarArrayFind(const Variant& array, const Variant& value) {
    for (int i = std::max(0, array.LowBound()); i <= array.HighBound(); ++i) {
        const Variant& e = array[i];
        // Returns the top-level index whose element is the value or contains it at any depth, e.g.
        // 3 in [1, [2, 3]] gives 1. Elements below index 0 are skipped, and the result is -1 when
        // the value is absent.
        if (e.IsArray() ? ContainsDeep(e, value) : e == value) return i;
    }
    return -1;
}

std::int32_t fVarArrayIndex(const Variant& array, const Variant& value, std::uint8_t mode) {
    // An array whose high bound is 0 is never searched. Mode 1 compares each element, mode 2
    // compares item 1 of each element, and any other mode gives -1.
    if (array.HighBound() == 0 || (mode != 1 && mode != 2)) return -1;
    for (int i = array.LowBound(); i <= array.HighBound(); ++i) {
        const Variant& e = array[i];
        if (mode == 1 ? e == value : e[1] == value) return i;
    }
    return -1;
}

std::int32_t fVarArrayIndex_contabil(const Variant& array, const Variant& value) {
    // Starts at index 1, so element 0 is never compared, and matches on item 1 of each element.
    for (int i = 1; i <= array.HighBound(); ++i)
        if (array[i][1] == value) return i;
    return -1;
}
