// Date and time helpers under the settings ConfigAmbiente puts in force.
#include "Dialogs.h"
#include "FuncInicial/FuncInicial.h"
#include "Functions/Functions.h"
#include "platform/Cp1252.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>
#include <optional>

using plat::TDateTime;
using plat::Variant;
using testsupport::At;

namespace {

// ConfigAmbiente runs before every test, so each helper reads and writes dates under the same
// settings whatever ran earlier.
class Dates : public ::testing::Test {
protected:
    void SetUp() override { TFuncIni::ConfigAmbiente(); }
};

// Results are compared as texts at minute precision, so a failure prints readable dates, and
// differences below a minute do not count.
std::string Txt(TDateTime d) {
    return plat::FormatDateTime("dd/mm/yyyy hh:nn", d);
}

// Runs a validation, answering the error box it may show; gives the result and the box's text, if any.
std::pair<bool, std::optional<QString>> Validate(const std::function<bool()>& check) {
    std::optional<QString> shown;
    bool answered = false;
    // The watcher is armed before check runs, because check blocks inside the message box's own
    // event loop until the box is answered.
    testsupport::WhenModal(
        [&](QWidget* w) {
            answered = true;
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                shown = box->text();
                // Clicking the button named "OK" closes the box, and check then returns its
                // result.
                box->findChild<QAbstractButton*>(QStringLiteral("OK"))->click();
            }
        },
        300);
    const bool ok = check();
    // The watcher gives up by itself when no box came; let it finish before the next case.
    testsupport::WaitFor([&] { return answered; }, shown ? 0 : 400);
    return {ok, shown};
}

} // namespace

// Unreadable or impossible texts give 0 or Null instead of raising. "12:30" is 0.5 + 30/1440 ≈
// 0.5208 of a day.
TEST_F(Dates, ReadingsNeverRaise) {
    EXPECT_EQ(StringToDate("05/03/2024"), At(2024, 3, 5));
    EXPECT_EQ(StringToDate("31/02/2024"), 0);
    EXPECT_EQ(StringToDate("abc"), 0);
    EXPECT_DOUBLE_EQ(StringToTime("12:30"), 0.5 + 30.0 / 1440);
    EXPECT_EQ(StringToTime("25:00"), 0);
    EXPECT_TRUE(StringToDateNull("xx").IsNull());
    EXPECT_EQ(StringToDateNull("05/03/2024").Type(), plat::VarType::Date);
    EXPECT_TRUE(StringToTimeNull("").IsNull());
    EXPECT_EQ(fVarToDate(Variant::Null()), 0);
    EXPECT_EQ(fVarToDate(Variant("nada")), 0);
    EXPECT_EQ(fVarToDate(Variant("05/03/2024")), At(2024, 3, 5));
    EXPECT_EQ(fVarToTime(Variant(45356.75)), 45356.75) << "the whole date-time, not only the time";
}

// DateToString and TimeToString format only date-typed variants; a string variant gives "". Day 0
// gives an empty date but the time "00:00", and fFormataData gives "" for 1.0 but "01/01/1900" for
// 2.0.
TEST_F(Dates, TextsOfValues) {
    EXPECT_EQ(DateToString(Variant("05/03/2024")), "");
    EXPECT_EQ(DateToString(Variant::FromDate(At(2024, 3, 5, 10))), "05/03/2024");
    EXPECT_EQ(DateToString(Variant::FromDate(0)), "");
    EXPECT_EQ(TimeToString(Variant::FromDate(0)), "00:00");
    EXPECT_EQ(TimeToString(Variant::FromDate(At(2024, 3, 5, 10, 7))), "10:07");
    EXPECT_EQ(TimeToString(Variant("10:07")), "");
    EXPECT_EQ(fFormataData(Variant(1.0), Variant::Null()), "");
    EXPECT_EQ(fFormataData(Variant(2.0), Variant::Null()), "01/01/1900");
    EXPECT_EQ(fFormataData(Variant(2.0), Variant("yyyy")), "1900");
    EXPECT_EQ(fFormataHora(Variant(0.5), Variant::Null()), "12:00:00");
    EXPECT_EQ(fFormataHora(Variant(0.0), Variant::Null()), "");
}

// 45356 is the day number of 05/03/2024, so the milliseconds are 45356·86400000 + 10·3600000 +
// 20·60000 + 30·1000 + 250. A tolerance of 1 absorbs floating-point rounding, and Advance(2) adds
// 2000 ms.
TEST_F(Dates, CronoCountsMillisecondsFromDayZero) {
    testsupport::FixedClock clock(At(2024, 3, 5, 10, 20, 30) + 250.0 / plat::MSecsPerDay);
    const long double expected = 45356.0L * 86400000 + 10 * 3600000 + 20 * 60000 + 30 * 1000 + 250;
    EXPECT_NEAR(double(GetCrono()), double(expected), 1);
    clock.Advance(2);
    EXPECT_NEAR(double(GetCrono() - expected), 2000, 1);
}

