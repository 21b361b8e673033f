/*
 * Printing helpers. They convert millimetres to pixels and back, using either the shared printer's
 * resolution or a canvas's, with round-half-even. They place text on that printer's canvas and
 * wrap text greedily by measured width. fStringToLines keeps CR LF breaks, while fJustifica
 * ignores them and stretches every line but the last to the full width. fSetPrinterPage rewrites
 * the paper fields of the printer's device mode.
 */
#include "FuncImpressao/FuncImpressao.h"

#include "Functions/Functions.h"
#include "platform/SysUtils.h"
#include "platform/Variant.h"
#include "PPrinters/PPrinters.h"

#include <QPaintDevice>

#include <cfenv>
#include <cmath>
#include <vector>

namespace {

constexpr double kMMPerInch = 25.4;

// Nearest whole number, halves to the even neighbour.
std::int32_t Nearest(double value) {
    // The rounding mode is saved and restored, so the caller's floating-point environment is
    // unchanged. For example, 2.5 gives 2 and 3.5 gives 4.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    std::fesetround(previous);
    return static_cast<std::int32_t>(r);
}

// Greedy word wrap; words keep their trailing blank. Honours carriage return and line feed pairs when asked.
std::vector<std::string> SplitLines(std::string_view text, plat::TCanvas* canvas, std::int32_t width,
                                    bool lineBreaks) {
    std::vector<std::string> lines;
    std::string rest(text);
    std::string line;
    while (!rest.empty()) {
        const std::size_t blank = rest.find(' ');
        std::string word = blank == std::string::npos ? rest : rest.substr(0, blank + 1);
        // A word wider than the whole width ends the current line, even an empty one. Leading
        // characters are then taken while they plus an "X" stay narrower; i starts at 1, so at
        // least one character is always taken.
        if (canvas->TextWidth(word) > width) {
            lines.push_back(line);
            line.clear();
            std::size_t i = 1;
            while (i < rest.size() && canvas->TextWidth(rest.substr(0, i) + "X") < width)
                ++i;
            word = rest.substr(0, i);
        }
        // An empty line takes the word even when it is wider, or a width narrower than one character would
        // try the same character for ever: each character then has a line of its own.
        if (!line.empty() && canvas->TextWidth(line + word) > width) {
            lines.push_back(line);
            line.clear();
            continue;
        }
        // A CR LF pair is looked for only inside the current word. The line takes the text through
        // the pair, is cut at its first pair and pushed, and a line holding only the pair becomes
        // empty.
        const std::size_t pair = lineBreaks ? word.find("\r\n") : std::string::npos;
        if (pair == std::string::npos) {
            line += word;
            rest.erase(0, word.size());
            // A plain word that empties the text pushes the last line here; the CR LF branch
            // pushes its own.
            if (rest.empty()) lines.push_back(line);
        } else {
            line += rest.substr(0, pair + 2);
            rest.erase(0, pair + 2);
            line = line == "\r\n" ? std::string() : line.substr(0, line.find("\r\n"));
            lines.push_back(line);
            line.clear();
        }
    }
    return lines;
}

} // namespace

std::int32_t fLin(std::int32_t mm) {
    // Printer dots per inch over 25.4, times mm. At 600 dpi, 10 mm is 236.2, which gives 236.
    return Nearest(VexoPrinter()->GetHandle()->logicalDpiY() / kMMPerInch * mm);
}

std::int32_t fCol(std::int32_t mm) {
    return Nearest(VexoPrinter()->GetHandle()->logicalDpiX() / kMMPerInch * mm);
}

std::int32_t MMToPixelX(plat::TCanvas* canvas, float mm) {
    const double factor = canvas->PixelsPerInchX() / kMMPerInch;
    return Nearest(factor * mm);
}

std::int32_t MMToPixelY(plat::TCanvas* canvas, float mm) {
    const double factor = canvas->PixelsPerInchY() / kMMPerInch;
    return Nearest(factor * mm);
}

std::int32_t PixelToMMX(plat::TCanvas* canvas, std::int32_t pixels) {
    return Nearest(pixels / (canvas->PixelsPerInchX() / kMMPerInch));
}

std::int32_t PixelToMMY(plat::TCanvas* canvas, std::int32_t pixels) {
    return Nearest(pixels / (canvas->PixelsPerInchY() / kMMPerInch));
}

