/*
 * Checks the text, character and Variant helpers: cutting text before or after a delimiter,
 * counting and replacing occurrences, padding, filtering characters, word wrap, and the emptiness
 * and conversion of Variants. It also covers the Variant arrays built from text, whose element 0
 * is left empty. Only the VariantHelpers fixture calls ConfigAmbiente, for the conversions whose
 * results follow the ambient number settings. The last test pushes a text of every byte value
 * through most helpers and checks only properties that must hold for any input.
 */
#include "FuncInicial/FuncInicial.h"
#include "Functions/Functions.h"
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(StrBefore, CutsAtTheOccurrenceCountedFromEitherEnd) {
    const char* path = "C:\\a\\b\\c.txt";
    struct Case {
        int occurrence;
        const char* expected;
    } cases[] = {{-1, "C:\\a\\b"}, {1, "C:"}, {3, "C:\\a\\b"}, {-3, "C:"}, {4, ""}, {-4, ""}, {0, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(StrBefore(path, "\\", c.occurrence), c.expected) << c.occurrence;
    // When the delimiter is missing the result is empty, not the whole text.
    EXPECT_EQ(StrBefore("Diario.VKS", ".VKS", 1), "Diario");
    EXPECT_EQ(StrBefore("Diario", ".VKS", 1), "");
    EXPECT_EQ(StrBefore("Diario.VKS", "\\", -1), ""); // no folder at all
}

TEST(PosOfStr, CountsOverlappingOccurrences) {
    // Occurrences may overlap: "aa" occurs in "aaaa" at 1, 2 and 3, so the second is at 2, the
    // last at 3, and a fourth does not exist. Positions are 1-based, with 0 for not found.
    EXPECT_EQ(PosOfStr("aaaa", "aa", 2), 2);
    EXPECT_EQ(PosOfStr("aaaa", "aa", -1), 3);
    EXPECT_EQ(PosOfStr("aaaa", "aa", 4), 0);
    EXPECT_EQ(PosOfStr("", "aa", 1), 0);
    EXPECT_EQ(PosOfStr("abc", "", 1), 1); // an empty text is found everywhere
    EXPECT_EQ(PosOfStr("abc", "", -1), 3);
    EXPECT_EQ(PosOfStr("abc", "abcd", 1), 0);
}

TEST(StrAfter, IsExactAndUntrimmed) {
    // Returns the text after the first occurrence with nothing trimmed. A missing or empty
    // delimiter, or one at the very end, gives empty text, and matching is case-sensitive.
    EXPECT_EQ(StrAfter("abc", "x"), "");
    EXPECT_EQ(StrAfter("abc", ""), "");
    EXPECT_EQ(StrAfter("abc:", ":"), "");
    EXPECT_EQ(StrAfter("a:b:c", ":"), "b:c");
    EXPECT_EQ(StrAfter("Dt. Backup: 10/05/2004", "Dt. Backup:"), " 10/05/2004");
    EXPECT_EQ(StrAfter("Destino: X", "destino:"), "");
}

TEST(LocString, TakesTheFirstLineThatContainsTheKey) {
    TStringList lines{"Tipo: Genérico"_w, "Intervalo: 7"};
    // The key picks the first line containing it, and the rest of that line after the delimiter's
    // first occurrence is returned.
    EXPECT_EQ(LocString(lines, "Intervalo:", ":"), " 7");
    EXPECT_EQ(LocString(lines, "Intervalo:", "Intervalo:"), " 7");
    // A delimiter absent from the chosen line, a key in the wrong case, a null delimiter or an
    // empty key all give empty text.
    EXPECT_EQ(LocString(lines, "Intervalo:", "="), "");
    EXPECT_EQ(LocString(lines, "Tipo:", "Tipo:"), " Genérico"_w);
    EXPECT_EQ(LocString(lines, "tipo:", ":"), "");
    EXPECT_EQ(LocString(lines, "Intervalo:", Variant::Null()), "");
    EXPECT_EQ(LocString(lines, "", ":"), "");
    TStringList destinos{"C:\\Destino: velho", "Destino: novo"};
    // The key may match anywhere in a line, so the first line wins and the cut falls after its
    // first colon, the drive's.
    EXPECT_EQ(LocString(destinos, "Destino:", ":"), "\\Destino: velho");
    TStringList emptyFirst{"Chave:", "Chave: depois"};
    EXPECT_EQ(LocString(emptyFirst, "Chave:", ":"), ""); // later lines are never looked at
    // A delimiter that is an array cannot be cast to text and throws.
    EXPECT_THROW(LocString(lines, "Tipo:", Variant::CreateArray(0, 0)), EVariantTypeCastError);
    // PosString returns the 0-based index of the first line containing the text, or -1 when no
    // line does or the text is empty.
    EXPECT_EQ(PosString(lines, "ervalo"), 1);
    EXPECT_EQ(PosString(lines, "tipo"), -1);
    EXPECT_EQ(PosString(lines, ""), -1);
}

TEST(TextHelpers, ReplaceAndPad) {
    // The count limits how many replacements are made: 0 makes none, and an empty search leaves
    // the text alone.
    EXPECT_EQ(StrChange("a", "banana", "o", 2), "bonona");
    EXPECT_EQ(StrChange("a", "banana", "o", 0), "banana");
    EXPECT_EQ(StrChange("", "banana", "o", 5), "banana");
    // Three passes each replace the leading "a" by "aa": a, aa, aaa, aaaa.
    EXPECT_EQ(StrChange("a", "a", "aa", 3), "aaaa"); // each search starts again at the front
    // With a null value the text between the delimiters is returned. With any other value,
    // including a number, that value replaces the text. Missing delimiters give empty text.
    EXPECT_EQ(StrBetween("<", "x<1>y", ">", Variant::Null()), "1");
    EXPECT_EQ(StrBetween("<", "x<1>y", ">", Variant("22")), "x<22>y");
    EXPECT_EQ(StrBetween("<", "x<1>y", ">", Variant(22)), "x<22>y");
    EXPECT_EQ(StrBetween("[", "x<1>y", "]", Variant::Null()), "");
    // Replacing with the NUL character deletes the character.
    EXPECT_EQ(ChangeChar("1.234,56", '.', '\0'), "1234,56");
    EXPECT_EQ(ChangeChar("a-b-c", '-', '/'), "a/b/c");
    // fAtRightIn right-aligns the text in the width and keeps the rightmost characters when it is
    // too long. StrRight only keeps the rightmost characters and never pads.
    EXPECT_EQ(fAtRightIn("abc", 5), "  abc");
    EXPECT_EQ(fAtRightIn("abcdef", 3), "def");
    EXPECT_EQ(StrRight("abc", 5), "abc");
    EXPECT_EQ(StrRight("abcdef", 2), "ef");
    EXPECT_EQ(fReplicate("ab", 3), "ababab");
    EXPECT_EQ(fReplicate("ab", 0), "");
    // The last argument chooses the side: 1 pads on the left and 0 on the right. Text already
    // wider than the width, or a negative width, is returned unchanged.
    EXPECT_EQ(fStrChar('0', "42", 5, 1), "00042");
    EXPECT_EQ(fStrChar('0', "42", 5, 0), "42000");
    EXPECT_EQ(fStrChar('0', "123456", 5, 1), "123456");
    EXPECT_EQ(fStrChar('0', "42", -3, 1), "42");
    // fCountChar counts single characters only, so a two-character pattern counts 0. fCountString
    // counts overlapping occurrences and counts an empty pattern once per character.
    EXPECT_EQ(fCountChar("banana", "a"), 3);
    EXPECT_EQ(fCountChar("banana", "an"), 0);
    EXPECT_EQ(fCountString("aaa", "aa"), 2);
    EXPECT_EQ(fCountString("abc", ""), 3);
}

TEST(TextHelpers, CharacterClasses) {
    // OnlyString keeps letters, underscores and brackets, and drops spaces, digits and accented
    // letters.
    EXPECT_EQ(OnlyString(" a_1B "), "a_B");
    EXPECT_EQ(OnlyString("Ação 9[x]"_w), "Ao[x]");
    EXPECT_EQ(OnlyDigits("12.345-6"), "123456");
    // IsDigit skips leading spaces and looks only at the first character after them.
    EXPECT_TRUE(IsDigit(" 7x"));
    EXPECT_FALSE(IsDigit(""));
    EXPECT_FALSE(IsDigit("   "));
    EXPECT_FALSE(IsDigit("x7"));
    for (char c : std::string("09AZaz."))
        EXPECT_TRUE(fCaracterValido(std::uint16_t(c))) << c;
    // Besides the letters, digits and dot above, code 8 is accepted, while every code in the list
    // below is refused.
    EXPECT_TRUE(fCaracterValido(8));
    for (int c : {int(' '), int('-'), int('/'), int(','), 0xE7, 300})
        EXPECT_FALSE(fCaracterValido(std::uint16_t(c))) << c;
    EXPECT_EQ(fAnsiToAscii("ÀÁÂÃÄ Ç ÈÉÊË ÌÍÎÏ Ñ ÒÓÔÕÖ ÙÚÛÜ àáâãä ç èéêë ìíîï ñ òóôõö ùúûü"_w),
              "AAAAA C EEEE IIII N OOOOO UUUU aaaaa c eeee iiii n ooooo uuuu");
    // Only the listed accented vowels, C and N lose their marks. The other Latin-1 letters and
    // signs pass through unchanged.
    const std::string kept = "ÅÆÐØÝÞßåæðøýþÿ×÷"_w;
    EXPECT_EQ(fAnsiToAscii(kept), kept);
}

TEST(TextHelpers, WordWrap) {
    TStringList lines;
    // A line breaks after a space when the next word would pass the width, and the space stays at
    // the end of the first line.
    fStringToLines_Text("um dois tres", 8, lines);
    EXPECT_EQ(lines.ToVector(), (std::vector<std::string>{"um dois ", "tres"}));

    lines.Clear();
    // A word longer than the width is split into pieces one shorter than the width, after an empty
    // first line: 9 + 9 + 2 makes the 20 characters.
    fStringToLines_Text(std::string(20, 'x'), 10, lines);
    EXPECT_EQ(lines.ToVector(),
              (std::vector<std::string>{"", std::string(9, 'x'), std::string(9, 'x'), "xx"}));

    lines.Clear();
    fStringToLines_Text("", 10, lines);
    // Empty text still gives one empty line.
    EXPECT_EQ(lines.ToVector(), std::vector<std::string>{""});

    lines.Clear();
    fStringToLines_Text("linha um\r\nlinha dois", 40, lines);
    // CR LF ends a line and is not kept in either line.
    EXPECT_EQ(lines.ToVector(), (std::vector<std::string>{"linha um", "linha dois"}));

    lines.Clear();
    fStringToLines_Text("a b", 0, lines); // out of contract: must end, one character a line
    EXPECT_EQ(lines.ToVector(), (std::vector<std::string>{"", "a", " ", "b"}));
}

class VariantHelpers : public ::testing::Test {
protected:
    void SetUp() override { TFuncIni::ConfigAmbiente(); }
};

TEST_F(VariantHelpers, EmptinessAndConversions) {
    EXPECT_TRUE(fEmpty(Variant("   ")));
    EXPECT_TRUE(fEmpty(Variant(0)));
    EXPECT_TRUE(fEmpty(Variant::FromDate(0)));
    EXPECT_TRUE(fEmpty(Variant::Null()));
    EXPECT_TRUE(fEmpty(Variant()));
    EXPECT_TRUE(fEmpty(Variant(Currency{0})));
    EXPECT_FALSE(fEmpty(Variant(1)));
    EXPECT_FALSE(fEmpty(Variant(false)));
    EXPECT_FALSE(fEmpty(Variant(u"")));
    EXPECT_FALSE(fEmpty(Variant(std::int64_t(0))));
    EXPECT_FALSE(fEmpty(Variant::FromWord(0)));
    EXPECT_TRUE(fEmpty(Variant::FromByte(0)));

    EXPECT_EQ(fVariantToStr(Variant::Null()), "NULL");
    EXPECT_EQ(fVariantToStr(Variant(2.5)), "2,5");
    EXPECT_EQ(fVarToInt(Variant("12")), 12);
    EXPECT_EQ(fVarToInt(Variant("abc")), 0);
    EXPECT_EQ(fVarToInt(Variant::Null()), 0);
    EXPECT_EQ(fVarToInt(Variant(1e12)), 0);
    EXPECT_EQ(VarToCurrency(Variant("1.234,5")).Value, 0); // not a number under the settings
    EXPECT_EQ(VarToCurrency(Variant("1234,5")).Value, 12345000);
    EXPECT_EQ(VarToCurrency(Variant::Null()).Value, 0);

    EXPECT_TRUE(fIgual(Variant("Genérico"_w), "Gen"));
    EXPECT_FALSE(fIgual(Variant("Gen"), "Genérico"_w));
    EXPECT_FALSE(fIgual(Variant("gen"), "Gen"));
    EXPECT_TRUE(fIgual(Variant::Null(), ""));
    EXPECT_EQ(Caso(true, Variant(1), Variant("b")).ToInt(), 1);
    EXPECT_EQ(Caso(false, Variant(1), Variant("b")).ToString(), "b");
}

TEST_F(VariantHelpers, ArraysKeepElementZeroFree) {
    // Splitting "a;b;" stores its three pieces at 1 to 3 and leaves element 0 empty. The trailing
    // delimiter yields an empty last piece, and the length counts element 0 too.
    Variant a = fStrToVarArray("a;b;", ';');
    EXPECT_EQ(a.LowBound(), 0);
    ASSERT_EQ(a.HighBound(), 3);
    EXPECT_EQ(a[0].ToString(), "");
    EXPECT_EQ(a[1].ToString(), "a");
    EXPECT_EQ(a[2].ToString(), "b");
    EXPECT_EQ(a[3].ToString(), "");
    EXPECT_EQ(a[1].Type(), VarType::WideString);
    EXPECT_EQ(fVarArrayLength(a), 4);
    EXPECT_EQ(fStrToVarArray("só", ';').HighBound(), 1);

    Variant b = Variant::CreateArray(0, 0);
    // Appending puts a single value after the high bound, and puts an array's items one by one
    // after it, whatever that array's low bound.
    fVarArrayAppend(b, Variant(7));
    Variant items = Variant::CreateArray(1, 2); // items that do not start at 0 still land right after
    items[1] = Variant("x");
    items[2] = Variant("y");
    fVarArrayAppend(b, items);
    ASSERT_EQ(b.HighBound(), 3);
    EXPECT_EQ(b[1].ToInt(), 7);
    EXPECT_EQ(b[2].ToString(), "x");
    EXPECT_EQ(b[3].ToString(), "y");

    Variant nested = Variant::CreateArray(0, 2);
    nested[1] = Variant::CreateArray(0, 1);
    nested[1][1] = Variant("fundo");
    nested[2] = Variant("raso");
    // The search goes into nested arrays and returns the index in the outer array that holds the
    // match.
    EXPECT_EQ(fVarArrayFind(nested, Variant("fundo")), 1);
    EXPECT_EQ(fVarArrayFind(nested, Variant("raso")), 2);
    EXPECT_EQ(fVarArrayFind(nested, Variant("nada")), -1);
}

TEST_F(VariantHelpers, RowSearches) {
    auto row = [](const char* key) {
        Variant r = Variant::CreateArray(0, 1);
        r[1] = Variant(key);
        return r;
    };
    Variant rows = Variant::CreateArray(0, 2);
    rows[0] = row("zero");
    rows[1] = row("um");
    rows[2] = row("dois");
    // fVarArrayIndex_contabil compares element 1 of each row from row 1 on, so row 0 is never
    // found, and an array holding only element 0 gives -1.
    EXPECT_EQ(fVarArrayIndex_contabil(rows, Variant("dois")), 2);
    EXPECT_EQ(fVarArrayIndex_contabil(rows, Variant("zero")), -1); // row 0 carries no item
    EXPECT_EQ(fVarArrayIndex_contabil(Variant::CreateArray(0, 0), Variant("x")), -1);
    EXPECT_EQ(fVarArrayIndex(rows, Variant("um"), 2), 1);
    // fVarArrayIndex does search row 0, and a last argument beyond the row's elements finds
    // nothing.
    EXPECT_EQ(fVarArrayIndex(rows, Variant("zero"), 2), 0);
    EXPECT_EQ(fVarArrayIndex(rows, Variant("um"), 3), -1);
    EXPECT_EQ(fVarArrayIndex(Variant::CreateArray(0, 0), Variant(), 1), -1);
    Variant flat = fStrToVarArray("a;b", ';');
    // On a flat array, a last argument of 1 compares the elements directly, while 2 throws because
    // the elements are not rows.
    EXPECT_EQ(fVarArrayIndex(flat, Variant(u"b"), 1), 2);
    EXPECT_THROW(fVarArrayIndex(flat, Variant("b"), 2), EVariantError); // rows must be arrays
}

TEST(TextHelpers, AnyBytesGoThroughEveryHelper) {
    // A schedule-sized text of every byte value; the sanitizer build checks that no helper reads or writes
    // out of bounds, and the results still keep their promises.
    std::string junk;
    // Since 131 is odd, (i * 131 + 7) mod 256 runs through all 256 byte values every 256 steps, so
    // 4096 steps give each value 16 times.
    for (int i = 0; i < 4096; ++i)
        junk += static_cast<char>((i * 131 + 7) % 256);
    TStringList lines;
    lines.SetText(junk);
    for (int occurrence : {-3, -1, 1, 3}) {
        std::string before = StrBefore(junk, "\\", occurrence);
        // Whatever the occurrence, the result must be a prefix of the input.
        EXPECT_EQ(junk.compare(0, before.size(), before), 0);
    }
    // LocString must agree with finding the line through PosString and cutting it with StrAfter.
    EXPECT_EQ(LocString(lines, "\x8A", "\x8A"), StrAfter(lines[PosString(lines, "\x8A")], "\x8A"));
    // The text holds each byte 16 times, so a count of 255 is enough to remove every 0xFF byte.
    EXPECT_EQ(StrChange("\xFF", junk, "", 255).find('\xFF'), std::string::npos);
    EXPECT_EQ(fAnsiToAscii(junk).size(), junk.size());
    EXPECT_EQ(OnlyDigits(junk).find_first_not_of("0123456789"), std::string::npos);
    // Splitting on NUL gives one piece more than the number of NULs, with the pieces placed from
    // index 1.
    EXPECT_EQ(fStrToVarArray(junk, '\0').HighBound(), fCountChar(junk, std::string(1, '\0')) + 1);
    TStringList wrapped;
    fStringToLines_Text(junk, 7, wrapped);
    // Every wrapped line must fit within the width of 7.
    for (int i = 0; i < wrapped.Count(); ++i)
        EXPECT_LE(wrapped[i].size(), 7u) << i;
}
