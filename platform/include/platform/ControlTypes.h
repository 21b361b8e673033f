#pragma once
// Property types of the visual controls whose values the library turns into text and back. The ordinals and
// set bits are fixed: stored texts and callers depend on them.

#include <cstdint>
#include <initializer_list>

namespace plat {

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TFormBorderStyle : std::uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TEditCharCase : std::uint8_t { ecNormal, ecUpperCase, ecLowerCase };
enum TWindowState : std::uint8_t { wsNormal, wsMinimized, wsMaximized };
enum TViewStyle : std::uint8_t { vsIcon, vsSmallIcon, vsList, vsReport };

// Sets: bit k stands for the member of ordinal k.
enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = std::uint8_t;

enum TDBGridOption : std::uint8_t {
    dgEditing,
    dgAlwaysShowEditor,
    dgTitles,
    dgIndicator,
    dgColumnResize,
    dgColLines,
    dgRowLines,
    dgTabs,
    dgRowSelect,
    dgAlwaysShowSelection,
    dgConfirmDelete,
    dgCancelOnExit,
    dgMultiSelect
};
using TDBGridOptions = std::uint16_t;

enum TNavigateBtn : std::uint8_t {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh
};
using TButtonSet = std::uint16_t;

constexpr std::uint32_t SetOf(std::initializer_list<int> members) {
    std::uint32_t bits = 0;
    for (int m : members)
        bits |= 1u << m;
    return bits;
}

} // namespace plat
