// Date and time helpers of the Functions unit. They build "dd/mm/yyyy" texts and read them back, so they rely
// on the process settings that ConfigAmbiente puts in force.
#include "Functions/Functions.h"

#include "platform/Cp1252.h"
#include "platform/vcl/Dialogs.h"

using plat::TDateTime;
using plat::Variant;

namespace {

// The runtime's Copy: characters from a 1-based index, fewer when the text is shorter.
std::string Copy(std::string_view s, std::size_t index, std::size_t count) {
    // Index 0 or past the end gives an empty text, and substr caps the count at the end. In
    // "dd/mm/yyyy", index 4 with count 2 is the month and index 7 with count 4 is the year.
    if (index < 1 || index > s.size()) return {};
    return std::string(s.substr(index - 1, count));
}

// A value read as a date the way the day, month and year helpers read it.
TDateTime DateOfValue(const Variant& value) {
    // Strings go through StringToDate, so an unreadable text becomes day 0 instead of failing.
    if (value.Type() == plat::VarType::String) return StringToDate(value.RawString());
    return value.ToDate();
}

std::string IntText(int n) {
    return plat::IntToStr(n);
}

// The text of a value for the date-order conversions; a date-time value is first written as "dd/mm/yyyy".
std::string DateText(const Variant& value) {
    // A date value goes through DateToString, so a zero date becomes an empty text.
    if (value.Type() == plat::VarType::Date) return DateToString(value);
    return fVariantToStr(value);
}

} // namespace

TDateTime StringToDate(std::string_view text) {
    TDateTime d = 0;
    // Unreadable text gives 0, the value that DateToString and fFormataData treat as no date.
    return plat::TryStrToDate(text, d) ? d : 0;
}

TDateTime StringToTime(std::string_view text) {
    TDateTime t = 0;
    return plat::TryStrToTime(text, t) ? t : 0;
}

Variant StringToDateNull(std::string_view text) {
    TDateTime d = 0;
    // Null on failure, instead of 0, lets a caller tell a blank field from day zero.
    return plat::TryStrToDate(text, d) ? Variant::FromDate(d) : Variant::Null();
}

Variant StringToTimeNull(std::string_view text) {
    TDateTime t = 0;
    return plat::TryStrToTime(text, t) ? Variant::FromDate(t) : Variant::Null();
}

TDateTime fVarToDate(const Variant& value) {
    try {
        return value.ToDate();
    } catch (const plat::Exception&) {
        // Any conversion failure gives 0 instead of propagating the exception.
        return 0;
    }
}

TDateTime fVarToTime(const Variant& value) {
    return fVarToDate(value);
}

std::string DateToString(const Variant& value) {
    // Non-date variants and the zero value both give an empty text.
    if (value.Type() != plat::VarType::Date || value.RawDouble() == 0) return {};
    return plat::DateToStr(value.RawDouble());
}

std::string TimeToString(const Variant& value) {
    if (value.Type() != plat::VarType::Date) return {};
    // Hours and minutes only; seconds are dropped.
    return plat::FormatDateTime("hh:nn", value.RawDouble());
}

std::string fFormataData(const Variant& value, const Variant& format) {
    const std::string f = format.IsNull() ? std::string("dd/mm/yyyy") : format.ToString();
    const TDateTime d = fVarToDate(value);
    // Values up to 1.0, which include the 0 of a failed conversion, give an empty text.
    return d > 1.0 ? plat::FormatDateTime(f, d) : std::string();
}

std::string fFormataHora(const Variant& value, const Variant& format) {
    const std::string f = format.IsNull() ? std::string("hh:nn:ss") : format.ToString();
    const TDateTime t = fVarToTime(value);
    // Only zero gives an empty text; a value with a date part formats just its time of day.
    return t != 0 ? plat::FormatDateTime(f, t) : std::string();
}

