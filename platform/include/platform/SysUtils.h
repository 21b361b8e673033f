#pragma once
// The runtime's process-wide formatting settings and its text, number and error conventions. Texts are
// Windows-1252 byte strings throughout.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace plat {

class Variant;

// Errors carry a Windows-1252 message, the text the default handler shows to the user.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
class EVariantError : public Exception {
public:
    using Exception::Exception;
};
class EVariantTypeCastError : public EVariantError {
public:
    using EVariantError::EVariantError;
};
class EVariantOverflowError : public EVariantError {
public:
    using EVariantError::EVariantError;
};
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

struct TFormatSettings {
    char ThousandSeparator = ',';
    char DecimalSeparator = '.';
    char DateSeparator = '/';
    char TimeSeparator = ':';
    char ListSeparator = ';';
    std::string CurrencyString = "$";
    std::uint8_t CurrencyFormat = 0;
    std::uint8_t NegCurrFormat = 1;
    std::uint8_t CurrencyDecimals = 2;
    std::string ShortDateFormat = "m/d/yyyy";
    std::string LongDateFormat = "dddd, mmmm d, yyyy";
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    std::string ShortTimeFormat = "hh:nn";
    std::string LongTimeFormat = "hh:nn:ss";
    std::array<std::string, 12> ShortMonthNames;
    std::array<std::string, 12> LongMonthNames;
    std::array<std::string, 7> ShortDayNames; // Sunday first
    std::array<std::string, 7> LongDayNames;
    int TwoDigitYearCenturyWindow = 50;
};

// The one set of settings of the process, shared by the program and the library. It starts from the user's
// locale the first time it is touched.
TFormatSettings& FormatSettings();
// Puts the settings back to what the user's locale gives (tests use it to start from a known state).
void ResetFormatSettingsFromLocale();
// English-language settings, independent of the locale.
TFormatSettings DefaultFormatSettings();

// Text.
std::string Trim(std::string_view s); // removes codes 0..32 at both ends
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string UpperCase(std::string_view s); // ASCII letters only
std::string LowerCase(std::string_view s);
int CompareText(std::string_view a, std::string_view b); // ASCII case-insensitive, byte order
bool SameText(std::string_view a, std::string_view b);
// Locale collation ignoring case, as the user's sort order sees it.
int AnsiCompareText(std::string_view a, std::string_view b);
int AnsiCompareStr(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
std::string QuotedStr(std::string_view s);
std::string StringOfChar(char c, int count);
std::string IntToHex(std::int64_t value, int digits);

// Numbers as text. Readers accept blanks around the number and the process decimal separator.
std::string IntToStr(std::int64_t value);
std::int32_t StrToInt(std::string_view s); // EConvertError on failure
bool TryStrToInt(std::string_view s, std::int32_t& out);
bool TryStrToInt64(std::string_view s, std::int64_t& out);
std::int32_t StrToIntDef(std::string_view s, std::int32_t def);
long double StrToFloat(std::string_view s); // EConvertError on failure
bool TryStrToFloat(std::string_view s, long double& out);
bool TryStrToFloat(std::string_view s, long double& out, const TFormatSettings& fs);

// Shortest general form with 15 significant digits ("1234,5" under Brazilian settings).
std::string FloatToStr(long double value);
std::string FloatToStr(long double value, const TFormatSettings& fs);

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits);

// Picture formatting: "0", "#", ".", ",", "E+", quoted literals and up to three ";" sections.
std::string FormatFloat(std::string_view format, long double value);

// printf-like formatting: %d %u %x %s %f %n %e %g %m %p with "-", width, ".precision", "*" for either and
// "index:" to pick an argument. A bad format or argument raises EConvertError.
std::string Format(std::string_view format, std::initializer_list<Variant> args);

// Decimal digits of a value rounded half away from zero, the way the runtime rounds for display.
struct TFloatRec {
    int Exponent = 0; // the value is 0.D1D2D3... × 10^Exponent
    bool Negative = false;
    std::string Digits;   // without trailing zeros; empty for zero
    bool Special = false; // infinity or NaN
};
TFloatRec FloatToDecimal(long double value, int precision, int decimals);

} // namespace plat
