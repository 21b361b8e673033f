/*
 * Checks the numeric text helpers: zero padding, parsing and printing numbers, quoting for SQL,
 * column-aligned amounts with sign suffixes, and amounts written out in words. The expectations
 * use two number styles. StringToFloat, ValToStr and FormatVal use a dot for thousands and a comma
 * for decimals. fStrToFloat and fFloatToStr use a plain dot for decimals and no thousands mark.
 */
#include "FuncInicial/FuncInicial.h"
#include "Functions/Functions.h"
#include "platform/Cp1252.h"

#include <gtest/gtest.h>
#include <limits>

using namespace plat;

class Numbers : public ::testing::Test {
protected:
    // Runs before each test, so every expectation below sees the settings that ConfigAmbiente
    // establishes.
    void SetUp() override { TFuncIni::ConfigAmbiente(); }
};

TEST_F(Numbers, ZeroPadding) {
    EXPECT_EQ(fStrZero(Variant(7), 2), "07");
    EXPECT_EQ(fStrZero(Variant(123), 2), "123");
    EXPECT_EQ(fStrZero(Variant("5"), 3), "005");
    // The value's text is padded on the left as it stands, so a sign stays inside: "-5" padded to
    // width 3 becomes "0-5". A null counts as empty text and yields only zeros.
    EXPECT_EQ(fStrZero(Variant(-5), 3), "0-5");
    EXPECT_EQ(fStrZero(Variant::Null(), 2), "00");
}

TEST_F(Numbers, ReadingAndWritingTexts) {
    EXPECT_EQ(StringToFloat("1.234,56"), 1234.56L);
    EXPECT_EQ(StringToFloat("abc"), 0);
    EXPECT_EQ(StringToFloat(""), 0);
    EXPECT_EQ(fStrToFloat(" 12.5 "), 12.5L);
    EXPECT_EQ(fStrToFloat("1234.5"), 1234.5L);
    // A thousands dot is not accepted here, so the whole text fails and yields 0, unlike
    // StringToFloat above.
    EXPECT_EQ(fStrToFloat("1.234,5"), 0);
    EXPECT_EQ(fFloatToStr(0.5), "0.5");
    EXPECT_EQ(fFloatToStr(1234.5), "1234.5");
    EXPECT_EQ(fFloatToStr(-3), "-3");
    EXPECT_EQ(fFmtStrOrNullToQuery("null"), "NULL");
    EXPECT_EQ(fFmtStrOrNullToQuery("O'Brien"), "'O''Brien'");
    EXPECT_EQ(fFmtStrOrNullToQuery(""), "''");
}

TEST_F(Numbers, AlignedAmounts) {
    EXPECT_EQ(ValToStr(1234.5, 10, 2), "  1.234,50");
    // When the formatted text is wider than the width, the rightmost characters are kept:
    // "1.234,50" cut to 4 gives "4,50".
    EXPECT_EQ(ValToStr(1234.5, 4, 2), "4,50");
    // The boolean asks for zero to be shown. With false, a zero amount becomes empty, and so does
    // text that is not a number.
    EXPECT_EQ(fFormataValor(6, 2, false, Variant(0)), "");
    EXPECT_EQ(fFormataValor(6, 2, true, Variant(0)), "  0,00");
    EXPECT_EQ(fFormataValor(6, 2, false, Variant("abc")), "");
    EXPECT_EQ(fFormataValor(12, 2, false, Variant(1234567.891)), "1.234.567,89");

    TFormatVal f;
    f.Formato = "n";
    f.SufixoPositivo = " C";
    f.SufixoNegativo = " D";
    f.Tamanho = 12;
    f.Decimais = 2;
    // With a negative suffix the minus sign is dropped and the suffix follows the field padded to
    // 12. Zero and null take neither suffix.
    EXPECT_EQ(FormatVal(Variant(-1234.5), f), "    1.234,50 D");
    EXPECT_EQ(FormatVal(Variant(1234.5), f), "    1.234,50 C");
    EXPECT_EQ(FormatVal(Variant(0), f), "        0,00");
    EXPECT_EQ(FormatVal(Variant::Null(), f), "        0,00");
    f.SufixoNegativo.clear();
    // Without a negative suffix, the minus sign goes back inside the padded field.
    EXPECT_EQ(FormatVal(Variant(-1234.5), f), "   -1.234,50");
    f.ZeroVazio = true;
    f.NegativoZero = true;
    // NegativoZero together with ZeroVazio turns a negative amount into an empty result.
    EXPECT_EQ(FormatVal(Variant(-1234.5), f), "");
    f.PositivoZero = true;
    f.ZeroVazio = false;
    f.SufixoZero = " Z";
    f.Formato = "f";
    // PositivoZero turns a positive amount into zero, which takes SufixoZero once ZeroVazio is
    // off.
    EXPECT_EQ(FormatVal(Variant(1234.5), f), "        0,00 Z");
}

TEST_F(Numbers, AmountsInWords) {
    // The cases cover singular and plural of Real and Centavo, "de Reais" after exact millions and
    // billions, commas joining groups, and the limit of twelve integer places.
    struct Case {
        long double amount;
        const char* words;
    } cases[] = {
        {0, ""},
        {1, "Um Real"},
        {100, "cem Reais"},
        {101.01L, "Cento e Um Reais e Um Centavo"},
        {1000, "Um Mil Reais"},
        {2500000, "Dois Milhões e Quinhentos Mil Reais"},
        {2000000, "Dois Milhões de Reais"},
        {1001000000, "Um Bilhão e Um Milhão de Reais"},
        {1234567.89L,
         "Um Milhão, Duzentos e Trinta e Quatro Mil, Quinhentos e Sessenta e Sete Reais e Oitenta e "
         "Nove Centavos"},
        {123100, "Cento e Vinte e Três Mil e cem Reais"},
        {0.5L, " Reais e Cinquenta Centavos"},
        {21, "Vinte e Um Reais"},
        {1.01L, "Um Real e Um Centavo"},
        {15.15L, "Quinze Reais e Quinze Centavos"},
        {1001, "Um Mil e Um Reais"},
        {2000000000, "Dois Bilhões de Reais"},
        {999999999999.99L,
         "Novecentos e Noventa e Nove Bilhões, Novecentos e Noventa e Nove Milhões, Novecentos e "
         "Noventa e Nove Mil, Novecentos e Noventa e Nove Reais e Noventa e Nove Centavos"},
        // Outside the twelve places: no words rather than words of a shifted text.
        {-5, ""},
        {1e12L, ""},
        {std::numeric_limits<long double>::infinity(), ""},
        {-std::numeric_limits<long double>::infinity(), ""},
        {std::numeric_limits<long double>::quiet_NaN(), ""},
    };
    // fExtenso returns Code Page 1252 text, so each expected phrase is converted before comparing.
    // On failure the amount is printed to name the case.
    for (const Case& c : cases)
        EXPECT_EQ(fExtenso(c.amount), Utf8ToCp1252(c.words)) << double(c.amount);
}
