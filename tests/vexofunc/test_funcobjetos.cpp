/*
 * Tests the text converters for booleans, set types and enumerations, mostly as round trips and
 * edge cases. Parsing matches names exactly and with regard to case. Unknown text falls back to a
 * default value, and out-of-range enum values turn into a default name or an empty string.
 */
#include "FuncObjetos/FuncObjetos.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(Converters, BooleansAreExact) {
    EXPECT_EQ(fBooleanToStr(true), "True");
    EXPECT_EQ(fBooleanToStr(false), "False");
    EXPECT_TRUE(fStrToBoolean("True"));
    // Only the exact text "True" parses as true; case, surrounding spaces and "1" all give false.
    for (const char* t : {"False", "", "true", "TRUE", " True", "True ", "1"})
        EXPECT_FALSE(fStrToBoolean(t)) << t;
    for (bool b : {true, false})
        EXPECT_EQ(fStrToBoolean(fBooleanToStr(b)), b);
    // The short form uses "T" and "F", and only an upper-case "T" reads back as true.
    EXPECT_EQ(fBooleanToTF(true), "T");
    EXPECT_EQ(fBooleanToTF(false), "F");
    EXPECT_TRUE(fTFToBoolean("T"));
    EXPECT_FALSE(fTFToBoolean("t"));
    EXPECT_FALSE(fTFToBoolean("True"));
}

TEST(Converters, Sets) {
    TFontStyles all = TFontStyles(SetOf({fsBold, fsItalic, fsUnderline, fsStrikeOut}));
    // The names are joined with no separator, and fsStrikeOut is written as "fsStrikeout".
    EXPECT_EQ(fFontStylesToStr(all), "fsBoldfsItalicfsUnderlinefsStrikeout");
    EXPECT_EQ(fFontStylesToStr(TFontStyles(SetOf({fsBold, fsUnderline}))), "fsBoldfsUnderline");
    // Brackets, commas and order do not matter when parsing.
    EXPECT_EQ(fStrTofontStyles("[fsItalic, fsBold]"), SetOf({fsBold, fsItalic}));
    // Lower case fails to match, so the set is empty.
    EXPECT_EQ(fStrTofontStyles("fsbold"), 0);

    // Grid options are joined with commas in bit order.
    EXPECT_EQ(fDBGridOptionsToStr(0), "");
    EXPECT_EQ(fDBGridOptionsToStr(TDBGridOptions(SetOf({dgEditing}))), "dgEditing");
    EXPECT_EQ(fDBGridOptionsToStr(TDBGridOptions(SetOf({dgTitles, dgTabs}))), "dgTitles,dgTabs");
    // Each of these bit patterns must survive being written out and read back.
    for (unsigned bits : {0u, 0x1FFFu, 0x0AAAu, 0x1555u})
        EXPECT_EQ(fStrToDBGridOptions(fDBGridOptionsToStr(TDBGridOptions(bits))), bits);

    EXPECT_EQ(fVisibleButtonsToStr(TButtonSet(SetOf({nbFirst, nbNext}))), "nbFirst,nbNext");
    EXPECT_EQ(fStrToVisibleButtons(fVisibleButtonsToStr(0x3FF)), 0x3FF);
    // Names are found among other text and separators, and a repeated name sets its bit once.
    EXPECT_EQ(fStrToVisibleButtons("xx nbRefresh;nbRefresh nbPost"), SetOf({nbPost, nbRefresh}));
}

TEST(Converters, Enumerations) {
    EXPECT_EQ(fAlignmentToStr(taCenter), "taCenter");
    // A value past the enum reads as the first name.
    EXPECT_EQ(fAlignmentToStr(TAlignment(9)), "taLeftJustify");
    EXPECT_EQ(fStrToAlignment("taRightJustify"), taRightJustify);
    // Case matters, so the parse falls back to taLeftJustify.
    EXPECT_EQ(fStrToAlignment("tacenter"), taLeftJustify);

    EXPECT_EQ(fPenStyleToStr(psInsideFrame), "psInsideFrame");
    EXPECT_EQ(fPenStyleToStr(TPenStyle(7)), "");
    EXPECT_EQ(fStrToPenStyle("psDashDotDot"), psDashDotDot);
    // A partial name does not match and gives psSolid.
    EXPECT_EQ(fStrToPenStyle("psdash"), psSolid);

    EXPECT_EQ(fBorderStyleToStr(bsNone), "bsNone");
    EXPECT_EQ(fBorderStyleToStr(bsSingle), "bsSingle");
    // Only bsNone and bsSingle have names; 2 through 5 come out empty, and parsing any other name
    // gives bsNone.
    for (int s = 2; s < 6; ++s)
        EXPECT_EQ(fBorderStyleToStr(TFormBorderStyle(s)), "") << s;
    EXPECT_EQ(fStrToBorderStyle("bsSingle"), bsSingle);
    EXPECT_EQ(fStrToBorderStyle("bsSizeable"), bsNone);

    EXPECT_EQ(fAlignToStr(alClient), "alClient");
    EXPECT_EQ(fAlignToStr(TAlign(6)), "");
    EXPECT_EQ(fStrToAlign("alRight"), alRight);
    // alCustom is not among the names read, so the parse gives alNone.
    EXPECT_EQ(fStrToAlign("alCustom"), alNone);

    EXPECT_EQ(fEditCharCaseToStr(ecLowerCase), "ecLowerCase");
    // Out of range, the name reads as ecNormal.
    EXPECT_EQ(fEditCharCaseToStr(TEditCharCase(5)), "ecNormal");
    EXPECT_EQ(fStrToEditCharCase("ecUpperCase"), ecUpperCase);

    EXPECT_EQ(fTWindowStateToStr(wsMaximized), "wsMaximized");
    // Out of range, the name reads as wsNormal.
    EXPECT_EQ(fTWindowStateToStr(TWindowState(3)), "wsNormal");
    EXPECT_EQ(fStrToTWindowState("wsMinimized"), wsMinimized);

    EXPECT_EQ(fViewStyleToStr(vsReport), "vsReport");
    EXPECT_EQ(fViewStyleToStr(TViewStyle(4)), "");
    EXPECT_EQ(fStrToViewStyle("vsList"), vsList);
    // A name without its "vs" prefix does not match and gives vsIcon.
    EXPECT_EQ(fStrToViewStyle("report"), vsIcon);
}