// One reading of the clock: reading the time and then the date could straddle midnight and jump a day.
long double GetCrono() {
    const TDateTime now = plat::Now();
    int h = 0, n = 0, s = 0, ms = 0;
    plat::DecodeTime(now, h, n, s, ms);
    // The cast truncates to the whole day count. For example, day 2 at 01:00:00.500 gives 2 ×
    // 86400000 + 3600000 + 500 = 176400500 milliseconds.
    const long double day = static_cast<long double>(static_cast<long long>(now));
    return day * 86400000.0L + h * 3600000.0L + n * 60000.0L + s * 1000.0L + ms;
}

std::uint16_t fYearOf(const Variant& value) {
    const TDateTime d =
        value.Type() == plat::VarType::String ? plat::StrToDate(value.RawString()) : value.ToDate();
    int y = 0, m = 0, day = 0;
    plat::DecodeDate(d, y, m, day);
    return static_cast<std::uint16_t>(y);
}

std::string fDiaDaData(const Variant& value) {
    int y = 0, m = 0, d = 0;
    plat::DecodeDate(DateOfValue(value), y, m, d);
    return fStrZero(Variant(d), 2);
}

std::string fMesDaData(const Variant& value) {
    int y = 0, m = 0, d = 0;
    plat::DecodeDate(DateOfValue(value), y, m, d);
    return fStrZero(Variant(m), 2);
}

std::string fAnoDaData(const Variant& value) {
    int y = 0, m = 0, d = 0;
    plat::DecodeDate(DateOfValue(value), y, m, d);
    return fStrZero(Variant(y), 2);
}

TDateTime fFirstDay(TDateTime date) {
    int y = 0, m = 0, d = 0;
    plat::DecodeDate(date, y, m, d);
    // Rebuilds the date as "01/m/y" text, so it relies on the day-first order that ConfigAmbiente
    // sets.
    return plat::StrToDate("01/" + IntText(m) + "/" + IntText(y));
}

TDateTime fLastDay(TDateTime date) {
    int y = 0, m = 0, d = 0;
    plat::DecodeDate(date, y, m, d);
    // The day before the first of the next month; December rolls over to January of the next year.
    if (m == 12) return plat::StrToDate("01/01/" + IntText(y + 1)) - 1;
    return plat::StrToDate("01/" + IntText(m + 1) + "/" + IntText(y)) - 1;
}

bool fDataForaPeriodo(TDateTime date, TDateTime start, TDateTime end) {
    // Both bounds are inclusive, and the time of day counts: a value past end's midnight is
    // outside when end has no time part.
    return date < start || date > end;
}

// Months are counted on one scale (year × 12 + month − 1), so a negative offset moves back across years as a
// positive one moves forward.
TDateTime fIncData(TDateTime date, std::uint8_t days, std::int16_t months, std::int16_t years) {
    // days is unsigned, so this only moves forward by 0 to 255 days.
    if (days > 0) date += days;
    int y = 0, m = 0, d = 0;
    plat::DecodeDate(date, y, m, d);
    int scale = y * 12 + (m - 1) + months;
    // Floor division for negative scales: a scale of −1 gives year −1 and month 12, while 11
    // months plus 3 gives January plus 1 year, i.e. month 2 of the next year.
    int year = (scale >= 0 ? scale : scale - 11) / 12;
    int month = scale - year * 12 + 1;
    year += years;
    // A 29th that lands in February goes to that month's last day, so in a year without a leap day
    // it becomes the 28th.
    if (month == 2 && d == 29) return fLastDay(plat::StrToDate("01/02/" + IntText(year)));
    return plat::StrToDate(IntText(d) + "/" + fStrZero(Variant(month), 2) + "/" + IntText(year));
}

TDateTime fIncMesData(TDateTime date, std::uint16_t months) {
    int y = 0, m = 0, d = 0;
    plat::DecodeDate(date, y, m, d);
    int month = m + months;
    // Moves only forward; months past 12 carry into years one at a time.
    while (month > 12) {
        month -= 12;
        ++y;
    }
    TDateTime out = 0;
    // When the day does not exist in the target month, such as the 31st moved into a 30-day month,
    // the month's last day is used instead.
    if (plat::TryStrToDate(IntText(d) + "/" + IntText(month) + "/" + IntText(y), out)) return out;
    return fLastDay(plat::StrToDate("01/" + IntText(month) + "/" + IntText(y)));
}

