// Number helpers in the Brazilian convention (comma decimals, point thousands) and amounts in words.
#include "Functions/Functions.h"

#include "platform/Cp1252.h"
#include "platform/SysUtils.h"

#include <cmath>

using plat::Variant;

namespace {

// Copies the platform's format settings and changes only the decimal separator, so a conversion
// reads "12,5" as twelve and a half whatever the system is set to.
plat::TFormatSettings CommaDecimals() {
    plat::TFormatSettings fs = plat::FormatSettings();
    fs.DecimalSeparator = ',';
    return fs;
}

struct NumberWords {
    std::string units[10], teens[10], tens[10], hundreds[10];
};

// Constant data of the unit; nothing is allocated, so its tear-down has nothing to give back.
const NumberWords& Words() {
    // Each row is indexed by a digit, and index 0 holds an empty word, which is how GroupText
    // leaves a zero digit out of the text.
    static const NumberWords words = {
        {"", "Um", "Dois", "Três"_w, "Quatro", "Cinco", "Seis", "Sete", "Oito", "Nove"},
        {"", "Onze", "Doze", "Treze", "Quatorze", "Quinze", "Dezesseis", "Dezessete", "Dezoito", "Dezenove"},
        {"", "Dez", "Vinte", "Trinta", "Quarenta", "Cinquenta", "Sessenta", "Setenta", "Oitenta", "Noventa"},
        {"", "Cento", "Duzentos", "Trezentos", "Quatrocentos", "Quinhentos", "Seiscentos", "Setecentos",
         "Oitocentos", "Novecentos"},
    };
    return words;
}

// Words of three digits "hdu"; empty for "000".
std::string GroupText(std::string_view digits) {
    const NumberWords& w = Words();
    int h = digits[0] - '0', t = digits[1] - '0', u = digits[2] - '0';
    std::string tensWord, unitsWord, hundredsWord;
    // A tens digit of 1 with a units digit from 1 to 9 takes a single word from teens, e.g. "115"
    // gives "Cento e Quinze"; "110" falls to the else branch and gives "Cento e Dez".
    if (t == 1 && u != 0) {
        unitsWord = w.teens[u];
    } else {
        tensWord = w.tens[t];
        unitsWord = w.units[u];
    }
    // Exactly one hundred with nothing after it is "cem"; anything after it makes the hundreds row
    // give "Cento".
    if (h == 1 && tensWord.empty() && unitsWord.empty())
        hundredsWord = "cem";
    else
        hundredsWord = w.hundreds[h];
    std::string text = hundredsWord;
    if (!hundredsWord.empty() && (!tensWord.empty() || !unitsWord.empty())) text += " e ";
    text += tensWord;
    if (!tensWord.empty() && !unitsWord.empty()) text += " e ";
    text += unitsWord;
    return text;
}

bool HasE(std::string_view text) {
    return text.find(" e ") != std::string_view::npos;
}

} // namespace

std::string fStrZero(const Variant& value, std::int16_t length) {
    std::string text = value.IsNull() ? std::string() : value.ToString();
    return fStrChar('0', text, length, 1);
}

long double StringToFloat(std::string_view text) {
    long double v = 0;
    // Points are dropped, because a '\0' replacement deletes the character in ChangeChar, so
    // thousands separators vanish: "1.234,5" becomes "1234,5" and reads as 1234.5. Text that still
    // fails to parse gives 0.
    return plat::TryStrToFloat(ChangeChar(text, '.', '\0'), v, CommaDecimals()) ? v : 0;
}

long double fStrToFloat(std::string_view text) {
    long double v = 0;
    // Unlike StringToFloat, points become commas here, so "2.5" reads as 2.5; the text is trimmed
    // first and any parse failure gives 0.
    return plat::TryStrToFloat(ChangeChar(plat::Trim(text), '.', ','), v, CommaDecimals()) ? v : 0;
}

std::string fFloatToStr(long double value) {
    return ChangeChar(plat::Trim(plat::FloatToStr(value)), ',', '.');
}

std::string ValToStr(double value, std::uint8_t width, std::uint8_t decimals) {
    // fAtRightIn pads on the left up to the width and, when the formatted text is longer, keeps
    // only its last width characters.
    return fAtRightIn(plat::Format("%*.*n", {int(width), int(decimals), value}), width);
}

