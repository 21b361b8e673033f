/*
 * Supplies the runtime's text and number helpers: locale-derived format settings, trimming and
 * ASCII case mapping, collator comparison, integer and float parsing, float formatting and a
 * printf-like Format over Variant arguments. FormatSettings builds one shared TFormatSettings from
 * the system locale on first use, and ResetFormatSettingsFromLocale overwrites it. The float
 * formatters reduce a value with FloatToDecimal to a TFloatRec of decimal digits and a point
 * position. General, fixed, exponent, currency and picture layouts are then built from those
 * digits with the settings' separators.
 */
#include "platform/SysUtils.h"

#include "platform/Cp1252.h"
#include "platform/Variant.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>

namespace plat {

namespace {

// Every byte from 0 to 32 is trimmed, spaces and control characters alike; bytes 128 and above are
// kept.
bool IsTrimmed(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// Maps the first UTF-16 unit of a locale string to one Windows-1252 byte. It returns fallback for
// an empty string or whenever the mapping yields '?', a real question mark included.
char ToCpChar(const QString& s, char fallback) {
    if (s.isEmpty()) return fallback;
    char32_t cp = s.at(0).unicode();
    // Narrow no-break spaces have no Windows-1252 byte; the plain no-break space stands in.
    if (cp == 0x202F) return static_cast<char>(0xA0);
    char c = UnicodeToCp1252(cp);
    return c == '?' ? fallback : c;
}

// Qt format letters to the runtime's: months are "m", minutes "n", and the AM/PM marker "AMPM".
std::string FromQtDateFormat(const QString& qt) {
    std::string out;
    for (qsizetype i = 0; i < qt.size(); ++i) {
        QChar c = qt.at(i);
        // Text in single quotes becomes a double-quoted literal; with no closing quote the literal
        // runs to the end.
        if (c == u'\'') {
            qsizetype end = qt.indexOf(u'\'', i + 1);
            if (end < 0) end = qt.size();
            out += '"' + FromQString(qt.mid(i + 1, end - i - 1)) + '"';
            i = end;
        } else if (c == u'M') {
            out += 'm';
        } else if (c == u'm') {
            out += 'n';
        } else if (c == u'H') {
            out += 'h';
        } else if (c == u'A' || c == u'a') {
            // "A", "AP", "a" and "ap" all become the single "AMPM" marker, and the P is consumed
            // so it is not copied.
            if (i + 1 < qt.size() && (qt.at(i + 1) == u'P' || qt.at(i + 1) == u'p')) ++i;
            out += "AMPM";
        } else if (c == u't') {
            // time zone names have no place in the runtime's formats
        } else {
            out += FromQString(QString(c));
        }
    }
    // Trim removes spaces left where a dropped time-zone letter stood: "HH:mm t" becomes "hh:nn".
    return Trim(out);
}

// Starts from the built-in English defaults and returns them unchanged for the C locale.
// Separators with no single-byte form keep their defaults.
TFormatSettings FromLocale(const QLocale& loc) {
    TFormatSettings fs = DefaultFormatSettings();
    if (loc.language() == QLocale::C) return fs;
    fs.ThousandSeparator = ToCpChar(loc.groupSeparator(), fs.ThousandSeparator);
    fs.DecimalSeparator = ToCpChar(loc.decimalPoint(), fs.DecimalSeparator);
    QString shortDate = loc.dateFormat(QLocale::ShortFormat);
    // The date separator is the first character that is neither a letter nor a quote, so
    // "dd/MM/yyyy" gives '/'. If none exists the default stays.
    for (QChar c : shortDate) {
        if (!c.isLetter() && c != u'\'') {
            fs.DateSeparator = ToCpChar(QString(c), '/');
            break;
        }
    }
    QString shortTime = loc.timeFormat(QLocale::ShortFormat);
    // Spaces are skipped as well, so "AP h:mm" yields ':' rather than the space after the marker.
    for (QChar c : shortTime) {
        if (!c.isLetter() && c != u' ') {
            fs.TimeSeparator = ToCpChar(QString(c), ':');
            break;
        }
    }
    fs.ShortDateFormat = FromQtDateFormat(shortDate);
    fs.LongDateFormat = FromQtDateFormat(loc.dateFormat(QLocale::LongFormat));
    fs.ShortTimeFormat = FromQtDateFormat(shortTime);
    fs.LongTimeFormat = FromQtDateFormat(loc.timeFormat(QLocale::LongFormat));
    fs.TimeAMString = FromQString(loc.amText());
    fs.TimePMString = FromQString(loc.pmText());
    fs.CurrencyString = FromQString(loc.currencySymbol());
    // Qt numbers months 1 to 12, while the arrays are zero-based.
    for (int m = 0; m < 12; ++m) {
        fs.ShortMonthNames[m] = FromQString(loc.monthName(m + 1, QLocale::ShortFormat));
        fs.LongMonthNames[m] = FromQString(loc.monthName(m + 1, QLocale::LongFormat));
    }
    for (int d = 0; d < 7; ++d) {
        int qtDay = d == 0 ? 7 : d; // Qt counts from Monday, the runtime from Sunday
        fs.ShortDayNames[d] = FromQString(loc.dayName(qtDay, QLocale::ShortFormat));
        fs.LongDayNames[d] = FromQString(loc.dayName(qtDay, QLocale::LongFormat));
    }
    return fs;
}

// Shared by all threads; call_once guards only the first fill.
std::once_flag g_settingsOnce;
TFormatSettings g_settings;

QLocale CollationLocale() {
    QLocale loc = QLocale::system();
    // The C locale collates by code point; the user expects dictionary order.
    if (loc.language() == QLocale::C) loc = QLocale(QLocale::English, QLocale::UnitedStates);
    return loc;
}

} // namespace

// English names used for the C locale; every other field keeps the initial value given where
// TFormatSettings is declared.
TFormatSettings DefaultFormatSettings() {
    TFormatSettings fs;
    fs.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    fs.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                         "July",    "August",   "September", "October", "November", "December"};
    fs.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    fs.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return fs;
}

// Returns a reference to the one shared object, so changes made through it affect every later call
// that uses the default settings.
TFormatSettings& FormatSettings() {
    std::call_once(g_settingsOnce, [] { g_settings = FromLocale(QLocale::system()); });
    return g_settings;
}

void ResetFormatSettingsFromLocale() {
    // Calling FormatSettings first ensures the one-time fill has already run, so it cannot later
    // overwrite this result.
    FormatSettings() = FromLocale(QLocale::system());
}

std::string TrimLeft(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && IsTrimmed(s[b]))
        ++b;
    return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
    std::size_t e = s.size();
    while (e > 0 && IsTrimmed(s[e - 1]))
        --e;
    return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s) {
    return TrimLeft(TrimRight(s));
}

