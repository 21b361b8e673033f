/*
 * Tests date, time and number conversion under the settings TFuncIni::ConfigAmbiente installs.
 * Those settings are day/month/year dates with slashes, a comma as decimal and a dot as thousands
 * separator, and Portuguese day and month names. The Formatting fixture runs ConfigAmbiente before
 * each test so every case sees those settings. The last test starts from the locale instead and
 * checks that ConfigAmbiente overrides it and gives the same result when run twice.
 */
#include "FuncInicial/FuncInicial.h"
#include "platform/Cp1252.h"
#include "platform/DateTime.h"
#include "platform/SysUtils.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace plat;

class Formatting : public ::testing::Test {
protected:
    // The settings are global and the last test resets them from the locale, so each test here
    // applies them again first.
    void SetUp() override { TFuncIni::ConfigAmbiente(); }
};

// A date is a day count with day 0 on 30 Dec 1899, so 31 Dec is 1 and 1 Jan 1900 is 2. The
// fraction is the time of day, which DecodeDate ignores, so 45352.75 still decodes as 1 March
// 2024. 29 Feb is accepted only in a leap year.
TEST_F(Formatting, DateArithmeticCountsDaysFrom1899) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(2024, 3, 1), 45352);
    int y, m, d;
    DecodeDate(45352.75, y, m, d);
    // Packing year, month and day into one number checks all three at once: 2024, 3, 1 gives
    // 20240301.
    EXPECT_EQ(y * 10000 + m * 100 + d, 20240301);
    int h, n, s, ms;
    DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
    EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + ms, 235959999);
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 2)), 7); // Saturday
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
}

TEST_F(Formatting, FormatDateTimeUnderTheFamilySettings) {
    TDateTime dt = EncodeDate(2024, 3, 2) + EncodeTime(8, 5, 9, 7);
    struct Case {
        const char* format;
        const char* expected;
    } cases[] = {
        {"dd/mm/yyyy", "02/03/2024"},
        {"d/m/yy", "2/3/24"},
        {"ddddd", "02/03/2024"},
        {"dddd", "sábado"},
        {"ddd", "sáb"},
        {"mmmm", "março"},
        {"mmm", "mar"},
        {"hh:nn:ss", "08:05:09"},
        {"hh:mm", "08:05"}, // "m" after an hour means minutes
        {"h:mm am/pm", "8:05 am"},
        {"zzz", "007"},
        {"\"dia\" d 'de' mmmm", "dia 2 de março"},
        {"c", "02/03/2024 08:05:09"},
    };
    // Expected texts are UTF-8 in the source and are converted to the code page FormatDateTime
    // returns.
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(c.format, dt), Utf8ToCp1252(c.expected)) << c.format;
    EXPECT_EQ(DateToStr(EncodeDate(2024, 3, 1)), "01/03/2024");
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 1)), "01/03/2024"); // no time part, no time
}

// StrToDate trims blanks and takes one-digit parts, but it needs the slash separator and a real
// calendar date, and it throws on empty input.
TEST_F(Formatting, ReadsDatesInTheShortDateOrder) {
    EXPECT_EQ(StrToDate("01/03/2024"), EncodeDate(2024, 3, 1));
    EXPECT_EQ(StrToDate(" 1/3/2024 "), EncodeDate(2024, 3, 1));
    EXPECT_THROW(StrToDate("31/02/2024"), EConvertError);
    EXPECT_THROW(StrToDate("01-03-2024"), EConvertError);
    EXPECT_THROW(StrToDate("x"), EConvertError);
    EXPECT_THROW(StrToDate(""), EConvertError);
    {
        // Two-digit years depend on the current year, so the clock is fixed at 15 Dec 2026: 30
        // reads as 2030 and 80 as 1980.
        testsupport::FixedClock clock(testsupport::At(2026, 12, 15));
        EXPECT_EQ(StrToDate("05/06"), EncodeDate(2026, 6, 5)); // the year defaults to this one
        EXPECT_EQ(StrToDate("05/06/30"), EncodeDate(2030, 6, 5));
        EXPECT_EQ(StrToDate("05/06/80"), EncodeDate(1980, 6, 5));
    }
    EXPECT_EQ(StrToTime("08:00"), EncodeTime(8, 0, 0, 0));
    EXPECT_EQ(StrToTime("23:59:59"), EncodeTime(23, 59, 59, 0));
    // StrToTime turns 8:00 PM into 20:00, rejects hour 24, and needs at least hours and minutes.
    EXPECT_EQ(StrToTime("8:00 PM"), EncodeTime(20, 0, 0, 0));
    EXPECT_THROW(StrToTime("24:00"), EConvertError);
    EXPECT_THROW(StrToTime("8"), EConvertError);
    EXPECT_EQ(StrToDateTime("10/05/2004 08:30:00"), EncodeDate(2004, 5, 10) + EncodeTime(8, 30, 0, 0));
    EXPECT_THROW(StrToDateTime("10/05/2004 x"), EConvertError);
    // Caught by hand rather than with EXPECT_THROW so that the message, which quotes the input,
    // can be compared.
    try {
        StrToDate("99/99/9999");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'99/99/9999' não é uma data válida"_w);
    }
}

