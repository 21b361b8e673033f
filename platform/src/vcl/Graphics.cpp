/*
 * Models a font sized by pixel height, and a canvas that either paints through an attached
 * QPainter or records drawing operations for later. Each drawing call captures the current pen,
 * brush and font by value in a DrawOp closure and hands it to Draw. Draw calls Changing, makes
 * sure a device exists, then either appends the op to the recorder or runs it on the painter. Text
 * is measured with QFontMetrics against the canvas's device, so measurements follow that device's
 * resolution.
 */
#include "platform/vcl/Graphics.h"

#include "platform/Cp1252.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace plat {

namespace {

// a × b / c rounded half away from zero, the rounding that converts between points and pixels.
int MulDiv(int a, int b, int c) {
    // A zero divisor returns -1 instead of dividing.
    if (c == 0) return -1;
    const long long p = static_cast<long long>(a) * b;
    // Rounds the magnitudes half up and then restores the sign. For MulDiv(-13, 72, 96), 936 · 2 +
    // 96 = 1968, and 1968 / 192 = 10, which is negated to -10.
    const long long q = (std::llabs(p) * 2 + std::llabs(c)) / (2 * std::llabs(static_cast<long long>(c)));
    return static_cast<int>((p < 0) != (c < 0) ? -q : q);
}

} // namespace

int TFont::Size() const {
    // height_ is kept negative, so negating the result gives a positive size. For example, height_
    // -16 at 96 ppi gives -MulDiv(-16, 72, 96) = 12 points.
    return -MulDiv(height_, 72, PixelsPerInch);
}

void TFont::SetSize(int points) {
    // For example, 12 points at 96 ppi stores height_ = -16.
    height_ = -MulDiv(points, PixelsPerInch, 72);
}

QFont TFont::ToQFont() const {
    QFont f(ToQString(Name));
    // Qt gets the magnitude of height_, clamped to at least one pixel.
    f.setPixelSize(std::max(1, std::abs(height_)));
    f.setBold(Bold);
    f.setItalic(Italic);
    f.setUnderline(Underline);
    f.setStrikeOut(StrikeOut);
    // Paper has no pixel grid: glyphs keep their designed widths, so what is measured is what is drawn.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QPaintDevice* TCanvas::Handle() {
    // The device is created on first demand, and every measuring and drawing path goes through
    // here before it is used.
    if (!device_) CreateHandle();
    return device_;
}

void TCanvas::SetHandle(QPaintDevice* device, QPainter* painter) {
    device_ = device;
    painter_ = painter;
}

int TCanvas::TextWidth(std::string_view text) {
    return TextExtent(text).width();
}

int TCanvas::TextHeight(std::string_view text) {
    return TextExtent(text).height();
}

QSize TCanvas::TextExtent(std::string_view text) {
    // Both the advance and the line height come from the same metrics, so the height does not
    // depend on the text.
    QFontMetrics m(Font.ToQFont(), Handle());
    return {m.horizontalAdvance(ToQString(text)), m.height()};
}

int TCanvas::AverageCharWidth() {
    return QFontMetrics(Font.ToQFont(), Handle()).averageCharWidth();
}

int TCanvas::PixelsPerInchX() {
    QPaintDevice* d = Handle();
    return d ? d->logicalDpiX() : 0;
}

int TCanvas::PixelsPerInchY() {
    QPaintDevice* d = Handle();
    return d ? d->logicalDpiY() : 0;
}

QRect TCanvas::ClipRect() {
    QPaintDevice* d = Handle();
    return d ? QRect(0, 0, d->width(), d->height()) : QRect();
}

QPen TCanvas::CurrentPen() const {
    QPen pen(Pen.Color, Pen.Width, Pen.Style);
    // An invalid or fully transparent pen colour switches the outline off entirely.
    if (!Pen.Color.isValid() || Pen.Color.alpha() == 0) pen.setStyle(Qt::NoPen);
    return pen;
}

void TCanvas::Draw(DrawOp op) {
    // Changing is called before the op is recorded or drawn, whichever path follows.
    Changing();
    Handle();
    if (recorder_) {
        recorder_->push_back(std::move(op));
        return;
    }
    // Without a recorder, a painter must already be attached through SetHandle, or this throws.
    if (!painter_) throw std::logic_error("canvas drawn on without a painter");
    op(*painter_);
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
    Changing();
    const QFont font = Font.ToQFont();
    const QFontMetrics m(font, Handle());
    const int baseline = y + m.ascent();
    const QColor color = Font.Color;
    // Word by word when justifying, each blank widened by its share of the extra pixels.
    std::vector<std::pair<int, QString>> pieces;
    int cx = x;
    // When no justification is set, the whole text is one piece at x.
    if (justifyBlanks_ <= 0 || justifyExtra_ == 0) {
        pieces.emplace_back(x, ToQString(text));
        cx += m.horizontalAdvance(pieces.back().second);
    } else {
        // The extra pixels are shared evenly, and the remainder goes one pixel at a time to the
        // first blanks. For example, 7 extra pixels over 3 blanks gives a share of 2 and a
        // remainder of 1, so the gaps grow by 3, 2 and 2. With -7, they shrink by 3, 2 and 2.
        const int share = justifyExtra_ / justifyBlanks_;
        int remainder = justifyExtra_ % justifyBlanks_;
        std::size_t start = 0;
        while (true) {
            const std::size_t blank = text.find(' ', start);
            const std::size_t length =
                blank == std::string_view::npos ? std::string_view::npos : blank - start + 1;
            pieces.emplace_back(cx, ToQString(text.substr(start, length)));
            cx += m.horizontalAdvance(pieces.back().second);
            if (blank == std::string_view::npos) break;
            cx += share;
            if (remainder != 0) {
                cx += remainder > 0 ? 1 : -1;
                remainder += remainder > 0 ? -1 : 1;
            }
            start = blank + 1;
        }
    }
    // The pieces, font, colour and baseline are captured by value, so a recorded op replays
    // exactly this text later.
    Draw([font, color, baseline, pieces](QPainter& p) {
        p.setFont(font);
        p.setPen(color);
        for (const auto& [px, piece] : pieces)
            p.drawText(px, baseline, piece);
    });
    // The pen position ends after the last piece at the original top y, not at the baseline.
    penPos_ = {cx, y};
}

void TCanvas::FillRect(const QRect& rect) {
    const QBrush brush(Brush.Color, Brush.Style);
    Draw([rect, brush](QPainter& p) { p.fillRect(rect, brush); });
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    const QPen pen = CurrentPen();
    const QBrush brush(Brush.Color, Brush.Style);
    // The outline runs inside the rectangle's right and bottom edges, as the fill does.
    const QRect rect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    Draw([pen, brush, rect](QPainter& p) {
        p.setPen(pen);
        p.setBrush(brush);
        p.drawRect(rect);
    });
}

void TCanvas::MoveTo(int x, int y) {
    // Only moves the pen position and draws nothing.
    penPos_ = {x, y};
}

void TCanvas::LineTo(int x, int y) {
    const QPen pen = CurrentPen();
    const QPoint from = penPos_, to(x, y);
    Draw([pen, from, to](QPainter& p) {
        p.setPen(pen);
        p.drawLine(from, to);
    });
    // Advancing the pen to the end point lets consecutive LineTo calls draw a connected polyline.
    penPos_ = to;
}

void TCanvas::SetTextJustification(int extraPixels, int blankCount) {
    // A blank count of zero or less turns justification off by zeroing both values.
    justifyExtra_ = blankCount > 0 ? extraPixels : 0;
    justifyBlanks_ = blankCount > 0 ? blankCount : 0;
}

} // namespace plat