// Only ASCII a-z change; accented Windows-1252 letters are left as they are, and LowerCase does
// the same for A-Z.
std::string UpperCase(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

std::string LowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

// Compares upper-cased bytes, so the order follows byte values: "_" (0x5F) sorts after every
// letter. The result is reduced to -1, 0 or 1.
int CompareText(std::string_view a, std::string_view b) {
    std::string ua = UpperCase(a), ub = UpperCase(b);
    int r = ua.compare(ub);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool SameText(std::string_view a, std::string_view b) {
    return CompareText(a, b) == 0;
}

int AnsiCompareText(std::string_view a, std::string_view b) {
    // Each thread builds its own case-insensitive collator on first use and keeps it, so a later
    // change of system locale is not seen by that thread.
    thread_local QCollator collator = [] {
        QCollator c(CollationLocale());
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    int r = collator.compare(ToQString(a), ToQString(b));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int AnsiCompareStr(std::string_view a, std::string_view b) {
    // Same per-thread scheme as AnsiCompareText, but case counts.
    thread_local QCollator collator = [] {
        QCollator c(CollationLocale());
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    int r = collator.compare(ToQString(a), ToQString(b));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool AnsiSameText(std::string_view a, std::string_view b) {
    return AnsiUpperCase(a) == AnsiUpperCase(b);
}

// Wraps the text in single quotes and doubles each embedded quote: it's becomes 'it''s'.
std::string QuotedStr(std::string_view s) {
    std::string out = "'";
    for (char c : s) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

// A zero or negative count gives an empty string.
std::string StringOfChar(char c, int count) {
    return count > 0 ? std::string(std::size_t(count), c) : "";
}

// Negative values are written as their 64-bit two's-complement pattern, so -1 gives sixteen F's.
// digits only pads and never cuts: IntToHex(255, 1) is "FF".
std::string IntToHex(std::int64_t value, int digits) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint64_t>(value), 16);
    std::string hex = UpperCase(std::string(buf, p));
    if (static_cast<int>(hex.size()) < digits) hex.insert(0, std::size_t(digits) - hex.size(), '0');
    return hex;
}

std::string IntToStr(std::int64_t value) {
    return std::to_string(value);
}

// Accepts an optional sign, then decimal digits, or hex after "$" or "0x". The magnitude is parsed
// unsigned, so "-9223372036854775808" fits while "9223372036854775808" fails.
bool TryStrToInt64(std::string_view s, std::int64_t& out) {
    std::string t = Trim(s);
    if (t.empty()) return false;
    bool negative = false;
    std::size_t i = 0;
    if (t[0] == '-' || t[0] == '+') {
        negative = t[0] == '-';
        i = 1;
    }
    int base = 10;
    if (i < t.size() && t[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A sign or prefix with no digits after it, such as "-" or "$", is rejected.
    if (i >= t.size()) return false;
    std::uint64_t magnitude = 0;
    auto [p, ec] = std::from_chars(t.data() + i, t.data() + t.size(), magnitude, base);
    // from_chars fails on out-of-range values, and the end check rejects trailing text such as
    // "12a". A second sign, as in "--5", also fails because unsigned parsing takes no sign.
    if (ec != std::errc() || p != t.data() + t.size()) return false;
    if (negative) {
        if (magnitude > static_cast<std::uint64_t>(INT64_MAX) + 1) return false;
        // Negating in unsigned arithmetic avoids signed overflow for the most negative value.
        out = static_cast<std::int64_t>(0 - magnitude);
    } else {
        if (magnitude > static_cast<std::uint64_t>(INT64_MAX)) return false;
        out = static_cast<std::int64_t>(magnitude);
    }
    return true;
}

bool TryStrToInt(std::string_view s, std::int32_t& out) {
    std::int64_t v = 0;
    // The range is checked after the 64-bit parse, so "$FFFFFFFF" (4294967295) fails instead of
    // wrapping to -1.
    if (!TryStrToInt64(s, v) || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

std::int32_t StrToInt(std::string_view s) {
    std::int32_t v = 0;
    if (!TryStrToInt(s, v)) throw EConvertError("'" + std::string(s) + "' não é um valor inteiro válido"_w);
    return v;
}

std::int32_t StrToIntDef(std::string_view s, std::int32_t def) {
    std::int32_t v = 0;
    return TryStrToInt(s, v) ? v : def;
}

// Rewrites the text into the form from_chars expects, turning the settings' decimal separator into
// '.'. With ',' as separator "1,5e3" parses as 1500, while "1.5" fails. A sign is allowed only
// first or right after the exponent letter.
bool TryStrToFloat(std::string_view s, long double& out, const TFormatSettings& fs) {
    std::string t = Trim(s);
    if (t.empty()) return false;
    // Only the decimal separator of the settings is accepted; thousands separators are not.
    std::string normal;
    bool seenDecimal = false, seenDigit = false, seenExp = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c >= '0' && c <= '9') {
            seenDigit = true;
            normal += c;
        } else if (c == fs.DecimalSeparator && !seenDecimal && !seenExp) {
            seenDecimal = true;
            normal += '.';
        } else if ((c == '+' || c == '-') && (i == 0 || t[i - 1] == 'e' || t[i - 1] == 'E')) {
            normal += c;
        } else if ((c == 'e' || c == 'E') && seenDigit && !seenExp) {
            seenExp = true;
            normal += 'e';
        } else {
            return false;
        }
    }
    if (!seenDigit) return false;
    const char* begin = normal.data();
    // from_chars does not accept a leading '+', so it is skipped.
    if (*begin == '+') ++begin;
    long double v = 0;
    auto [p, ec] = std::from_chars(begin, normal.data() + normal.size(), v);
    if (ec != std::errc() || p != normal.data() + normal.size()) return false;
    out = v;
    return true;
}

bool TryStrToFloat(std::string_view s, long double& out) {
    return TryStrToFloat(s, out, FormatSettings());
}

long double StrToFloat(std::string_view s) {
    long double v = 0;
    if (!TryStrToFloat(s, v))
        throw EConvertError("'" + std::string(s) + "' não é um valor de ponto flutuante válido"_w);
    return v;
}

// Gives the significant digits without trailing zeros and Exponent such that value = 0.Digits ×
// 10^Exponent. precision caps the significant digits and decimals caps the places after the point,
// rounding half away from zero. For example, 123.456 with precision 18 and decimals 2 gives Digits
// "12346" and Exponent 3, i.e. 123.46.
TFloatRec FloatToDecimal(long double value, int precision, int decimals) {
    TFloatRec rec;
    if (std::isnan(value) || std::isinf(value)) {
        rec.Special = true;
        rec.Negative = std::signbit(value);
        return rec;
    }
    // Negative zero compares equal to 0, so zero always returns unsigned with empty Digits.
    rec.Negative = std::signbit(value) && value != 0;
    if (value == 0) return rec;
    precision = std::clamp(precision, 1, 18);
    // Eighteen significant digits, as the runtime's extended type carries, then decimal rounding half away
    // from zero at the requested place.
    char buf[64];
    // One leading digit plus seventeen after the point makes eighteen significant digits.
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
    std::string text(buf, p);
    std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') digits += text[i];
    // Reading the digits as a fraction 0.d1d2… adds one to the scientific exponent: 1.5e+02 gives
    // Exponent 3.
    int exponent = std::stoi(text.substr(e + 1)) + 1;
    // keep is the number of digits before the cut. 0.005 with decimals 2 has keep 0 and rounds up
    // to Digits "1", Exponent -1, i.e. 0.01. 0.0004 has keep -1 and becomes zero.
    int keep = std::min(precision, exponent + decimals);
    if (keep < 0) return TFloatRec{0, rec.Negative, "", false};
    if (keep < static_cast<int>(digits.size())) {
        bool roundUp = digits[std::size_t(keep)] >= '5';
        digits.resize(std::size_t(keep));
        if (roundUp) {
            int i = keep - 1;
            // Carry propagation: 9.96 with one decimal keeps "99", both nines become zeros, a new
            // leading 1 is added and Exponent goes from 1 to 2, giving 10.
            while (i >= 0 && digits[std::size_t(i)] == '9')
                digits[std::size_t(i--)] = '0';
            if (i < 0) {
                digits.insert(digits.begin(), '1'); // the zeros after it are dropped below
                ++exponent;
            } else {
                ++digits[std::size_t(i)];
            }
        }
    }
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    if (digits.empty()) return TFloatRec{0, rec.Negative, "", false};
    rec.Digits = digits;
    rec.Exponent = exponent;
    return rec;
}

namespace {

// Inserts sep before each group of three digits counted from the right: "1234567" becomes
// "1,234,567". A zero separator turns grouping off.
std::string GroupThousands(const std::string& intPart, char sep) {
    if (!sep) return intPart;
    std::string out;
    int n = static_cast<int>(intPart.size());
    for (int i = 0; i < n; ++i) {
        out += intPart[std::size_t(i)];
        int rest = n - 1 - i;
        if (rest > 0 && rest % 3 == 0) out += sep;
    }
    return out;
}

// Integer and fraction digits of a rounded decimal record, the fraction exactly `decimals` long.
void SplitFixed(const TFloatRec& r, int decimals, std::string& intPart, std::string& frac) {
    intPart.clear();
    frac.clear();
    // Exponent at or below zero means zeros after the point: Digits "5" with Exponent -1 gives "0"
    // and "05". A positive Exponent beyond the digits pads the integer part: "12" with Exponent 4
    // gives "1200".
    if (r.Digits.empty()) {
        intPart = "0";
    } else if (r.Exponent <= 0) {
        intPart = "0";
        frac = std::string(std::size_t(-r.Exponent), '0') + r.Digits;
    } else {
        for (int i = 0; i < r.Exponent; ++i)
            intPart += i < static_cast<int>(r.Digits.size()) ? r.Digits[std::size_t(i)] : '0';
        if (static_cast<int>(r.Digits.size()) > r.Exponent) frac = r.Digits.substr(std::size_t(r.Exponent));
    }
    // Short fractions are padded with zeros and long ones cut to exactly decimals; a negative
    // decimals leaves no fraction.
    if (static_cast<int>(frac.size()) < decimals) frac.append(std::size_t(decimals) - frac.size(), '0');
    frac.resize(std::size_t(std::max(decimals, 0)));
}

// Rounds to decimals places (clamped to 0..18). The minus sign appears only if nonzero digits
// remain, so -0.001 with two decimals prints "0.00".
std::string FixedText(long double value, int decimals, bool grouped, const TFormatSettings& fs) {
    decimals = std::clamp(decimals, 0, 18);
    TFloatRec r = FloatToDecimal(value, 18, decimals);
    if (r.Special) return std::isnan(value) ? "NAN" : (r.Negative ? "-INF" : "INF");
    std::string intPart, frac;
    SplitFixed(r, decimals, intPart, frac);
    std::string out = r.Negative && !r.Digits.empty() ? "-" : "";
    out += grouped ? GroupThousands(intPart, fs.ThousandSeparator) : intPart;
    if (decimals > 0) out += fs.DecimalSeparator + frac;
    return out;
}

// Passing 9999 as decimals leaves precision as the only rounding limit. The mantissa is padded to
// exactly precision digits and the exponent to at least expDigits: 1234.5 with precision 3 and
// expDigits 3 gives "1.23E+003".
std::string ExponentText(long double value, int precision, int expDigits, const TFormatSettings& fs) {
    precision = std::clamp(precision, 1, 18);
    TFloatRec r = FloatToDecimal(value, precision, 9999);
    if (r.Special) return std::isnan(value) ? "NAN" : (r.Negative ? "-INF" : "INF");
    std::string digits = r.Digits.empty() ? "0" : r.Digits;
    digits.resize(std::size_t(precision), '0');
    int exp = r.Digits.empty() ? 0 : r.Exponent - 1;
    std::string out = r.Negative ? "-" : "";
    out += digits[0];
    if (precision > 1) out += fs.DecimalSeparator + digits.substr(1);
    std::string e = std::to_string(std::abs(exp));
    if (static_cast<int>(e.size()) < expDigits) e.insert(0, std::size_t(expDigits) - e.size(), '0');
    return out + "E" + (exp < 0 ? "-" : "+") + e;
}

// Fixed notation is used unless Exponent exceeds precision or is below -4. Otherwise the output is
// scientific with no trailing zeros and at least two exponent digits. With precision 15, 1e14
// prints all 15 digits while 1e15 prints "1E+15"; 0.00001 prints "0.00001" while 0.000001 prints
// "1E-06".
std::string GeneralText(long double value, int precision, const TFormatSettings& fs) {
    precision = std::clamp(precision, 1, 18);
    TFloatRec r = FloatToDecimal(value, precision, 9999);
    if (r.Special) return std::isnan(value) ? "NAN" : (r.Negative ? "-INF" : "INF");
    if (r.Digits.empty()) return "0";
    if (r.Exponent > precision || r.Exponent < -4) {
        // scientific with as few digits as needed
        std::string out = r.Negative ? "-" : "";
        out += r.Digits[0];
        if (r.Digits.size() > 1) out += fs.DecimalSeparator + r.Digits.substr(1);
        int exp = r.Exponent - 1;
        std::string e = std::to_string(std::abs(exp));
        if (e.size() < 2) e.insert(0, 2 - e.size(), '0');
        return out + "E" + (exp < 0 ? "-" : "+") + e;
    }
    std::string intPart, frac;
    // Keeps exactly the digits beyond the point, so no trailing zeros appear: Digits "125" with
    // Exponent 1 gives decimals 2 and "1.25".
    int decimals = std::max(0, static_cast<int>(r.Digits.size()) - r.Exponent);
    SplitFixed(r, decimals, intPart, frac);
    std::string out = r.Negative ? "-" : "";
    out += intPart;
    if (!frac.empty()) out += fs.DecimalSeparator + frac;
    return out;
}

// Formats the magnitude with grouping, then places the symbol and sign by the CurrencyFormat and
// NegCurrFormat codes. Text made only of '0', '.' and ',' takes the positive layout, so -0.001 at
// two decimals shows no sign.
std::string CurrencyText(long double value, int decimals, const TFormatSettings& fs) {
    std::string number = FixedText(std::fabs(value), decimals, true, fs);
    const std::string& cur = fs.CurrencyString;
    if (!(value < 0) || number.find_first_not_of("0.,") == std::string::npos) {
        // Code 1 puts the symbol after the number, 2 before it with a space, 3 after it with a
        // space; 0 and any other code put it directly before.
        switch (fs.CurrencyFormat) {
        case 1:
            return number + cur;
        case 2:
            return cur + " " + number;
        case 3:
            return number + " " + cur;
        default:
            return cur + number;
        }
    }
    // Codes 0 to 14 each pick a layout, and every other code uses the last one: code 8 with "$"
    // gives "-1,234.50 $".
    switch (fs.NegCurrFormat) {
    case 0:
        return "(" + cur + number + ")";
    case 1:
        return "-" + cur + number;
    case 2:
        return cur + "-" + number;
    case 3:
        return cur + number + "-";
    case 4:
        return "(" + number + cur + ")";
    case 5:
        return "-" + number + cur;
    case 6:
        return number + "-" + cur;
    case 7:
        return number + cur + "-";
    case 8:
        return "-" + number + " " + cur;
    case 9:
        return "-" + cur + " " + number;
    case 10:
        return number + " " + cur + "-";
    case 11:
        return cur + " " + number + "-";
    case 12:
        return cur + " -" + number;
    case 13:
        return number + "- " + cur;
    case 14:
        return "(" + cur + " " + number + ")";
    default:
        return "(" + number + " " + cur + ")";
    }
}

} // namespace

std::string FloatToStr(long double value, const TFormatSettings& fs) {
    // General form with fifteen significant digits.
    return GeneralText(value, 15, fs);
}
std::string FloatToStr(long double value) {
    return FloatToStr(value, FormatSettings());
}

// For ffExponent, digits (clamped 0-4) is the minimum exponent width. For fixed, number and
// currency it is the count of decimals, and precision is ignored.
std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits) {
    const TFormatSettings& fs = FormatSettings();
    switch (format) {
    case TFloatFormat::ffGeneral:
        return GeneralText(value, precision, fs);
    case TFloatFormat::ffExponent:
        return ExponentText(value, precision, std::clamp(digits, 0, 4), fs);
    case TFloatFormat::ffFixed:
        return FixedText(value, digits, false, fs);
    case TFloatFormat::ffNumber:
        return FixedText(value, digits, true, fs);
    case TFloatFormat::ffCurrency:
        return CurrencyText(value, digits, fs);
    }
    // Reached only for a format value outside the listed enumerators.
    return GeneralText(value, precision, fs);
}

// Picture formats ---------------------------------------------------------------------------------------

namespace {

// Splits at ";" outside quotes.
std::vector<std::string> PictureSections(std::string_view format) {
    // Starts with one section, so an empty format yields one empty section and a trailing ';' adds
    // an empty last one. Quote characters stay in the section text for ApplyPicture.
    std::vector<std::string> sections(1);
    char quote = 0;
    for (char c : format) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

// Formats a non-negative value with one picture section in two passes. The first pass measures
// integer and fraction placeholders, grouping, the point and any E+/E- exponent. The second writes
// literals in order, emitting all integer digits at the first integer placeholder and one fraction
// digit per fraction placeholder.
std::string ApplyPicture(const std::string& pic, long double absValue, const TFormatSettings& fs) {
    // First pass: measure the placeholders.
    int intZeros = 0, intHashes = 0, firstIntZero = -1;
    bool thousands = false, seenPoint = false, scientific = false;
    int expDigits = 0;
    char quote = 0;
    for (std::size_t i = 0; i < pic.size(); ++i) {
        char c = pic[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '0' || c == '#') {
            if (scientific) {
                ++expDigits;
            } else if (!seenPoint) {
                if (c == '0') {
                    // Records where the first '0' falls among the integer placeholders; from there
                    // to the point, digits are forced, so "#0" always shows at least one digit.
                    if (firstIntZero < 0) firstIntZero = intZeros + intHashes;
                    ++intZeros;
                } else {
                    ++intHashes;
                }
            }
        } else if (c == '.' && !scientific) {
            seenPoint = true;
        } else if (c == ',' && !seenPoint) {
            // A comma anywhere before the point turns on grouping for the whole integer part.
            thousands = true;
        } else if ((c == 'E' || c == 'e') && i + 1 < pic.size() && (pic[i + 1] == '+' || pic[i + 1] == '-')) {
            scientific = true;
            ++i;
        }
    }
    // Count fraction placeholders: zeros before the last zero are forced, hashes after it are optional.
    int fracForced = 0, fracTotal = 0;
    {
        bool inFrac = false;
        char q = 0;
        for (std::size_t i = 0; i < pic.size(); ++i) {
            char c = pic[i];
            if (q) {
                if (c == q) q = 0;
                continue;
            }
            if (c == '"' || c == '\'')
                q = c;
            else if (c == '.')
                inFrac = true;
            else if ((c == 'E' || c == 'e') && i + 1 < pic.size() && (pic[i + 1] == '+' || pic[i + 1] == '-'))
                break;
            else if (inFrac && (c == '0' || c == '#')) {
                ++fracTotal;
                // fracForced counts up to the last '0', so ".0#0#" forces three fraction digits
                // and allows four.
                if (c == '0') fracForced = fracTotal;
            }
        }
    }

    std::string intDigits, fracDigits, expText;
    if (scientific) {
        // Every placeholder before the E counts as a significant digit, and the exponent shifts so
        // the integer places are filled. 1234.5 with "00.00E+00" rounds to "1235", takes exponent
        // 2 and prints "12.35E+02".
        int precision = std::clamp(intZeros + intHashes + fracTotal, 1, 18);
        TFloatRec r = FloatToDecimal(absValue, precision, 9999);
        int intPlaces = std::max(intZeros + intHashes, 1);
        // Zero gets exponent 0.
        int exp = r.Digits.empty() ? 0 : r.Exponent - intPlaces;
        std::string digits = r.Digits;
        digits.resize(std::size_t(intPlaces + fracTotal), '0');
        intDigits = digits.substr(0, std::size_t(intPlaces));
        fracDigits = digits.substr(std::size_t(intPlaces));
        std::string e = std::to_string(std::abs(exp));
        if (static_cast<int>(e.size()) < expDigits) e.insert(0, std::size_t(expDigits) - e.size(), '0');
        expText = (exp < 0 ? "-" : "+") + e; // the sign is dropped at writing for "E-" and positive exponents
    } else {
        // Rounds to the total fraction placeholders, then drops trailing zeros down to the forced
        // count.
        TFloatRec r = FloatToDecimal(absValue, 18, fracTotal);
        std::string ip, fp;
        SplitFixed(r, fracTotal, ip, fp);
        // A zero integer part is cleared, so "#.##" shows 0.5 as ".5"; a zero comes back only
        // through forced '0' placeholders.
        if (ip == "0") ip.clear();
        // minInt counts placeholders from the first '0' to the point: "#,##0" needs one digit and
        // "000" three, so 5 with "000" gives "005".
        int minInt = firstIntZero < 0 ? 0 : intZeros + intHashes - firstIntZero;
        if (static_cast<int>(ip.size()) < minInt) ip.insert(0, std::size_t(minInt) - ip.size(), '0');
        while (static_cast<int>(fp.size()) > fracForced && !fp.empty() && fp.back() == '0')
            fp.pop_back();
        intDigits = ip;
        fracDigits = fp;
    }
    // Grouping runs after zero padding, so 5 with "0,000" gives "0,005".
    if (thousands && !scientific) intDigits = GroupThousands(intDigits, fs.ThousandSeparator);

    // Second pass: write literals and digits in place of the placeholders.
    std::string out;
    bool intWritten = false, pointWritten = false, inExp = false;
    std::size_t fracPos = 0;
    quote = 0;
    bool inFrac = false;
    for (std::size_t i = 0; i < pic.size(); ++i) {
        char c = pic[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                out += c;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if ((c == '0' || c == '#') && inExp) {
            // exponent digits are written at the E
        } else if (c == '0' || c == '#') {
            // All integer digits go out at the first integer placeholder, so 12345 with "#0" still
            // prints five digits; later integer placeholders write nothing.
            if (!inFrac) {
                if (!intWritten) {
                    out += intDigits;
                    intWritten = true;
                }
            } else if (fracPos < fracDigits.size()) {
                // Fraction placeholders past the kept digits write nothing, which is how optional
                // '#' and stripped zeros vanish.
                out += fracDigits[fracPos++];
            }
        } else if (c == '.') {
            // The point writes the integer digits if no placeholder did, and the separator itself
            // is left out when the fraction is empty, so 3 with "0.##" prints "3".
            if (!intWritten) {
                out += intDigits;
                intWritten = true;
            }
            inFrac = true;
            if (!fracDigits.empty() && !pointWritten) {
                out += fs.DecimalSeparator;
                pointWritten = true;
            }
        } else if (c == ',') {
            // grouping is decided once; the comma itself writes nothing
        } else if ((c == 'E' || c == 'e') && i + 1 < pic.size() && (pic[i + 1] == '+' || pic[i + 1] == '-')) {
            if (!intWritten) {
                out += intDigits;
                intWritten = true;
            }
            out += c;
            // The sign is always written for "E+", but for "E-" only when the exponent is
            // negative: with "0.0E-0", 0.012 gives "1.2E-2" and 120 gives "1.2E2".
            char sign = expText[0];
            if (pic[i + 1] == '+' || sign == '-') out += sign;
            out += expText.substr(1);
            inExp = true;
            ++i;
        } else {
            out += c;
        }
    }
    // A picture without placeholders or point still shows the number, in front of the literals: 5
    // with "kg" gives "5kg".
    if (!intWritten && !inFrac) out = intDigits + out;
    return out;
}

} // namespace

// Chooses the third section for zero (negative zero included) and the second for negatives, each
// only when present and non-empty; otherwise the first is used. The magnitude is formatted, so a
// negative section must carry its own sign: -5 with "0;(0)" gives "(5)". With the first section a
// minus is added only when a nonzero digit was written.
std::string FormatFloat(std::string_view format, long double value) {
    const TFormatSettings& fs = FormatSettings();
    if (format.empty()) return FloatToStr(value, fs);
    std::vector<std::string> sections = PictureSections(format);
    std::string pic = sections[0];
    bool negative = value < 0;
    long double absValue = std::fabs(value);
    bool useNegSection = false;
    if (value == 0 && sections.size() >= 3 && !sections[2].empty()) {
        pic = sections[2];
    } else if (negative && sections.size() >= 2 && !sections[1].empty()) {
        pic = sections[1];
        useNegSection = true;
    }
    std::string text = ApplyPicture(pic, absValue, fs);
    // A negative value that rounds to zero shows no sign.
    if (negative && !useNegSection && text.find_first_of("123456789") != std::string::npos) text = "-" + text;
    return text;
}

// Format ---------------------------------------------------------------------------------------------------

namespace {

[[noreturn]] void FormatError(std::string_view format) {
    throw EConvertError("Formato '"_w + std::string(format) + "' inválido ou incompatível com o argumento"_w);
}

// Only integer Variant types are accepted for %d, %u, %x, %p and '*' values; floating types are
// rejected.
bool IsIntegerKind(const Variant& v) {
    switch (v.Type()) {
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::ShortInt:
    case VarType::Byte:
    case VarType::Word:
    case VarType::LongWord:
    case VarType::Int64:
    case VarType::UInt64:
        return true;
    default:
        return false;
    }
}

} // namespace

// Copies format to the output and expands each % spec: an optional "n:" index, '-', width and
// ".precision", each number possibly '*' taken from the next argument, then a type letter in
// either case. Arguments are consumed in order, and "n:" moves the position so later specs
// continue from n+1: "%1:s %0:s %s" with "a","b" gives "b a b". A missing argument, a type that
// does not fit the argument, or an unknown letter throws EConvertError.
std::string Format(std::string_view format, std::initializer_list<Variant> argList) {
    const TFormatSettings& fs = FormatSettings();
    // The pointers refer to argList, which lives until Format returns.
    std::vector<const Variant*> args;
    for (const Variant& a : argList)
        args.push_back(&a);
    std::string out;
    std::size_t argIndex = 0;
    std::size_t i = 0;
    auto nextArg = [&]() -> const Variant& {
        if (argIndex >= args.size()) FormatError(format);
        return *args[argIndex++];
    };
    while (i < format.size()) {
        char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        ++i;
        // A lone '%' at the end is an error; "%%" writes one '%'.
        if (i >= format.size()) FormatError(format);
        if (format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // [index:] [-] [width] [.precision] type
        bool leftAlign = false;
        int width = -1, precision = -1;
        auto readNumber = [&](int& target) {
            if (i < format.size() && format[i] == '*') {
                const Variant& a = nextArg();
                if (!IsIntegerKind(a)) FormatError(format);
                target = static_cast<int>(a.ToInt64());
                ++i;
                return true;
            }
            if (i < format.size() && format[i] >= '0' && format[i] <= '9') {
                target = 0;
                while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
                    // Values are capped at 2^20 so long runs of digits cannot overflow int.
                    target = std::min(target * 10 + (format[i] - '0'), 1 << 20);
                    ++i;
                }
                return true;
            }
            return false;
        };
        // A leading number is an index only when ':' follows it; otherwise parsing restarts so the
        // same digits are read as the width.
        if (format[i] >= '0' && format[i] <= '9') {
            std::size_t save = i;
            int index = 0;
            readNumber(index);
            if (i < format.size() && format[i] == ':') {
                argIndex = static_cast<std::size_t>(index);
                ++i;
            } else {
                i = save;
            }
        }
        if (i < format.size() && format[i] == '-') {
            leftAlign = true;
            ++i;
        }
        readNumber(width);
        if (i < format.size() && format[i] == '.') {
            ++i;
            // A '.' without digits means precision 0.
            if (!readNumber(precision)) precision = 0;
        }
        if (i >= format.size()) FormatError(format);
        char type = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
        ++i;
        const Variant& arg = nextArg();
        std::string text;
        switch (type) {
        case 'd':
        case 'u': {
            if (!IsIntegerKind(arg)) FormatError(format);
            std::int64_t v = arg.ToInt64();
            // The magnitude comes from unsigned negation, so the most negative 64-bit value prints
            // correctly.
            std::string digits = std::to_string(v < 0 ? 0 - static_cast<std::uint64_t>(v) : std::uint64_t(v));
            // %u of a negative value prints its low 32 bits as unsigned: -1 gives 4294967295.
            if (type == 'u' && v < 0) digits = std::to_string(static_cast<std::uint32_t>(v));
            // Precision is a minimum digit count, zeros going after the sign: %.3d of -5 gives
            // "-005".
            if (precision > 0 && static_cast<int>(digits.size()) < precision)
                digits.insert(0, std::size_t(precision) - digits.size(), '0');
            text = (type == 'd' && v < 0 ? "-" : "") + digits;
            break;
        }
        case 'x': {
            if (!IsIntegerKind(arg)) FormatError(format);
            std::int64_t v = arg.ToInt64();
            // Types narrower than 64 bits are cut to 32 bits first, so -1 prints "FFFFFFFF" rather
            // than sixteen F's; precision sets the minimum number of digits.
            text = IntToHex(arg.Type() == VarType::Int64 || arg.Type() == VarType::UInt64
                                ? v
                                : static_cast<std::int64_t>(static_cast<std::uint32_t>(v)),
                            std::max(precision, 0));
            break;
        }
        case 'p': {
            if (!IsIntegerKind(arg)) FormatError(format);
            // %p always shows sixteen hex digits.
            text = IntToHex(arg.ToInt64(), 16);
            break;
        }
        case 's': {
            if (arg.IsArray()) FormatError(format);
            text = arg.ToString();
            // Precision truncates strings: %.2s of "abc" gives "ab".
            if (precision >= 0 && static_cast<int>(text.size()) > precision)
                text.resize(std::size_t(precision));
            break;
        }
        case 'f':
        case 'n':
        case 'e':
        case 'g':
        case 'm': {
            if (!arg.IsNumeric()) FormatError(format);
            long double v = arg.ToDouble();
            // Without a precision, %f and %n use 2 decimals, %e and %g 15 significant digits and
            // %m the settings' currency decimals; %e pads its exponent to three digits.
            if (type == 'f')
                text = FixedText(v, precision < 0 ? 2 : precision, false, fs);
            else if (type == 'n')
                text = FixedText(v, precision < 0 ? 2 : precision, true, fs);
            else if (type == 'e')
                text = ExponentText(v, precision < 0 ? 15 : precision, 3, fs);
            else if (type == 'g')
                text = GeneralText(v, precision < 0 ? 15 : precision, fs);
            else
                text = CurrencyText(v, precision < 0 ? fs.CurrencyDecimals : precision, fs);
            break;
        }
        default:
            FormatError(format);
        }
        // Width pads with spaces, on the right when '-' was given; longer text is never cut.
        if (width > static_cast<int>(text.size())) {
            std::string pad(std::size_t(width) - text.size(), ' ');
            text = leftAlign ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

} // namespace plat