std::string fFormataValor(std::uint8_t width, std::uint8_t decimals, bool showZero, const Variant& value) {
    plat::Currency amount = VarToCurrency(value);
    // A null or unconvertible value becomes a zero amount through VarToCurrency, so with showZero
    // false it also yields an empty string.
    if (!showZero && amount.Value == 0) return {};
    return plat::Format("%*.*n", {int(width), int(decimals), Variant(amount)});
}

std::string FormatVal(const Variant& value, const TFormatVal& format) {
    Variant v = value.IsNull() ? Variant(0) : value;
    if (format.NegativoZero && v.ToDouble() < 0) v = Variant(0);
    if (format.PositivoZero && v.ToDouble() > 0) v = Variant(0);
    if (format.ZeroVazio && v.ToDouble() == 0) return {};
    const plat::Currency amount = v.ToCurrency();
    const plat::Currency shown =
        format.SufixoNegativo.empty() ? amount : plat::Currency{std::llabs(amount.Value)};
    std::string text =
        plat::Format("%*.*" + format.Formato, {int(format.Tamanho), int(format.Decimais), Variant(shown)});
    if (amount.Value > 0)
        text += format.SufixoPositivo;
    else if (amount.Value < 0)
        text += format.SufixoNegativo;
    else
        text += format.SufixoZero;
    return text;
}

std::string fFmtStrOrNullToQuery(std::string_view text) {
    // The word null in any letter case goes out as the bare SQL keyword; everything else is quoted
    // as a literal.
    if (plat::UpperCase(text) == "NULL") return "NULL";
    return plat::QuotedStr(text);
}

std::string fExtenso(long double amount) {
    if (amount == 0 || !std::isfinite(amount)) return {};
    const std::string digits = plat::FormatFloat("000000000000.00", amount);
    // Negative amounts and a trillion or more do not fit the twelve places the words are read from.
    if (digits.size() != 15 || digits.find_first_not_of("0123456789", 0) != 12 ||
        digits.find_first_not_of("0123456789", 13) != std::string::npos)
        return {};
    const std::string_view d = digits;
    // The two cent digits get a leading zero so that GroupText reads them as tens and units, e.g.
    // "50" becomes "050" and then "Cinquenta".
    const std::string cents = GroupText(std::string("0") + std::string(d.substr(13, 2)));
    const std::string u = GroupText(d.substr(9, 3));
    std::string t = GroupText(d.substr(6, 3));
    if (!t.empty()) t += " Mil";
    std::string m = GroupText(d.substr(3, 3));
    if (!m.empty()) m += d.substr(3, 3) == "001" ? " Milhão"_w : " Milhões"_w;
    std::string b = GroupText(d.substr(0, 3));
    if (!b.empty()) b += d.substr(0, 3) == "001" ? " Bilhão"_w : " Bilhões"_w;

    std::string sepB, sepM, sepT;
    // Groups are joined with " e " unless either side already contains " e ", in which case a
    // comma separates them, e.g. 2001.50 gives "Dois Mil e Um Reais e Cinquenta Centavos".
    if (!b.empty() && !(m + t + u).empty()) sepB = HasE(b) || HasE(m + t + u) ? ", " : " e ";
    if (!m.empty() && !(t + u).empty()) sepM = HasE(m) || HasE(t + u) ? ", " : " e ";
    if (!t.empty() && !u.empty()) sepT = HasE(u) ? ", " : " e ";

    std::string text;
    // Whole millions or billions take "de Reais", e.g. 1000000 gives "Um Milhão de Reais".
    if (t.empty() && u.empty() && (!b.empty() || !m.empty())) {
        text = b + sepB + m + " de Reais";
    } else {
        // Only an integer part of exactly one takes the singular "Real".
        const bool one = d.substr(0, 12) == "000000000001";
        text = b + sepB + m + sepM + t + sepT + u + (one ? " Real" : " Reais");
    }
    if (!cents.empty()) text += " e " + cents + (d.substr(13, 2) == "01" ? " Centavo" : " Centavos");
    return text;
}
