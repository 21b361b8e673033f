/*
 * Converts control property values to names and back through fixed name tables indexed by ordinal.
 * An enum value maps to the one name at its ordinal; a set maps each bit i to table entry i.
 * Decoding falls back to a default for unknown text, so a round trip holds only for values that
 * the tables cover. Booleans use the literal texts "True"/"False" and "T"/"F", and any other text
 * reads as false.
 */
#include "FuncObjetos/FuncObjetos.h"

#include <array>
#include <span>

using namespace plat;

namespace {

// Entry i stands for ordinal i or bit i of the platform type, so the order of each table fixes
// what stored texts mean; reordering or inserting a name changes how texts already saved are read.
constexpr std::array<const char*, 4> kFontStyles = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeout"};
constexpr std::array<const char*, 13> kGridOptions = {
    "dgEditing",       "dgAlwaysShowEditor", "dgTitles",     "dgIndicator", "dgColumnResize",
    "dgColLines",      "dgRowLines",         "dgTabs",       "dgRowSelect", "dgAlwaysShowSelection",
    "dgConfirmDelete", "dgCancelOnExit",     "dgMultiSelect"};
constexpr std::array<const char*, 10> kNavButtons = {"nbFirst",  "nbPrior",  "nbNext", "nbLast",
                                                     "nbInsert", "nbDelete", "nbEdit", "nbPost",
                                                     "nbCancel", "nbRefresh"};
constexpr std::array<const char*, 3> kAlignments = {"taLeftJustify", "taRightJustify", "taCenter"};
constexpr std::array<const char*, 7> kPenStyles = {"psSolid",      "psDash",  "psDot",        "psDashDot",
                                                   "psDashDotDot", "psClear", "psInsideFrame"};
constexpr std::array<const char*, 6> kAligns = {"alNone", "alTop",   "alBottom",
                                                "alLeft", "alRight", "alClient"};
constexpr std::array<const char*, 3> kCharCases = {"ecNormal", "ecUpperCase", "ecLowerCase"};
constexpr std::array<const char*, 3> kWindowStates = {"wsNormal", "wsMinimized", "wsMaximized"};
constexpr std::array<const char*, 4> kViewStyles = {"vsIcon", "vsSmallIcon", "vsList", "vsReport"};

// Name of an ordinal, or the fallback text when it has none.
std::string NameOf(std::span<const char* const> names, unsigned ordinal, const char* fallback) {
    // An ordinal past the table, e.g. 7 for the three alignment names, gives the fallback instead
    // of reading out of range.
    return ordinal < names.size() ? names[ordinal] : fallback;
}

// Ordinal of a name, compared whole and exactly; the fallback when none matches.
unsigned OrdinalOf(std::span<const char* const> names, std::string_view text, unsigned fallback) {
    for (unsigned i = 0; i < names.size(); ++i)
        if (text == names[i]) return i;
    return fallback;
}

// With commas each name gets a leading comma and the first one is cut off at the end, so bits
// 0b101 over the grid table give "dgEditing,dgTitles". Without commas the names run together: bold
// and italic give "fsBoldfsItalic". An empty set gives an empty text either way.
std::string SetToText(std::span<const char* const> names, unsigned bits, bool commas) {
    std::string text;
    for (unsigned i = 0; i < names.size(); ++i) {
        if (!(bits & (1u << i))) continue;
        if (commas) text += ',';
        text += names[i];
    }
    return commas && !text.empty() ? text.substr(1) : text;
}

// Each name is searched anywhere in the text, so separators and order do not matter:
// "fsBoldfsItalic" and "fsItalic,fsBold" both read back as bold and italic, and unknown words are
// ignored.
unsigned TextToSet(std::span<const char* const> names, std::string_view text) {
    unsigned bits = 0;
    for (unsigned i = 0; i < names.size(); ++i)
        if (text.find(names[i]) != std::string_view::npos) bits |= 1u << i;
    return bits;
}

} // namespace

std::string fBooleanToStr(bool value) {
    return value ? "True" : "False";
}
bool fStrToBoolean(std::string_view text) {
    // Only the exact text "True" is true; "true", "TRUE" or "1" read as false.
    return text == "True";
}
std::string fBooleanToTF(bool value) {
    return value ? "T" : "F";
}
bool fTFToBoolean(std::string_view text) {
    return text == "T";
}

std::string fFontStylesToStr(TFontStyles styles) {
    return SetToText(kFontStyles, styles, false);
}
TFontStyles fStrTofontStyles(std::string_view text) {
    return TFontStyles(TextToSet(kFontStyles, text));
}

std::string fDBGridOptionsToStr(TDBGridOptions options) {
    return SetToText(kGridOptions, options, true);
}
TDBGridOptions fStrToDBGridOptions(std::string_view text) {
    return TDBGridOptions(TextToSet(kGridOptions, text));
}

std::string fVisibleButtonsToStr(TButtonSet buttons) {
    return SetToText(kNavButtons, buttons, true);
}
TButtonSet fStrToVisibleButtons(std::string_view text) {
    return TButtonSet(TextToSet(kNavButtons, text));
}

std::string fAlignmentToStr(TAlignment value) {
    // The fallback is the first name, so an out-of-table value decodes back to taLeftJustify.
    return NameOf(kAlignments, value, "taLeftJustify");
}
TAlignment fStrToAlignment(std::string_view text) {
    return TAlignment(OrdinalOf(kAlignments, text, taLeftJustify));
}

std::string fPenStyleToStr(TPenStyle value) {
    // An unnamed pen style gives an empty text, which fStrToPenStyle reads back as psSolid.
    return NameOf(kPenStyles, value, "");
}
TPenStyle fStrToPenStyle(std::string_view text) {
    return TPenStyle(OrdinalOf(kPenStyles, text, psSolid));
}

std::string fBorderStyleToStr(TFormBorderStyle value) {
    // Only bsNone and bsSingle have names here; any other style gives an empty text, and every
    // text but "bsSingle" decodes to bsNone.
    return value == bsNone ? "bsNone" : value == bsSingle ? "bsSingle" : "";
}
TFormBorderStyle fStrToBorderStyle(std::string_view text) {
    return text == "bsSingle" ? bsSingle : bsNone;
}

std::string fAlignToStr(TAlign value) {
    return NameOf(kAligns, value, "");
}
TAlign fStrToAlign(std::string_view text) {
    return TAlign(OrdinalOf(kAligns, text, alNone));
}

std::string fEditCharCaseToStr(TEditCharCase value) {
    return NameOf(kCharCases, value, "ecNormal");
}
TEditCharCase fStrToEditCharCase(std::string_view text) {
    return TEditCharCase(OrdinalOf(kCharCases, text, ecNormal));
}

std::string fTWindowStateToStr(TWindowState value) {
    return NameOf(kWindowStates, value, "wsNormal");
}
TWindowState fStrToTWindowState(std::string_view text) {
    return TWindowState(OrdinalOf(kWindowStates, text, wsNormal));
}

std::string fViewStyleToStr(TViewStyle value) {
    // As with pen styles and aligns, an unnamed value gives an empty text, which decodes back to
    // the first ordinal.
    return NameOf(kViewStyles, value, "");
}
TViewStyle fStrToViewStyle(std::string_view text) {
    return TViewStyle(OrdinalOf(kViewStyles, text, vsIcon));
}
