#pragma once
// A drawing surface in device pixels with a font, a pen and a brush, as reports draw on paper: it measures
// text on a paint device (no painting needed) and draws through a painter once one is attached. A derived
// canvas decides where its device and painter come from and what must hold before drawing.

#include <QColor>
#include <QFont>
#include <QPen>
#include <QRect>
#include <QSize>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QPaintDevice;
class QPainter;

namespace plat {

// A font whose size is kept in points and whose pixel height follows the resolution it is used at: the
// height in pixels is Size × PixelsPerInch / 72, so a canvas of another resolution sets PixelsPerInch first
// and the size again.
class TFont {
public:
    std::string Name = "Arial";
    int PixelsPerInch = 96;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    QColor Color = Qt::black;

    int Size() const;
    void SetSize(int points);
    // Negative: the character height in pixels, without the line's internal leading.
    int Height() const { return height_; }
    void SetHeight(int pixels) { height_ = pixels; }
    QFont ToQFont() const;

private:
    int height_ = -13; // 10 points at 96 pixels per inch
};

struct TPen {
    QColor Color = Qt::black;
    int Width = 1;
    Qt::PenStyle Style = Qt::SolidLine;
};

struct TBrush {
    QColor Color = Qt::white;
    Qt::BrushStyle Style = Qt::SolidPattern;
};

class TCanvas {
public:
    TCanvas() = default;
    virtual ~TCanvas() = default;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TFont Font;
    TPen Pen;
    TBrush Brush;

    // Measuring: needs a device, never a painter.
    int TextWidth(std::string_view text);
    int TextHeight(std::string_view text);
    QSize TextExtent(std::string_view text);
    int AverageCharWidth();
    int PixelsPerInchX();
    int PixelsPerInchY();
    virtual QRect ClipRect();

    // Drawing: each call prepares the canvas first (Changing), so a canvas that cannot draw now says so.
    // Text is placed by the top left of its cell.
    void TextOut(int x, int y, std::string_view text);
    void FillRect(const QRect& rect);
    void Rectangle(int left, int top, int right, int bottom);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);

    // Extra pixels spread over the blanks of the next texts drawn, the first blanks taking one more pixel
    // each when the division leaves a remainder; (0, 0) ends it.
    void SetTextJustification(int extraPixels, int blankCount);

    // The device measured on, created on demand.
    QPaintDevice* Handle();
    bool HandleAllocated() const { return device_ != nullptr; }

protected:
    // Before every drawing call.
    virtual void Changing() {}
    // When the canvas is used with no device: the derived canvas attaches one.
    virtual void CreateHandle() {}
    // Attaches the device measured on and the painter drawn with (none when it cannot draw now).
    void SetHandle(QPaintDevice* device, QPainter* painter);
    // While a recorder is set, drawing is kept there instead of painted, to be played on a painter later
    // or thrown away.
    using DrawOp = std::function<void(QPainter&)>;
    void SetRecorder(std::vector<DrawOp>* recorder) { recorder_ = recorder; }

private:
    void Draw(DrawOp op);
    QPen CurrentPen() const;

    QPaintDevice* device_ = nullptr;
    QPainter* painter_ = nullptr;
    std::vector<DrawOp>* recorder_ = nullptr;
    QPoint penPos_;
    int justifyExtra_ = 0;
    int justifyBlanks_ = 0;
};

} // namespace plat