TEST_F(Dates, FieldsOfADate) {
    EXPECT_EQ(fDiaDaData(Variant("05/03/2024")), "05");
    EXPECT_EQ(fMesDaData(Variant::FromDate(At(2024, 3, 5))), "03");
    EXPECT_EQ(fAnoDaData(Variant("05/03/2024")), "2024");
    // Null raises plat::Exception in fDiaDaData, and fYearOf raises EConvertError on an unreadable
    // text where fDiaDaData returns day 0.
    EXPECT_EQ(fDiaDaData(Variant("lixo")), "30") << "an unreadable text is day 0, 30/12/1899";
    EXPECT_THROW(fDiaDaData(Variant::Null()), plat::Exception);
    EXPECT_EQ(fYearOf(Variant("05/03/2024")), 2024);
    EXPECT_EQ(fYearOf(Variant(2.0)), 1900);
    EXPECT_THROW(fYearOf(Variant("lixo")), plat::EConvertError);
}

TEST_F(Dates, MonthBoundsAndPeriods) {
    EXPECT_EQ(fLastDay(At(2024, 2, 10)), At(2024, 2, 29));
    EXPECT_EQ(fLastDay(At(2023, 12, 10)), At(2023, 12, 31));
    EXPECT_EQ(fFirstDay(At(2024, 3, 31, 15)), At(2024, 3, 1));
    // Both bounds of the period count as inside: the 1st and the 31st are not out of it, while
    // 29/02 and 01/04 are.
    EXPECT_FALSE(fDataForaPeriodo(At(2024, 3, 1), At(2024, 3, 1), At(2024, 3, 31)));
    EXPECT_FALSE(fDataForaPeriodo(At(2024, 3, 31), At(2024, 3, 1), At(2024, 3, 31)));
    EXPECT_TRUE(fDataForaPeriodo(At(2024, 4, 1), At(2024, 3, 1), At(2024, 3, 31)));
    EXPECT_TRUE(fDataForaPeriodo(At(2024, 2, 29), At(2024, 3, 1), At(2024, 3, 31)));

    const struct {
        TDateTime start, end;
        const char* text;
    } periods[] = {
        {At(2024, 3, 1), At(2024, 3, 31), "março/2024"},
        {At(2024, 1, 1), At(2024, 12, 31), "2024"},
        {At(2024, 1, 1, 8), At(2024, 12, 31, 18), "2024"},
        {At(2024, 3, 5), At(2024, 3, 5), "05/03/2024"},
        {At(2024, 3, 2), At(2024, 3, 31), "02/03/2024 a 31/03/2024"},
        {At(2024, 3, 5), At(2024, 4, 20), "05/03/2024 a 20/04/2024"},
        {At(2024, 3, 1), At(2024, 3, 31, 12), "01/03/2024 a 31/03/2024"},
    };
    // A whole month gives "month/year" and a whole year gives the year, even with hours on the
    // bounds of the year. A single day gives one date, and anything else gives a range: an end at
    // 12:00 on the 31st already makes March a range. The UTF-8 literals (ç) are converted to
    // CP1252 before the comparison.
    for (const auto& p : periods)
        EXPECT_EQ(fDescrPeriodo(p.start, p.end), plat::Utf8ToCp1252(p.text)) << p.text;
}

TEST_F(Dates, MovingByMonthsAndYears) {
    const struct {
        TDateTime from;
        std::uint8_t days;
        std::int16_t months, years;
        TDateTime to;
    } cases[] = {
        {At(2024, 2, 29), 0, 12, 0, At(2025, 2, 28)},
        {At(2023, 11, 10), 0, 1, 0, At(2023, 12, 10)},
        {At(2023, 11, 10), 0, 2, 0, At(2024, 1, 10)},
        {At(2023, 1, 10), 0, 23, 0, At(2024, 12, 10)},
        {At(2023, 1, 10, 15), 5, 0, 1, At(2024, 1, 15)},
        {At(2024, 2, 29), 0, 0, 1, At(2025, 2, 28)},
        {At(2024, 2, 29), 0, 0, 4, At(2028, 2, 29)},
        // Backwards across the turn of a year.
        {At(2024, 1, 10), 0, -1, 0, At(2023, 12, 10)},
        {At(2024, 3, 10), 0, -14, 0, At(2023, 1, 10)},
        {At(2024, 12, 10), 0, -12, 0, At(2023, 12, 10)},
        {At(2024, 5, 10), 0, 0, -2, At(2022, 5, 10)},
    };
    // The day count shifts the date while the time of day is dropped: 10/01/2023 15:00 plus 5 days
    // and 1 year gives 15/01/2024 00:00. 29/02 plus 12 months or 1 year gives 28/02, and plus 4
    // years gives 29/02/2028.
    for (const auto& c : cases)
        EXPECT_EQ(Txt(fIncData(c.from, c.days, c.months, c.years)), Txt(c.to))
            << Txt(c.from) << " " << c.months << " " << c.years;
    // Jan 31 plus one month and May 31 minus one month raise EConvertError, while fIncMesData
    // below moves a 31st to the target month's last day.
    EXPECT_THROW(fIncData(At(2024, 1, 31), 0, 1, 0), plat::EConvertError);
    EXPECT_THROW(fIncData(At(2024, 5, 31), 0, -1, 0), plat::EConvertError);

    EXPECT_EQ(fIncMesData(At(2023, 1, 31), 1), At(2023, 2, 28));
    EXPECT_EQ(fIncMesData(At(2024, 1, 31), 1), At(2024, 2, 29));
    EXPECT_EQ(fIncMesData(At(2023, 11, 15), 2), At(2024, 1, 15));
    EXPECT_EQ(fIncMesData(At(2023, 11, 15), 1), At(2023, 12, 15));
    EXPECT_EQ(fIncMesData(At(2023, 11, 15), 25), At(2025, 12, 15));
}

