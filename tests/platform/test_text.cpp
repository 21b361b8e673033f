/*
 * Exercises the single-byte text layer: conversion between Windows-1252 bytes and Unicode, the _w
 * literal that turns UTF-8 source text into those bytes, case mapping, trimming, and TStringList's
 * line splitting, name=value lookup and sorted mode.
 */
#include "platform/Cp1252.h"
#include "platform/Strings.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(Cp1252, EveryByteSurvivesTheRoundTripThroughUnicode) {
    std::string all;
    // All 256 values, so even the bytes Windows-1252 leaves unassigned must come back unchanged
    // through both QString and UTF-8.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(FromQString(ToQString(all)), all);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, MapsTheHighControlRangeAndAccents) {
    EXPECT_EQ(ToQString("\x80"), QString(QChar(0x20AC)));
    EXPECT_EQ("Atomático"_w, std::string("Atom\xE1tico"));
    EXPECT_EQ("Genérico"_w.size(), 8u);
    EXPECT_EQ(Utf8ToCp1252("漢"), "?"); // no byte for it
    EXPECT_EQ(Utf8ToCp1252("😀"), "?");  // a surrogate pair is one character, one '?'
}

TEST(Cp1252, UpperAndLowerCaseFollowLatinRules) {
    EXPECT_EQ(AnsiUpperCase("maria joão ção"_w), "MARIA JOÃO ÇÃO"_w);
    EXPECT_EQ(AnsiLowerCase("ÁÉÍ×Ö"_w), "áéí×ö"_w);
    // ß has no one-byte capital here and ÷ is not a letter, so only 0xFF moves, to 0x9F.
    EXPECT_EQ(AnsiUpperCase("ß÷ÿ"_w), std::string("\xDF\xF7\x9F")); // ÿ becomes Ÿ, the rest stays
    EXPECT_EQ(UpperCase("ação"_w), "AçãO"_w);                       // the plain version touches ASCII only
}

TEST(Trim, RemovesControlCharactersAndBlanksOnly) {
    // Control bytes such as 0x01 and 0x1F are removed like blanks, while the space between a and b
    // stays.
    EXPECT_EQ(Trim(std::string("\t\r\n a b \x01\x1F ")), "a b");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(TrimLeft("  x "), "x ");
    EXPECT_EQ(TrimRight("  x "), "  x");
    EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0"); // a no-break space is not trimmed
}

TEST(StringList, LoadsAnyLineEndAndSavesCrLf) {
    TStringList list;
    // CRLF, LF and a lone CR each end a line, and the final CRLF adds no empty fifth line.
    list.SetText("um\r\ndois\ntrês\rquatro\r\n"_w);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[2], "três"_w);
    EXPECT_EQ(list.Text(), "um\r\ndois\r\ntrês\r\nquatro\r\n"_w);
    list.SetText("a\r\n\r\nb");
    EXPECT_EQ(list.Count(), 3); // the empty middle line is kept, no line after the last
    EXPECT_THROW(list[3], EListError);
}

TEST(StringList, FindsWholeLinesAndNamesIgnoringCase) {
    TStringList list{"Diario.VKS=08:00", "SEMANAL.vks=10:00", "outro"};
    EXPECT_EQ(list.IndexOf("diario.vks=08:00"), 0);
    EXPECT_EQ(list.IndexOf("diario"), -1); // whole lines only
    EXPECT_EQ(list.IndexOfName("semanal.VKS"), 1);
    EXPECT_EQ(list.Values("Semanal.vks"), "10:00");
    EXPECT_EQ(list.Values("outro"), "");
    list.SetValue("Novo.VKS", "1");
    EXPECT_EQ(list[3], "Novo.VKS=1");
    // An empty value removes the line, found by name ignoring case, so the count goes from 4 back
    // to 3.
    list.SetValue("NOVO.vks", "");
    EXPECT_EQ(list.Count(), 3);
}

TEST(StringList, SortedListUsesDictionaryOrderAndIgnoresDuplicates) {
    TStringList list;
    list.SetSorted(true);
    for (const char* s : {"b.VKS", "Água", "A.VKS", "c.txt", "a.vks", "ábaco", "Zebra", "zebra"})
        list.Add(Utf8ToCp1252(s));
    // Accent and case weigh less than the letter, so ábaco and Água sort among the a words; a.vks
    // and zebra are skipped as case-insensitive duplicates, and the first spelling is kept.
    std::vector<std::string> expected = {"A.VKS", "ábaco"_w, "Água"_w, "b.VKS", "c.txt", "Zebra"};
    EXPECT_EQ(list.ToVector(), expected);
    int index = -1;
    EXPECT_TRUE(list.Find("AGUA", index) == false); // accents still count
    EXPECT_TRUE(list.Find("água"_w, index));
    EXPECT_EQ(index, 2);
    EXPECT_THROW(list.Insert(0, "x"), EListError);

    list.Duplicates = TDuplicates::dupError;
    EXPECT_THROW(list.Add("zebra"), EListError);
}
