/*
 * Converts date-times, held as days since 30 December 1899 with the time as the day's fraction, to
 * and from calendar fields, formats them by format strings, and parses text by the order and
 * separators of the format settings. Every decode goes through Split, so negative values read the
 * same way everywhere. Now, Date and Time read ClockNow, so an installed clock source also sets
 * the current year that two-digit and year-less dates are completed with. Parsing runs ScanDate
 * and then ScanTime over one position.
 */
#include "platform/DateTime.h"

#include "platform/Clock.h"
#include "platform/Cp1252.h"

#include <chrono>
#include <cmath>

namespace plat {

namespace {

using namespace std::chrono;

// Day zero: EncodeDate(1900, 1, 1) gives 2 and EncodeDate(2000, 1, 1) gives 36526.
constexpr sys_days kEpoch = sys_days{year{1899} / December / 30};

// Whole days and milliseconds of the day. The sign of a date-time belongs to its day part; its time part is
// the fraction taken without sign, as the runtime reads negative values.
void Split(TDateTime dt, long long& days, long long& msecs) {
    // Example: -1.25 gives days -1 and 21600000 ms, that is 06:00 of the day before the epoch, not
    // 18:00.
    double whole = std::trunc(dt);
    double frac = std::fabs(dt - whole);
    days = static_cast<long long>(whole);
    msecs = std::llround(frac * MSecsPerDay);
    // Rounding to whole milliseconds can reach a full day, as 2.9999999999 does; that carries into
    // the day away from zero and leaves 0 ms.
    if (msecs >= static_cast<long long>(MSecsPerDay)) {
        msecs -= static_cast<long long>(MSecsPerDay);
        days += dt < 0 ? -1 : 1;
    }
}

// The message puts the offending text in quotes before the reason.
[[noreturn]] void ConvertError(const std::string& what, std::string_view s) {
    throw EConvertError("'" + std::string(s) + "' " + what);
}

bool IsDigitChar(char c) {
    return c >= '0' && c <= '9';
}

void SkipBlanks(std::string_view s, std::size_t& pos) {
    while (pos < s.size() && s[pos] == ' ')
        ++pos;
}

bool ScanNumber(std::string_view s, std::size_t& pos, int& value, int& digits) {
    std::size_t start = pos;
    long long v = 0;
    // At most nine digits are taken so the value fits an int; a longer run leaves its rest for the
    // next scan, which then fails. digits reports the width read, which tells a two-digit year
    // from a full one.
    while (pos < s.size() && IsDigitChar(s[pos]) && pos - start < 9)
        v = v * 10 + (s[pos++] - '0');
    digits = static_cast<int>(pos - start);
    value = static_cast<int>(v);
    return digits > 0;
}

bool ScanChar(std::string_view s, std::size_t& pos, char c) {
    // Blanks before the character are consumed even when it does not match, so callers restore pos
    // themselves.
    SkipBlanks(s, pos);
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

bool StartsWithText(std::string_view s, std::size_t pos, const std::string& word) {
    // An empty word never matches, so an empty AM or PM string in the settings is simply not
    // tried; the match ignores case.
    if (word.empty() || pos + word.size() > s.size()) return false;
    return SameText(s.substr(pos, word.size()), word);
}

// The order of day, month and year as the short date format writes them.
enum class DateOrder { MDY, DMY, YMD };
DateOrder OrderOf(const std::string& fmt) {
    // The first of y, m or d in the short format decides: "dd/mm/yyyy" gives DMY, "yyyy-mm-dd"
    // YMD; a format with none of them reads month first.
    for (char c : fmt) {
        char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (l == 'y') return DateOrder::YMD;
        if (l == 'm') return DateOrder::MDY;
        if (l == 'd') return DateOrder::DMY;
    }
    return DateOrder::MDY;
}

bool ScanDate(std::string_view s, std::size_t& pos, TDateTime& out, const TFormatSettings& fs) {
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    SkipBlanks(s, pos);
    if (!ScanNumber(s, pos, n1, l1) || !ScanChar(s, pos, fs.DateSeparator)) return false;
    SkipBlanks(s, pos);
    if (!ScanNumber(s, pos, n2, l2)) return false;
    bool three = false;
    // Without a second separator the text is a day and month, and pos goes back over the blanks
    // ScanChar skipped so a following time scans from there.
    std::size_t save = pos;
    if (ScanChar(s, pos, fs.DateSeparator)) {
        SkipBlanks(s, pos);
        three = ScanNumber(s, pos, n3, l3);
        if (!three) return false;
    } else {
        pos = save;
    }
    int y = 0, m = 0, d = 0, yearDigits = 0;
    int currentYear = 0, cm = 0, cd = 0;
    // The current year from Now, which completes a year-less date and anchors the century window.
    DecodeDate(Now(), currentYear, cm, cd);
    DateOrder order = OrderOf(fs.ShortDateFormat);
    // Two numbers: day then month in DMY order, otherwise month then day (YMD too), in the current
    // year; yearDigits 4 keeps the window below off that year.
    if (!three) {
        y = currentYear;
        yearDigits = 4;
        if (order == DateOrder::DMY)
            d = n1, m = n2;
        else
            m = n1, d = n2;
    } else {
        switch (order) {
        case DateOrder::MDY:
            m = n1, d = n2, y = n3, yearDigits = l3;
            break;
        case DateOrder::DMY:
            d = n1, m = n2, y = n3, yearDigits = l3;
            break;
        case DateOrder::YMD:
            y = n1, m = n2, d = n3, yearDigits = l1;
            break;
        }
    }
    // One- or two-digit years. With current year 2024 and window 50 the pivot is 1974, so 80
    // becomes 1980 and 30 becomes 1930, below the pivot, hence 2030. With no window the current
    // century is used: 30 becomes 2030.
    if (yearDigits <= 2) {
        // A two-digit year falls in the hundred years that start TwoDigitYearCenturyWindow years ago.
        if (fs.TwoDigitYearCenturyWindow > 0) {
            int pivot = currentYear - fs.TwoDigitYearCenturyWindow;
            y += pivot / 100 * 100;
            if (y < pivot) y += 100;
        } else {
            y += currentYear / 100 * 100;
        }
    }
    // Impossible days such as 31 April fail here rather than rolling over.
    return TryEncodeDate(y, m, d, out);
}

bool ScanTime(std::string_view s, std::size_t& pos, TDateTime& out, const TFormatSettings& fs) {
    int h = 0, n = 0, sec = 0, ms = 0, digits = 0;
    SkipBlanks(s, pos);
    if (!ScanNumber(s, pos, h, digits)) return false;
    bool haveMinutes = false;
    std::size_t save = pos;
    if (ScanChar(s, pos, fs.TimeSeparator)) {
        SkipBlanks(s, pos);
        if (!ScanNumber(s, pos, n, digits)) return false;
        haveMinutes = true;
        save = pos;
        if (ScanChar(s, pos, fs.TimeSeparator)) {
            SkipBlanks(s, pos);
            if (!ScanNumber(s, pos, sec, digits)) return false;
            save = pos;
            // Milliseconds follow the settings' decimal separator or '.'; the comma expression
            // restores pos before trying '.', since the failed ScanChar may have skipped blanks.
            if (ScanChar(s, pos, fs.DecimalSeparator) || (pos = save, ScanChar(s, pos, '.'))) {
                if (!ScanNumber(s, pos, ms, digits)) return false;
            } else {
                pos = save;
            }
        } else {
            pos = save;
        }
    } else {
        pos = save;
    }
    SkipBlanks(s, pos);
    int ampm = 0; // 1 AM, 2 PM
    // The first marker pair that matches wins: the settings' own strings, then AM/PM, then A/P,
    // each ignoring case.
    auto tryMarker = [&](const std::string& am, const std::string& pm) {
        if (ampm) return;
        if (StartsWithText(s, pos, am))
            ampm = 1, pos += am.size();
        else if (StartsWithText(s, pos, pm))
            ampm = 2, pos += pm.size();
    };
    tryMarker(fs.TimeAMString, fs.TimePMString);
    tryMarker("AM", "PM");
    tryMarker("A", "P");
    // A bare hour counts as a time only with an AM/PM marker: "3 PM" is read, "15" is not.
    if (!haveMinutes && !ampm) return false;
    if (ampm) {
        // With a marker the hour must be 1 to 12: 12 AM becomes 0, 12 PM stays 12, 1 PM to 11 PM
        // gain 12.
        if (h == 0 || h > 12) return false;
        if (ampm == 1 && h == 12)
            h = 0;
        else if (ampm == 2 && h < 12)
            h += 12;
    }
    return TryEncodeTime(h, n, sec, ms, out);
}

bool AtEnd(std::string_view s, std::size_t pos) {
    // Trailing blanks are allowed; pos is a copy, so the caller's position does not move.
    SkipBlanks(s, pos);
    return pos == s.size();
}

// Appends the date-time text of one format, recursing for the formats that stand for others.
void FormatInto(std::string& out, std::string_view f, TDateTime dt, const TFormatSettings& fs, int depth) {
    // Depth 0 is the caller's format; formats reached through c, ddddd, dddddd and t may nest two
    // levels deeper before output stops.
    if (depth > 2) return; // a format naming itself must not recurse for ever
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, sec = 0, msec = 0;
    DecodeDate(dt, year, month, day);
    DecodeTime(dt, hour, minute, sec, msec);
    auto two = [](int v) {
        std::string t = std::to_string(v);
        return t.size() < 2 ? "0" + t : t;
    };
    // Whether an AM/PM marker follows anywhere: then hours use the 12-hour clock.
    auto hasMarker = [&](std::size_t from) {
        for (std::size_t k = from; k < f.size(); ++k) {
            if (StartsWithText(f, k, "am/pm") || StartsWithText(f, k, "a/p") || StartsWithText(f, k, "ampm"))
                return true;
        }
        return false;
    };
    bool lastWasHour = false;
    std::size_t i = 0;
    while (i < f.size()) {
        char c = f[i];
        char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::size_t run = 1;
        // Letters are taken as runs ignoring case, so "YYYY" is the same token as "yyyy"; each
        // case consumes what it uses and the rest of the run is read again.
        while (i + run < f.size() && std::tolower(static_cast<unsigned char>(f[i + run])) == l)
            ++run;
        bool hourToken = false;
        switch (l) {
        case '"':
        case '\'': {
            // Quoted text is copied without its quotes; an unclosed quote takes the rest of the
            // format.
            std::size_t end = f.find(c, i + 1);
            if (end == std::string_view::npos) end = f.size();
            out.append(f.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        case 'c':
            FormatInto(out, fs.ShortDateFormat, dt, fs, depth + 1);
            // The time is appended only when it is not exactly midnight, so a bare date prints as
            // the short date alone; each c is one token, so "cc" prints twice.
            if (hour || minute || sec || msec) {
                out += ' ';
                FormatInto(out, fs.LongTimeFormat, dt, fs, depth + 1);
            }
            i += 1;
            continue;
        case 'y':
            // One or two y give the last two digits padded (2005 gives "05"), three or more the
            // full year.
            out += run <= 2 ? two(year % 100) : std::to_string(year);
            i += run;
            break;
        case 'd':
            if (run == 1)
                out += std::to_string(day);
            else if (run == 2)
                out += two(day);
            else if (run == 3)
                out += fs.ShortDayNames[std::size_t(DayOfWeek(dt) - 1)];
            else if (run == 4)
                out += fs.LongDayNames[std::size_t(DayOfWeek(dt) - 1)];
            else if (run == 5)
                FormatInto(out, fs.ShortDateFormat, dt, fs, depth + 1);
            else
                FormatInto(out, fs.LongDateFormat, dt, fs, depth + 1);
            // d to dddd are the day, its padded form and the short and long day names indexed from
            // Sunday; ddddd is the short date format and dddddd the long one. A longer run is read
            // six at a time.
            i += std::min<std::size_t>(run, 6);
            break;
        case 'm':
            // m or mm right after an hour token, with only non-letters between as in "h:mm", means
            // minutes; otherwise it is the month, a month name beyond two letters.
            if (lastWasHour && run <= 2) {
                out += run == 1 ? std::to_string(minute) : two(minute);
            } else if (run == 1) {
                out += std::to_string(month);
            } else if (run == 2) {
                out += two(month);
            } else if (run == 3) {
                out += fs.ShortMonthNames[std::size_t(month - 1)];
            } else {
                out += fs.LongMonthNames[std::size_t(month - 1)];
            }
            i += std::min<std::size_t>(run, 4);
            break;
        case 'h': {
            int h = hour;
            // Any AM/PM token later in the format switches to the 12-hour clock: hour 0 shows as
            // 12 and 13 as 1.
            if (hasMarker(i + run)) {
                h %= 12;
                if (h == 0) h = 12;
            }
            out += run == 1 ? std::to_string(h) : two(h);
            i += std::min<std::size_t>(run, 2);
            hourToken = true;
            break;
        }
        case 'n':
            out += run == 1 ? std::to_string(minute) : two(minute);
            i += std::min<std::size_t>(run, 2);
            break;
        case 's':
            out += run == 1 ? std::to_string(sec) : two(sec);
            i += std::min<std::size_t>(run, 2);
            break;
        case 'z':
            // zzz and longer print milliseconds padded to three digits and consume three letters;
            // a single z prints them unpadded, so "zz" prints them twice.
            if (run >= 3) {
                std::string t = std::to_string(msec);
                out += std::string(3 - t.size(), '0') + t;
                i += 3;
            } else {
                out += std::to_string(msec);
                i += 1;
            }
            break;
        case 't':
            // t is the short time format, tt or longer the long one.
            FormatInto(out, run == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, dt, fs, depth + 1);
            i += std::min<std::size_t>(run, 2);
            break;
        case 'a':
            if (StartsWithText(f, i, "am/pm")) {
                std::string_view m = f.substr(i, 5);
                // The letters come from the format itself, so "AM/PM" prints AM or PM and "am/pm"
                // prints am or pm.
                std::string t = hour < 12 ? std::string(m.substr(0, 2)) : std::string(m.substr(3, 2));
                out += t;
                i += 5;
            } else if (StartsWithText(f, i, "a/p")) {
                out += hour < 12 ? f[i] : f[i + 2];
                i += 3;
            } else if (StartsWithText(f, i, "ampm")) {
                out += hour < 12 ? fs.TimeAMString : fs.TimePMString;
                i += 4;
            } else {
                out += c;
                i += 1;
            }
            break;
        case '/':
            out += fs.DateSeparator;
            i += 1;
            break;
        case ':':
            out += fs.TimeSeparator;
            i += 1;
            break;
        default:
            out += c;
            i += 1;
            break;
        }
        // Only letters other than h clear the hour flag, so separators between h and m keep it.
        if (hourToken)
            lastWasHour = true;
        else if (std::isalpha(static_cast<unsigned char>(c)))
            lastWasHour = false;
    }
}

} // namespace

bool IsLeapYear(int y) {
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

bool TryEncodeDate(int y, int m, int d, TDateTime& out) {
    // Years 1 to 9999 only; the result is whole days from the epoch, negative before it.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
    sys_days day = sys_days{year{y} / month{unsigned(m)} / std::chrono::day{unsigned(d)}};
    out = static_cast<TDateTime>((day - kEpoch).count());
    return true;
}

TDateTime EncodeDate(int y, int m, int d) {
    TDateTime out = 0;
    if (!TryEncodeDate(y, m, d, out)) throw EConvertError("Argumento de data inválido"_w);
    return out;
}

bool TryEncodeTime(int h, int n, int s, int ms, TDateTime& out) {
    if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59 || ms < 0 || ms > 999) return false;
    // The fraction of the day: 06:00 gives 0.25, 12:00 gives 0.5.
    out = (((h * 60.0 + n) * 60.0 + s) * 1000.0 + ms) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(int h, int n, int s, int ms) {
    TDateTime out = 0;
    if (!TryEncodeTime(h, n, s, ms, out)) throw EConvertError("Argumento de hora inválido"_w);
    return out;
}

void DecodeDate(TDateTime dt, int& y, int& m, int& d) {
    long long days = 0, msecs = 0;
    Split(dt, days, msecs);
    year_month_day ymd{kEpoch + std::chrono::days{days}};
    y = int(ymd.year());
    m = int(unsigned(ymd.month()));
    d = int(unsigned(ymd.day()));
}

void DecodeTime(TDateTime dt, int& h, int& n, int& s, int& ms) {
    long long days = 0, msecs = 0;
    Split(dt, days, msecs);
    // msecs is below one day after Split, so the hour is 0 to 23.
    h = int(msecs / 3600000);
    n = int(msecs / 60000 % 60);
    s = int(msecs / 1000 % 60);
    ms = int(msecs % 1000);
}

int DayOfWeek(TDateTime dt) {
    long long days = 0, msecs = 0;
    Split(dt, days, msecs);
    weekday wd{kEpoch + std::chrono::days{days}};
    // c_encoding counts Sunday as 0, so this gives 1 for Sunday up to 7 for Saturday.
    return int(wd.c_encoding()) + 1;
}

TSystemTime DateTimeToSystemTime(TDateTime dt) {
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
    DecodeDate(dt, y, m, d);
    DecodeTime(dt, h, n, s, ms);
    TSystemTime st;
    st.wYear = std::uint16_t(y), st.wMonth = std::uint16_t(m), st.wDay = std::uint16_t(d);
    st.wDayOfWeek = std::uint16_t(DayOfWeek(dt) - 1);
    st.wHour = std::uint16_t(h), st.wMinute = std::uint16_t(n), st.wSecond = std::uint16_t(s);
    st.wMilliseconds = std::uint16_t(ms);
    return st;
}

TDateTime SystemTimeToDateTime(const TSystemTime& st) {
    // Throws when a field is out of range; the weekday field is not read.
    return EncodeDate(st.wYear, st.wMonth, st.wDay) +
           EncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
}

TDateTime Now() {
    return ClockNow();
}
TDateTime Date() {
    // Truncation drops the time toward zero, giving the same day part that Split takes.
    return std::trunc(ClockNow());
}
TDateTime Time() {
    TDateTime now = ClockNow();
    return now - std::trunc(now);
}

std::string FormatDateTime(std::string_view format, TDateTime dt, const TFormatSettings& fs) {
    std::string out;
    // An empty format prints as "c".
    FormatInto(out, format.empty() ? std::string_view("c") : format, dt, fs, 0);
    return out;
}

std::string FormatDateTime(std::string_view format, TDateTime dt) {
    return FormatDateTime(format, dt, FormatSettings());
}

std::string DateToStr(TDateTime dt) {
    return FormatDateTime("ddddd", dt);
}
std::string TimeToStr(TDateTime dt) {
    return FormatDateTime("tt", dt);
}
std::string DateTimeToStr(TDateTime dt) {
    return FormatDateTime("c", dt);
}

bool TryStrToDate(std::string_view s, TDateTime& out, const TFormatSettings& fs) {
    std::size_t pos = 0;
    TDateTime d = 0;
    // The whole text must be one date, trailing blanks aside; out is left unchanged on failure.
    if (!ScanDate(s, pos, d, fs) || !AtEnd(s, pos)) return false;
    out = d;
    return true;
}

bool TryStrToTime(std::string_view s, TDateTime& out, const TFormatSettings& fs) {
    std::size_t pos = 0;
    TDateTime t = 0;
    if (!ScanTime(s, pos, t, fs) || !AtEnd(s, pos)) return false;
    out = t;
    return true;
}

bool TryStrToDate(std::string_view s, TDateTime& out) {
    return TryStrToDate(s, out, FormatSettings());
}
bool TryStrToTime(std::string_view s, TDateTime& out) {
    return TryStrToTime(s, out, FormatSettings());
}

bool TryStrToDateTime(std::string_view s, TDateTime& out) {
    const TFormatSettings& fs = FormatSettings();
    std::size_t pos = 0;
    TDateTime d = 0, t = 0;
    // A date alone, a date followed by a time, or, when no date is read, a time alone; a date
    // followed by text that is not a time fails without trying the time reading.
    if (ScanDate(s, pos, d, fs)) {
        if (AtEnd(s, pos)) {
            out = d;
            return true;
        }
        if (!ScanTime(s, pos, t, fs) || !AtEnd(s, pos)) return false;
        // Before the epoch the time is subtracted, matching Split: date -1 with 06:00 gives -1.25.
        out = d < 0 ? d - t : d + t;
        return true;
    }
    // Starts again from the beginning, since a failed ScanDate may have moved pos.
    return TryStrToTime(s, out, fs);
}

TDateTime StrToDate(std::string_view s) {
    TDateTime out = 0;
    if (!TryStrToDate(s, out)) ConvertError("não é uma data válida"_w, s);
    return out;
}

TDateTime StrToTime(std::string_view s) {
    TDateTime out = 0;
    if (!TryStrToTime(s, out)) ConvertError("não é uma hora válida"_w, s);
    return out;
}

TDateTime StrToDateTime(std::string_view s) {
    TDateTime out = 0;
    if (!TryStrToDateTime(s, out)) ConvertError("não é uma data e hora válida"_w, s);
    return out;
}

} // namespace plat
