/*
 * Each To-text function here is read back by its From-text partner. Grid options and navigator
 * buttons are joined with commas, while font styles run together.
 */
#pragma once
// Unit FuncObjetos: property values of the visual controls as short texts and back, so that they can be
// stored in text files. Comparisons are exact and case-sensitive.

#include "platform/ControlTypes.h"

#include <string>
#include <string_view>

// "True"/"False" is the long form and "T"/"F" the short; the decoders take only those exact texts
// as true.
std::string fBooleanToStr(bool value);
bool fStrToBoolean(std::string_view text);
std::string fBooleanToTF(bool value);
bool fTFToBoolean(std::string_view text);

std::string fFontStylesToStr(plat::TFontStyles styles);
plat::TFontStyles fStrTofontStyles(std::string_view text);
std::string fAlignmentToStr(plat::TAlignment value);
plat::TAlignment fStrToAlignment(std::string_view text);
std::string fPenStyleToStr(plat::TPenStyle value);
plat::TPenStyle fStrToPenStyle(std::string_view text);
std::string fBorderStyleToStr(plat::TFormBorderStyle value);
plat::TFormBorderStyle fStrToBorderStyle(std::string_view text);
// The names follow the table order, not the order the caller set them in, e.g. "nbFirst,nbNext".
std::string fDBGridOptionsToStr(plat::TDBGridOptions options);
plat::TDBGridOptions fStrToDBGridOptions(std::string_view text);
std::string fAlignToStr(plat::TAlign value);
plat::TAlign fStrToAlign(std::string_view text);
std::string fEditCharCaseToStr(plat::TEditCharCase value);
plat::TEditCharCase fStrToEditCharCase(std::string_view text);
std::string fTWindowStateToStr(plat::TWindowState value);
plat::TWindowState fStrToTWindowState(std::string_view text);
std::string fVisibleButtonsToStr(plat::TButtonSet buttons);
plat::TButtonSet fStrToVisibleButtons(std::string_view text);
std::string fViewStyleToStr(plat::TViewStyle value);
plat::TViewStyle fStrToViewStyle(std::string_view text);
