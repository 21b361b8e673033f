#pragma once
// Date-time values are doubles counting days since 30 December 1899 00:00; the fraction is the time of day.

#include "platform/SysUtils.h"
#include "platform/Variant.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

constexpr double MSecsPerDay = 86400000.0;

struct TSystemTime {
    std::uint16_t wYear = 0, wMonth = 0, wDayOfWeek = 0, wDay = 0;
    std::uint16_t wHour = 0, wMinute = 0, wSecond = 0, wMilliseconds = 0;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
TDateTime EncodeDate(int year, int month, int day); // EConvertError for an invalid date
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec);
int DayOfWeek(TDateTime dt); // 1 = Sunday
TSystemTime DateTimeToSystemTime(TDateTime dt);
TDateTime SystemTimeToDateTime(const TSystemTime& st);

// Through the replaceable clock (platform/Clock.h).
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Format letters: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz t tt am/pm a/p
// ampm / : and quoted literals; "m" right after "h" or "hh" means minutes.
std::string FormatDateTime(std::string_view format, TDateTime dt);
std::string FormatDateTime(std::string_view format, TDateTime dt, const TFormatSettings& fs);
std::string DateToStr(TDateTime dt);
std::string TimeToStr(TDateTime dt);
std::string DateTimeToStr(TDateTime dt);

// Reading follows the order of the day, month and year in the short date format; a two-digit year falls in
// the century window around the current year. Failures raise EConvertError with the runtime's message.
TDateTime StrToDate(std::string_view s);
TDateTime StrToTime(std::string_view s);
TDateTime StrToDateTime(std::string_view s);
bool TryStrToDate(std::string_view s, TDateTime& out);
bool TryStrToTime(std::string_view s, TDateTime& out);
bool TryStrToDateTime(std::string_view s, TDateTime& out);
bool TryStrToDate(std::string_view s, TDateTime& out, const TFormatSettings& fs);
bool TryStrToTime(std::string_view s, TDateTime& out, const TFormatSettings& fs);

} // namespace plat
