#pragma once
// Layout helpers for reports drawn on a printer canvas: millimetres to device pixels and back, text placed by
// millimetres, centring, word wrap, justified paragraphs, the page label and the edges of the page.
// Positions are device pixels with 0,0 at the top left of the printable area.

#include "platform/Strings.h"
#include "platform/vcl/Graphics.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Pixels of the shared printer for a distance in millimetres (vertical, horizontal).
std::int32_t fLin(std::int32_t mm);
std::int32_t fCol(std::int32_t mm);
std::int32_t MMToPixelX(plat::TCanvas* canvas, float mm);
std::int32_t MMToPixelY(plat::TCanvas* canvas, float mm);
std::int32_t PixelToMMX(plat::TCanvas* canvas, std::int32_t pixels);
std::int32_t PixelToMMY(plat::TCanvas* canvas, std::int32_t pixels);
// X at which the text, trimmed, is centred between left and right.
std::int32_t fCentraTextoX(plat::TCanvas* canvas, std::int32_t left, std::int32_t right,
                           std::string_view text);
// Draws the text on the shared printer at a column and line given in millimetres.
void fTexto(std::int32_t column, std::int32_t line, std::string_view text);
// The text cut into lines no wider than width; a carriage return and line feed end a line. Never null.
std::unique_ptr<plat::TStringList> fStringToLines(std::string_view text, plat::TCanvas* canvas,
                                                  std::int32_t width);
// Draws (or only measures, when draw is false) a paragraph justified between left and right from top;
// every line but the last ends at right. Gives the total height.
std::int32_t fJustifica(std::string_view text, plat::TCanvas* canvas, std::int32_t left, std::int32_t top,
                        std::int32_t right, bool draw);
// "Folha 0007" at the bottom right, ending 10 mm from the right edge.
void fFolha(std::int32_t page, plat::TCanvas* canvas);
std::int32_t fUltX(plat::TCanvas* canvas);
std::int32_t fUltY(plat::TCanvas* canvas);
void fPPArea();
// Paper size of the shared printer's next job: a paper code, or 256 with width and length in tenths of a
// millimetre.
void fSetPrinterPage(std::int32_t paperSize, std::int32_t paperWidth, std::int32_t paperLength);