TEST_F(Dates, YearsAndDateOrders) {
    const std::pair<const char*, const char*> years[] = {
        {"49", "2049"}, {"50", "1950"}, {"00", "2000"}, {"99", "1999"}};
    // Two-digit years are checked on both sides of the split: 49 gives 2049, 50 gives 1950, 00
    // gives 2000 and 99 gives 1999.
    for (const auto& [two, four] : years)
        EXPECT_EQ(fAno(two), four);

    EXPECT_EQ(fConvDataBtAm(Variant("05/03/2024")), "03/05/2024");
    // A Null value gives the text "NULL".
    EXPECT_EQ(fConvDataBtAm(Variant::Null()), "NULL");
    EXPECT_EQ(fConvDataBtAm(Variant::FromDate(0)), "12/31/1899");
    EXPECT_EQ(fConvDataBtAm(Variant::FromDate(At(2024, 3, 5))), "03/05/2024");
    EXPECT_EQ(fConvDataBtAm(Variant("5/3")), "/5//") << "short texts give fewer characters";
    EXPECT_EQ(fConvDataAmBt(Variant("03/05/2024")), "05/03/2024");
    EXPECT_EQ(fConvDataAmBt(Variant::FromDate(At(2024, 3, 5))), "03/05/2024");
    EXPECT_EQ(fConvDataAmBt(Variant::FromDate(0)), "//");
    EXPECT_EQ(fConvDataAmBt(Variant::Null()), "NULL");
    // The result is yyyy-mm-dd whether the value is a dd/mm/yyyy text or a date.
    EXPECT_EQ(fConvDataToIBCastData(Variant("05/03/2024")), "2024-03-05");
    EXPECT_EQ(fConvDataToIBCastData(Variant::FromDate(At(2024, 3, 5))), "2024-03-05");
    EXPECT_EQ(fConvDataToIBCastData(Variant::Null()), "NULL");
}

TEST_F(Dates, TypedDatesAndTimesAreCheckedWithAMessage) {
    const QString invalida = QString::fromUtf16(u"Data inválida ! ! !");
    const QString hora = QString::fromUtf16(u"Hora inválida ! ! !");
    const struct {
        bool date;
        const char* text;
        bool emptyAllowed;
        bool result;
        std::optional<QString> message;
    } cases[] = {
        {true, "  /  /    ", true, true, std::nullopt},
        {true, "", true, true, std::nullopt},
        {true, "  /  /    ", false, false, invalida},
        {true, "31/02/2024", true, false, invalida},
        {true, "31/12/1899", false, false, invalida + QStringLiteral("\nMenor que 01/01/1900")},
        {true, "01/01/1900", false, true, std::nullopt},
        {false, "  :  ", true, true, std::nullopt},
        {false, "  :  ", false, false, hora},
        {false, "  :  :  ", false, true, std::nullopt},
        {false, "  :  :  ", true, true, std::nullopt},
        {false, "25:00", true, false, hora},
        {false, "", true, false, hora},
        {false, "23:59", false, true, std::nullopt},
    };
    // The empty masks pass only when empty input is allowed, except "  :  :  ", which passes
    // either way. A date before 01/01/1900 adds a second line to the message. An empty time text
    // fails even when empty input is allowed.
    for (const auto& c : cases) {
        const auto [ok, shown] = Validate([&] {
            return c.date ? fDataValida(c.text, c.emptyAllowed) : fHoraValida(c.text, c.emptyAllowed);
        });
        EXPECT_EQ(ok, c.result) << c.text << " " << c.emptyAllowed;
        // nullopt means no box appeared within the watcher's 300 ms.
        EXPECT_EQ(shown, c.message) << c.text << " " << c.emptyAllowed;
    }
}
