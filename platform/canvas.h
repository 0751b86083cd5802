#pragma once
// Drawing with the rules of the Windows GDI on a QImage (Format_RGB32),
// without antialiasing, so that the charts get the pixels they were designed
// for:
//
//  - Pens are one pixel wide: Solid, Dot (3 pixels on, 3 off, the gaps left
//    unpainted; the pattern runs on across LineTo calls and restarts at
//    MoveTo and at each Polyline/Polygon/Rectangle) or Clear (draws nothing).
//  - MoveTo/LineTo and Polyline include the start pixel and stop one pixel
//    short of the end point. LineTo moves the pen position; Polyline does not.
//  - Polygon fills the inside (even-odd rule, pixel centres) with the brush,
//    then draws the closed outline through every vertex with the pen.
//  - FillRect(l, t, r, b) fills with the brush and leaves out the right
//    column and the bottom row; Rectangle does the same and draws its
//    outline on the outermost pixels of that area with the pen. A Clear brush
//    fills nothing. Both work on the device rectangle, so with y pointing up
//    the row left out is the one nearer the bottom of the image.
//  - TextOut(x, y, text) places the text cell by `textAlign`: TA_LEFT,
//    TA_CENTER or TA_RIGHT against x, TA_TOP or TA_BOTTOM (top or bottom of
//    the cell, not the baseline) against y. Text is drawn in `font.Color`,
//    upright whatever the mapping. Its background follows the brush: a
//    solid brush fills the cell in the brush colour first, a Clear brush
//    leaves it transparent. Text meant to stand on the picture needs a
//    Clear brush; a solid one lets a new text cover the one it replaces.
//    `font.Height` is the character height in pixels (the system sans font;
//    `font.Name` may name another family).
//  - Mapping: SetMapping(origin, yUp) makes logical (x, y) the device pixel
//    (origin.x + x, origin.y - y) with yUp, (origin.x + x, origin.y + y)
//    without. The exclusion rules above apply to device pixels.
//  - CopyRect/Draw copy blocks between surfaces in device pixels (SRCCOPY),
//    clipped to both; the source may be the target surface itself.
// Everything is clipped to the surface; an unbound canvas or an empty image
// draws nothing. Coordinates are clamped to +-2^29 device pixels.
//
//   QImage image(200, 100, QImage::Format_RGB32);
//   platform::Canvas c(&image);
//   c.brush.Color = clBlack;  c.FillRect({0, 0, 200, 100});
//   c.SetMapping({50, 80}, true);               // origin at (50, 80), y up
//   c.pen = {clYellow, platform::PenStyle::Dot};
//   c.MoveTo(0, 0);  c.LineTo(100, 0);          // device (50..149, 80)
//   c.textAlign = platform::TA_RIGHT | platform::TA_TOP;
//   c.brush.Style = platform::BrushStyle::Clear;  // text without a cell
//   c.font.Color = clWhite;  c.TextOut(-7, 6, "0");

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <span>

#include "platform/colors.h"

namespace platform {

// A rectangle as the platform gives it: right and bottom lie outside.
struct Rect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  // Left and top edges inside, right and bottom edges outside.
  bool Contains(QPoint p) const {
    return p.x() >= Left && p.x() < Right && p.y() >= Top && p.y() < Bottom;
  }
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const Rect&) const = default;
};

enum class PenStyle { Solid, Dot, Clear };
enum class BrushStyle { Solid, Clear };

struct Pen {
  TColor Color = clBlack;
  PenStyle Style = PenStyle::Solid;
};

struct Brush {
  TColor Color = clWhite;
  BrushStyle Style = BrushStyle::Solid;
};

struct Font {
  QString Name;         // empty: the system sans font
  int Height = 11;      // character height in pixels
  TColor Color = clWindowText;
  bool Bold = false;
  bool operator==(const Font&) const = default;
};

// Text alignment flags (combine one horizontal with one vertical flag).
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_BOTTOM = 8;

class Canvas {
 public:
  Canvas() = default;
  explicit Canvas(QImage* surface) : surface_(surface) {}

  // The surface drawn on (not owned). It must be Format_RGB32 or null.
  void Bind(QImage* surface) { surface_ = surface; }
  QImage* Surface() const { return surface_; }
  int Width() const;
  int Height() const;

  Pen pen;
  Brush brush;
  Font font;
  unsigned textAlign = TA_LEFT | TA_TOP;

  void SetMapping(QPoint origin, bool yUp);
  void ResetMapping() { SetMapping({0, 0}, false); }
  QPoint Origin() const { return origin_; }
  bool YUp() const { return yUp_; }
  QPoint ToDevice(int x, int y) const;
  // Mapping, text alignment and pen position back to their defaults; pen,
  // brush and font stay.
  void ResetDeviceState();

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  QPoint PenPos() const { return penPos_; }
  void Polyline(std::span<const QPoint> points);
  void Polygon(std::span<const QPoint> points);
  void FillRect(const Rect& r);
  void Rectangle(const Rect& r);
  void Rectangle(int left, int top, int right, int bottom) { Rectangle(Rect{left, top, right, bottom}); }

  void TextOut(int x, int y, const QString& text);
  QSize TextExtent(const QString& text) const;
  int TextWidth(const QString& text) const { return TextExtent(text).width(); }
  int TextHeight(const QString& text) const { return TextExtent(text).height(); }

  // Device pixels, no mapping; outside the surface Pixel gives 0.
  void SetPixel(int x, int y, TColor color);
  TColor Pixel(int x, int y) const;

  // Copies `source` (device rectangle of `from`) to device (x, y) here.
  void CopyRect(int x, int y, const QImage& from, const Rect& source);
  void Draw(int x, int y, const QImage& from) { CopyRect(x, y, from, {0, 0, from.width(), from.height()}); }

 private:
  void DeviceLine(qint64 x0, qint64 y0, qint64 x1, qint64 y1);
  void FillDevice(qint64 left, qint64 top, qint64 right, qint64 bottom, QRgb rgb);
  bool Drawable() const;

  QImage* surface_ = nullptr;
  QPoint origin_{0, 0};
  bool yUp_ = false;
  QPoint penPos_{0, 0};
  qint64 stylePhase_ = 0;
};

// The QFont a canvas font stands for (no antialiasing).
QFont ToQFont(const Font& font);

// Measures texts as a canvas with `font` measures and draws them, keeping
// the font's metrics for many texts.
class TextMeasure {
 public:
  explicit TextMeasure(const Font& font) : metrics_(ToQFont(font)) {}
  explicit TextMeasure(const QFont& font) : metrics_(font) {}
  // The text cell: advance width and line height.
  QSize Extent(const QString& text) const {
    return {metrics_.horizontalAdvance(text), metrics_.height()};
  }
  int Ascent() const { return metrics_.ascent(); }

 private:
  QFontMetrics metrics_;
};

// The device rectangle TextOut covers with a text cell of `extent` whose
// reference point is the device pixel `at`, placed by `align`.
Rect TextCell(QPoint at, QSize extent, unsigned align);

}  // namespace platform