// %n and %f use the comma and dot separators, and * takes width and precision from the arguments
// (12 and 2 in the first case). Currency holds ten-thousandths, so 12345000 prints as 1.234,50.
// %.2d pads with zeros, %.2s cuts, %f rounds 0,125 to 0,13 and 2,5 to 3, and %1: picks an argument
// by index. A mismatched type, a missing argument, an unknown letter or a lone % throws.
TEST_F(Formatting, FormatFollowsTheRuntimeLetters) {
    EXPECT_EQ(Format("%*.*n", {12, 2, -1234.5}), "   -1.234,50");
    EXPECT_EQ(Format("%*.*n", {4, 2, 1234567.891}), "1.234.567,89");
    EXPECT_EQ(Format("%.2n", {Variant(Currency{12345000})}), "1.234,50");
    EXPECT_EQ(Format("%d/%.2d/%.2d", {1, 3, 2024}), "1/03/2024");
    EXPECT_EQ(Format("%-5s|%5s|%.2s", {"ab", "cd", "xyz"}), "ab   |   cd|xy");
    EXPECT_EQ(Format("%x %.4X", {255, 10}), "FF 000A");
    EXPECT_EQ(Format("%f %.0f %.3f", {0.125, 2.5, -0.0005}), "0,13 3 -0,001");
    EXPECT_EQ(Format("%e", {1234.5}), "1,23450000000000E+003");
    EXPECT_EQ(Format("%g", {0.5}), "0,5");
    EXPECT_EQ(Format("%1:s-%0:s", {"a", "b"}), "b-a");
    EXPECT_EQ(Format("100%%", {}), "100%");
    EXPECT_THROW(Format("%d", {1.5}), EConvertError);
    EXPECT_THROW(Format("%s %s", {"only one"}), EConvertError);
    EXPECT_THROW(Format("%q", {1}), EConvertError);
    EXPECT_THROW(Format("%", {}), EConvertError);
}

// 0 forces a digit and # prints one only when needed, so # for zero prints nothing. The sections
// split by ; serve positive, negative and zero values, and the negative one adds no minus of its
// own. Quoted text is copied, and E+ or E- sets exponent form with the digits after it as the
// minimum exponent width.
TEST_F(Formatting, FormatFloatPictures) {
    struct Case {
        const char* picture;
        long double value;
        const char* expected;
    } cases[] = {
        {"000000000000.00", 1234567.89L, "000001234567,89"},
        {"000000000000.00", 0.005L, "000000000000,01"}, // half away from zero
        {"#,##0.00", 1234567.5L, "1.234.567,50"},
        {"#,##0.00", -0.001L, "0,00"}, // rounds to zero: no sign
        {"0.##", 2.5L, "2,5"},
        {"0.##", 2L, "2"},
        {"#", 0L, ""},
        {"00", 7L, "07"},
        {"0.00;(0.00);zero", -3.14159L, "(3,14)"},
        {"0.00;(0.00);zero", 0L, "zero"},
        {"\"R$ \"#,##0.00", 1500L, "R$ 1.500,00"},
        {"0.00E+00", 12345L, "1,23E+04"},
        {"0.0E-0", 0.00012L, "1,2E-4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(c.picture, c.value), c.expected) << c.picture;
}

// StrToFloat takes only the comma as decimal point, with no thousands dots, and reads an exponent.
// FloatToStr prints a limited number of digits, so 0.1+0.2 gives 0,3, and it uses E form for 1e20.
// StrToInt reads $ as hexadecimal and throws on 4294967296, one past the 32-bit unsigned range.
TEST_F(Formatting, NumbersReadWithTheDecimalSeparatorOnly) {
    EXPECT_EQ(StrToFloat(" 12,5 "), 12.5L);
    EXPECT_THROW(StrToFloat("1.234,5"), EConvertError);
    EXPECT_THROW(StrToFloat("12.5"), EConvertError);
    EXPECT_THROW(StrToFloat(","), EConvertError);
    EXPECT_EQ(StrToFloat("-1,5e3"), -1500.0L);
    EXPECT_EQ(FloatToStr(1234.5L), "1234,5");
    EXPECT_EQ(FloatToStr(0.1L + 0.2L), "0,3");
    EXPECT_EQ(FloatToStr(1e20L), "1E+20");
    EXPECT_EQ(StrToInt(" -42 "), -42);
    EXPECT_EQ(StrToInt("$FF"), 255);
    EXPECT_THROW(StrToInt("4294967296"), EConvertError);
    EXPECT_EQ(StrToIntDef("x", 7), 7);
}

// Starting from the locale, ConfigAmbiente sets the short date format, separators and day names,
// while LongTimeFormat keeps its locale value. A second run leaves the short day names as the
// first left them.
TEST(FormatSettingsFromLocale, ConfigAmbienteOverridesTheLocaleAndIsIdempotent) {
    ResetFormatSettingsFromLocale();
    TFuncIni::ConfigAmbiente();
    TFormatSettings first = FormatSettings();
    TFuncIni::ConfigAmbiente();
    const TFormatSettings& fs = FormatSettings();
    EXPECT_EQ(fs.ShortDateFormat, "dd/mm/yyyy");
    EXPECT_EQ(fs.DecimalSeparator, ',');
    EXPECT_EQ(fs.ThousandSeparator, '.');
    EXPECT_EQ(fs.LongDayNames[6], "sábado"_w);
    EXPECT_EQ(fs.ShortDayNames, first.ShortDayNames);
    EXPECT_EQ(fs.LongTimeFormat, first.LongTimeFormat); // not touched
    EXPECT_EQ(FuncIni, nullptr);
    EXPECT_EQ(StrToDate("01/03/2024"), EncodeDate(2024, 3, 1));
}