std::string fDescrPeriodo(TDateTime start, TDateTime end) {
    if (start == end) return plat::DateToStr(start);
    int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
    plat::DecodeDate(start, y1, m1, d1);
    plat::DecodeDate(end, y2, m2, d2);
    // A whole single month gives the lowercase long month name, a slash and the year. The equality
    // tests compare whole values, so a time part on either end stops this match.
    if (y1 == y2 && m1 == m2 && start == fFirstDay(start) && end == fLastDay(end))
        return plat::AnsiLowerCase(plat::FormatSettings().LongMonthNames[std::size_t(m1 - 1)]) + "/" +
               IntText(y1);
    // A whole calendar year gives just the year; any other range gives both ends as dd/mm/yyyy
    // joined by " a ".
    if (y1 == y2 && m1 == 1 && d1 == 1 && m2 == 12 && d2 == 31) return IntText(y1);
    return plat::FormatDateTime("dd/mm/yyyy", start) + " a " + plat::FormatDateTime("dd/mm/yyyy", end);
}

std::string fAno(std::string_view yearText) {
    const std::string nineteen = "19" + std::string(yearText);
    // The texts compare character by character: "1949" < "1950" makes 49 into "2049", while 50
    // stays "1950", so 00–49 go to the 2000s and 50–99 to the 1900s.
    return nineteen < "1950" ? "20" + std::string(yearText) : nineteen;
}

bool fDataValida(std::string_view text, bool emptyAllowed) {
    const std::string t = plat::Trim(text);
    // The untrimmed text is what TryStrToDate receives.
    if (emptyAllowed && (t == "/  /" || t.empty())) return true;
    TDateTime d = 0;
    if (!plat::TryStrToDate(text, d)) {
        plat::ShowMessageDlg("Data inválida ! ! !"_w, plat::TMsgDlgType::mtError);
        return false;
    }
    // Values at or below 1.0 are rejected, the same bound fFormataData uses.
    if (!(d > 1.0)) {
        plat::ShowMessageDlg("Data inválida ! ! !\nMenor que 01/01/1900"_w, plat::TMsgDlgType::mtError);
        return false;
    }
    return true;
}

bool fHoraValida(std::string_view text, bool emptyAllowed) {
    const std::string t = plat::Trim(text);
    if (emptyAllowed && t == ":") return true;
    if (t == ":  :") return true;
    TDateTime time = 0;
    if (!plat::TryStrToTime(text, time)) {
        plat::ShowMessageDlg("Hora inválida ! ! !"_w, plat::TMsgDlgType::mtError);
        return false;
    }
    return true;
}

std::string fConvDataBtAm(const Variant& value) {
    if (value.IsNull()) return "NULL";
    // A zero date gets a fixed text instead of the empty one DateText would give.
    if (value.Type() == plat::VarType::Date && value.RawDouble() == 0) return "12/31/1899";
    const std::string s = DateText(value);
    // Swaps the day and month fields of "dd/mm/yyyy" by fixed positions, so the text must be
    // zero-padded for the fields to line up.
    return Copy(s, 4, 2) + "/" + Copy(s, 1, 2) + "/" + Copy(s, 7, 4);
}

std::string fConvDataAmBt(const Variant& value) {
    if (value.IsNull()) return "NULL";
    const std::string s = DateText(value);
    // The same swap, since swapping twice restores the order. Here a zero date passes through
    // DateText as empty, giving "//".
    return Copy(s, 4, 2) + "/" + Copy(s, 1, 2) + "/" + Copy(s, 7, 4);
}

std::string fConvDataToIBCastData(const Variant& value) {
    if (value.IsNull()) return "NULL";
    const std::string s = DateText(value);
    // Year, month and day joined with dashes, read from the same fixed positions.
    return Copy(s, 7, 4) + "-" + Copy(s, 4, 2) + "-" + Copy(s, 1, 2);
}