std::int32_t fCentraTextoX(plat::TCanvas* canvas, std::int32_t left, std::int32_t right,
                           std::string_view text) {
    const std::string trimmed = plat::Trim(text);
    // Span and width are 16-bit: the result holds for pages below 65536 pixels with left not above right.
    const int span = static_cast<std::uint16_t>(right - left);
    const int width = static_cast<std::uint16_t>(canvas->TextWidth(trimmed));
    // With left 100, right 500 and text 200 wide: 100 + (400 − 200) / 2 = 200.
    return left + (span - width) / 2;
}

void fTexto(std::int32_t column, std::int32_t line, std::string_view text) {
    const std::int32_t x = fCol(column);
    const std::int32_t y = fLin(line);
    VexoPrinter()->GetCanvas()->TextOut(x, y, text);
}

std::unique_ptr<plat::TStringList> fStringToLines(std::string_view text, plat::TCanvas* canvas,
                                                  std::int32_t width) {
    auto result = std::make_unique<plat::TStringList>();
    for (std::string& line : SplitLines(text, canvas, width, true))
        result->Add(std::move(line));
    return result;
}

std::int32_t fJustifica(std::string_view text, plat::TCanvas* canvas, std::int32_t left, std::int32_t top,
                        std::int32_t right, bool draw) {
    if (text.empty()) return 0;
    const std::int32_t width = right - left;
    const std::vector<std::string> lines = SplitLines(text, canvas, width, false);
    // The height of the whole text is the line pitch, while the returned total sums the height of
    // each line.
    const std::int32_t step = canvas->TextHeight(text);
    std::int32_t total = 0;
    const int last = static_cast<int>(lines.size()) - 1;
    for (int k = 0; k < last; ++k) {
        const std::string line = plat::Trim(lines[k]);
        total += canvas->TextHeight(line);
        const std::int32_t blanks = fCountChar(line, " ");
        // SetTextJustification spreads the spare width over the line's blanks. It is reset after
        // each line, and on an exception, so later text is not stretched. The last line is drawn
        // without it.
        if (blanks > 0)
            canvas->SetTextJustification(width - canvas->TextWidth(line), blanks);
        else
            canvas->SetTextJustification(0, 0);
        try {
            if (draw) canvas->TextOut(left, top + k * step, line);
        } catch (...) {
            canvas->SetTextJustification(0, 0);
            throw;
        }
        canvas->SetTextJustification(0, 0);
    }
    canvas->SetTextJustification(0, 0);
    total += canvas->TextHeight(lines[last]);
    if (draw) canvas->TextOut(left, top + last * step, lines[last]);
    return total;
}

void fFolha(std::int32_t page, plat::TCanvas* canvas) {
    const std::string label = "Folha " + fStrZero(plat::Variant(page), 4);
    const QRect clip = canvas->ClipRect();
    // The label ends 10 mm of printer columns from the clip's right edge and sits one text line
    // above its bottom.
    const std::int32_t x = clip.x() + clip.width() - fCol(10) - canvas->TextWidth(label);
    const std::int32_t y = clip.y() + clip.height() - canvas->TextHeight("X");
    canvas->TextOut(x, y, label);
}

std::int32_t fUltX(plat::TCanvas* canvas) {
    const QRect clip = canvas->ClipRect();
    return clip.x() + clip.width();
}

std::int32_t fUltY(plat::TCanvas* canvas) {
    const QRect clip = canvas->ClipRect();
    return clip.y() + clip.height();
}

void fPPArea() {}

void fSetPrinterPage(std::int32_t paperSize, std::int32_t paperWidth, std::int32_t paperLength) {
    TVexoPrinter* printer = VexoPrinter();
    std::string device, driver, port;
    TDeviceModeHandle mode;
    printer->GetPrinter(device, driver, port, mode);
    // Without a device mode the printer is left unchanged.
    if (!mode) return;
    // Only DMPAPER_USER also marks width and length as set, though they are written into the
    // device mode in every case, narrowed to 16 bits.
    mode->dmFields =
        paperSize == DMPAPER_USER ? (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH) : DM_PAPERSIZE;
    mode->dmPaperLength = static_cast<std::int16_t>(paperLength);
    mode->dmPaperWidth = static_cast<std::int16_t>(paperWidth);
    mode->dmPaperSize = static_cast<std::int16_t>(paperSize);
    printer->SetPrinter(device, driver, port, mode);
}
