/*
 * Draws lines, rectangles, polygons and text on a bound RGB32 QImage by writing its pixels
 * directly; QPainter is used only for glyphs. Logical coordinates go through ToDevice, which
 * applies the origin and the y direction and clamps them. They then reach the device-pixel workers
 * DeviceLine and FillDevice, which clip to the surface. stylePhase_ carries the dot pattern from
 * one segment to the next: MoveTo, Polyline, Polygon and Rectangle reset it, and LineTo keeps it.
 * penPos_ holds logical coordinates, and only MoveTo and LineTo change it.
 */
#include "platform/canvas.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// At 2^29, a span is at most 2^30, so 2*i*minor in DeviceLine stays below 2^61, and every clamped
// value still fits in int.
constexpr qint64 kCoordLimit = qint64{1} << 29;
// A styled cosmetic pen: so many pixels on, so many off.
constexpr qint64 kDotOn = 3;
// A pixel whose pattern position p has p mod 6 equal to 0, 1 or 2 is painted; the others are left
// unpainted.
constexpr qint64 kDotPeriod = 6;

qint64 ClampCoord(qint64 v) { return std::clamp(v, -kCoordLimit, kCoordLimit); }

// Floor division for a positive divisor.
qint64 FloorDiv(qint64 a, qint64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

int Canvas::Width() const { return surface_ ? surface_->width() : 0; }
int Canvas::Height() const { return surface_ ? surface_->height() : 0; }

// Every drawing call checks this first, so a null pointer, a null image or a zero-sized image
// draws nothing.
bool Canvas::Drawable() const {
  return surface_ != nullptr && !surface_->isNull() && surface_->width() > 0 &&
         surface_->height() > 0;
}

void Canvas::SetMapping(QPoint origin, bool yUp) {
  origin_ = origin;
  yUp_ = yUp;
}

QPoint Canvas::ToDevice(int x, int y) const {
  // The sum is formed in 64 bits before clamping, so a large x plus the origin cannot overflow
  // int; for example, origin (50, 80) with yUp maps (100, 0) to (150, 80).
  const qint64 dx = ClampCoord(qint64{origin_.x()} + x);
  const qint64 dy = ClampCoord(yUp_ ? qint64{origin_.y()} - y : qint64{origin_.y()} + y);
  return {static_cast<int>(dx), static_cast<int>(dy)};
}

void Canvas::ResetDeviceState() {
  ResetMapping();
  textAlign = TA_LEFT | TA_TOP;
  penPos_ = {0, 0};
  // With the phase at zero, the next line starts with a painted pixel.
  stylePhase_ = 0;
}

void Canvas::MoveTo(int x, int y) {
  penPos_ = {x, y};
  stylePhase_ = 0;
}

// The end pixel is left out and the phase is not reset, so chained LineTo calls paint each shared
// point once and the dots run on.
void Canvas::LineTo(int x, int y) {
  const QPoint a = ToDevice(penPos_.x(), penPos_.y());
  const QPoint b = ToDevice(x, y);
  DeviceLine(a.x(), a.y(), b.x(), b.y());
  penPos_ = {x, y};
}

// A single point has no segment and draws nothing; penPos_ is not touched.
void Canvas::Polyline(std::span<const QPoint> points) {
  if (points.empty()) return;
  stylePhase_ = 0;
  QPoint prev = ToDevice(points[0].x(), points[0].y());
  for (size_t i = 1; i < points.size(); ++i) {
    const QPoint next = ToDevice(points[i].x(), points[i].y());
    DeviceLine(prev.x(), prev.y(), next.x(), next.y());
    prev = next;
  }
}

// One segment from (x0, y0) up to but not including (x1, y1). Along the
// longer axis every step is one pixel; the other coordinate is the exact
// position rounded half up, computed in closed form so that a segment that
// runs far outside the surface costs only the visible part.
void Canvas::DeviceLine(qint64 x0, qint64 y0, qint64 x1, qint64 y1) {
  const qint64 adx = std::abs(x1 - x0);
  const qint64 ady = std::abs(y1 - y0);
  const qint64 steps = std::max(adx, ady);
  // A zero-length segment draws nothing and does not advance the pattern.
  if (steps == 0) return;
  const qint64 phase = stylePhase_;
  // The phase advances by the whole segment before any clipping, so the dots keep their place even
  // when part or all of the segment is off the surface or the pen is Clear.
  stylePhase_ += steps;
  if (!Drawable() || pen.Style == PenStyle::Clear) return;

  // A 45-degree line counts as x-major; in both cases each step moves the major coordinate by
  // exactly one pixel.
  const bool xMajor = adx >= ady;
  // Major axis coordinate: a0 + sa * i; minor: b0 + sb * round(i * minor / steps).
  const qint64 a0 = xMajor ? x0 : y0;
  const qint64 b0 = xMajor ? y0 : x0;
  const qint64 sa = (xMajor ? x1 - x0 : y1 - y0) > 0 ? 1 : -1;
  // Here >= gives a zero minor extent the sign +1, and minorAt then stays at b0.
  const qint64 sb = (xMajor ? y1 - y0 : x1 - x0) >= 0 ? 1 : -1;
  const qint64 minor = xMajor ? ady : adx;
  const qint64 aLimit = xMajor ? surface_->width() : surface_->height();
  const qint64 bLimit = xMajor ? surface_->height() : surface_->width();
  // This is round(i*minor/steps) half up, computed as floor((2*i*minor + steps) / (2*steps)); for
  // example, steps 4 and minor 1 give 0, 0, 1, 1 for i = 0..3, and i = 2 rounds its exact 0.5 up.
  auto minorAt = [&](qint64 i) { return b0 + sb * FloorDiv(2 * i * minor + steps, 2 * steps); };

  // Steps whose major coordinate lies on the surface.
  qint64 lo = 0, hi = steps;  // [lo, hi)
  // When the major axis rises, step i is on the surface when 0 <= a0 + i < aLimit. When it falls,
  // the test is 0 <= a0 - i < aLimit, which gives a0 - aLimit < i <= a0.
  if (sa > 0) {
    lo = std::max(lo, -a0);
    hi = std::min(hi, aLimit - a0);
  } else {
    lo = std::max(lo, a0 - (aLimit - 1));
    hi = std::min(hi, a0 + 1);
  }
  // The major range is empty, so the segment misses the surface entirely.
  if (lo >= hi) return;
  // The minor coordinate moves monotonically with i: narrow by bisection.
  auto inMinor = [&](qint64 i) {
    const qint64 b = minorAt(i);
    return b >= 0 && b < bLimit;
  };
  auto beforeMinor = [&](qint64 i) {  // still on the near side of the surface
    const qint64 b = minorAt(i);
    return sb > 0 ? b < 0 : b >= bLimit;
  };
  {
    // minorAt moves in one direction only, so the steps fall into three runs in order: before the
    // surface, on it, and past it. This search finds where the on-surface run starts.
    qint64 l = lo, h = hi;  // first i that is not before the surface
    while (l < h) {
      const qint64 m = l + (h - l) / 2;
      if (beforeMinor(m)) l = m + 1; else h = m;
    }
    lo = l;
  }
  {
    // Searching on from that start finds where the run ends, so only hi - lo pixels are visited,
    // however long the segment is.
    qint64 l = lo, h = hi;  // first i past the surface
    while (l < h) {
      const qint64 m = l + (h - l) / 2;
      if (inMinor(m)) l = m + 1; else h = m;
    }
    hi = l;
  }
  const QRgb rgb = ToQRgb(pen.Color);
  const bool dotted = pen.Style == PenStyle::Dot;
  // The stride counts QRgb words per row; this relies on the 4-byte pixels of Format_RGB32.
  const qsizetype stride = surface_->bytesPerLine() / 4;
  QRgb* bits = reinterpret_cast<QRgb*>(surface_->bits());
  for (qint64 i = lo; i < hi; ++i) {
    // The pattern position counts from the segment start plus the carried phase, so clipped steps
    // that are skipped do not shift the dots.
    if (dotted && (phase + i) % kDotPeriod >= kDotOn) continue;
    const qint64 a = a0 + sa * i;
    const qint64 b = minorAt(i);
    const qint64 x = xMajor ? a : b;
    const qint64 y = xMajor ? b : a;
    bits[y * stride + x] = rgb;
  }
}

// Takes a half-open device rectangle with its corners in either order, so the right column and the
// bottom row are left out.
void Canvas::FillDevice(qint64 left, qint64 top, qint64 right, qint64 bottom, QRgb rgb) {
  if (!Drawable()) return;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  left = std::max<qint64>(left, 0);
  top = std::max<qint64>(top, 0);
  right = std::min<qint64>(right, surface_->width());
  bottom = std::min<qint64>(bottom, surface_->height());
  // Wholly right of or below the surface: no row pointer may reach there.
  if (left >= right || top >= bottom) return;
  for (qint64 y = top; y < bottom; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(surface_->scanLine(static_cast<int>(y)));
    std::fill(line + left, line + right, rgb);
  }
}

// The two corners are mapped separately and FillDevice reorders them, so a rectangle flipped by
// yUp still fills; no outline is drawn.
void Canvas::FillRect(const Rect& r) {
  if (brush.Style == BrushStyle::Clear) return;
  const QPoint a = ToDevice(r.Left, r.Top);
  const QPoint b = ToDevice(r.Right, r.Bottom);
  FillDevice(a.x(), a.y(), b.x(), b.y(), ToQRgb(brush.Color));
}

void Canvas::Rectangle(const Rect& r) {
  const QPoint a = ToDevice(r.Left, r.Top);
  const QPoint b = ToDevice(r.Right, r.Bottom);
  const qint64 left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
  const qint64 top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
  // An empty device area gets neither a fill nor an outline.
  if (right <= left || bottom <= top) return;
  if (brush.Style != BrushStyle::Clear) FillDevice(left, top, right, bottom, ToQRgb(brush.Color));
  // The outline, clockwise from the top-left corner, in device pixels.
  stylePhase_ = 0;
  // Each side ends on the pixel where the next side starts, and the end pixel is excluded, so
  // every corner is painted once and the dots run on around the outline.
  DeviceLine(left, top, right - 1, top);
  DeviceLine(right - 1, top, right - 1, bottom - 1);
  DeviceLine(right - 1, bottom - 1, left, bottom - 1);
  DeviceLine(left, bottom - 1, left, top);
  if (right - left == 1 && bottom - top == 1) {
    // A single pixel has no segment of any length; it is still its outline.
    if (pen.Style != PenStyle::Clear) SetPixel(static_cast<int>(left), static_cast<int>(top), pen.Color);
  }
}

void Canvas::Polygon(std::span<const QPoint> points) {
  if (points.empty()) return;
  std::vector<QPoint> dev;
  dev.reserve(points.size());
  // The vertices are mapped once, so the fill and the outline use the same device points.
  for (const QPoint& p : points) dev.push_back(ToDevice(p.x(), p.y()));

  // With fewer than three vertices there is no inside to fill, but the outline is still drawn.
  if (brush.Style != BrushStyle::Clear && dev.size() >= 3 && Drawable()) {
    const QRgb rgb = ToQRgb(brush.Color);
    int minY = dev[0].y(), maxY = dev[0].y();
    for (const QPoint& p : dev) {
      minY = std::min(minY, p.y());
      maxY = std::max(maxY, p.y());
    }
    minY = std::max(minY, 0);
    // maxY is exclusive; together with minY it limits the scan to rows that lie on the surface.
    maxY = std::min(maxY, surface_->height());
    std::vector<double> xs;
    for (int y = minY; y < maxY; ++y) {
      // Rows are sampled at pixel centres, and vertices have integer y, so a horizontal edge never
      // crosses and the division below never divides by zero.
      const double yc = y + 0.5;
      xs.clear();
      for (size_t i = 0; i < dev.size(); ++i) {
        const QPoint& p = dev[i];
        const QPoint& q = dev[(i + 1) % dev.size()];
        if ((p.y() < yc) != (q.y() < yc)) {
          xs.push_back(p.x() + (yc - p.y()) * double(q.x() - p.x()) / double(q.y() - p.y()));
        }
      }
      std::sort(xs.begin(), xs.end());
      for (size_t i = 0; i + 1 < xs.size(); i += 2) {
        // Pixels whose centre lies in [xs[i], xs[i+1]).
        const qint64 from = static_cast<qint64>(std::ceil(xs[i] - 0.5));
        // For example, crossings 2.0 and 6.0 give from = ceil(1.5) = 2 and to = ceil(5.5) = 6,
        // which fills pixels 2 to 5.
        const qint64 to = static_cast<qint64>(std::ceil(xs[i + 1] - 0.5));
        FillDevice(from, y, to, y + 1, rgb);
      }
    }
  }
  stylePhase_ = 0;
  // The outline closes back to the first vertex; a single vertex gives a zero-length segment and
  // draws nothing.
  for (size_t i = 0; i < dev.size(); ++i) {
    const QPoint& p = dev[i];
    const QPoint& q = dev[(i + 1) % dev.size()];
    DeviceLine(p.x(), p.y(), q.x(), q.y());
  }
}

QFont ToQFont(const Font& font) {
  // An empty name falls back to a sans family; the style hint lets Qt choose a sans face when the
  // named family is missing.
  QFont f(font.Name.isEmpty() ? QStringLiteral("Sans Serif") : font.Name);
  f.setStyleHint(QFont::SansSerif);
  // A height below 1 becomes 1 pixel.
  f.setPixelSize(std::max(1, font.Height));
  f.setBold(font.Bold);
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

QSize Canvas::TextExtent(const QString& text) const { return TextMeasure(font).Extent(text); }

Rect TextCell(QPoint at, QSize extent, unsigned align) {
  int left = at.x();
  // TA_CENTER (6) contains the TA_RIGHT bit (2), so the whole mask is compared; for example, a
  // width of 20 at x 100 starts at 90 when centred and at 80 when right-aligned.
  if ((align & TA_CENTER) == TA_CENTER) left -= extent.width() / 2;
  else if ((align & TA_CENTER) == TA_RIGHT) left -= extent.width();
  // TA_TOP is 0, so every value other than TA_BOTTOM places the cell top at y.
  const int top = (align & TA_BOTTOM) ? at.y() - extent.height() : at.y();
  return {left, top, left + extent.width(), top + extent.height()};
}

void Canvas::TextOut(int x, int y, const QString& text) {
  if (!Drawable()) return;
  const QFont qfont = ToQFont(font);
  // The cell is measured with the same QFont that paints, so the cell matches the drawn glyphs.
  const TextMeasure measure(qfont);
  // Only the reference point is mapped; the cell then extends right and down in device pixels, so
  // text stays upright under yUp.
  const Rect cell = TextCell(ToDevice(x, y), measure.Extent(text), textAlign);
  if (brush.Style != BrushStyle::Clear)
    FillDevice(cell.Left, cell.Top, cell.Right, cell.Bottom, ToQRgb(brush.Color));
  // An empty text has a zero-width cell, so even a solid brush fills nothing.
  if (text.isEmpty()) return;
  QPainter painter(surface_);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setFont(qfont);
  painter.setPen(ToQColor(font.Color));
  // drawText takes a baseline point, so adding the ascent puts the glyph tops at the cell top that
  // TextCell chose.
  painter.drawText(QPoint(cell.Left, cell.Top + measure.Ascent()), text);
}

void Canvas::SetPixel(int x, int y, TColor color) {
  if (!Drawable() || x < 0 || y < 0 || x >= surface_->width() || y >= surface_->height()) return;
  reinterpret_cast<QRgb*>(surface_->scanLine(y))[x] = ToQRgb(color);
}

TColor Canvas::Pixel(int x, int y) const {
  if (!Drawable() || x < 0 || y < 0 || x >= surface_->width() || y >= surface_->height()) return 0;
  // FromQRgb drops alpha, so the result has the form 0x00BBGGRR.
  return FromQRgb(reinterpret_cast<const QRgb*>(surface_->constScanLine(y))[x]);
}

void Canvas::CopyRect(int x, int y, const QImage& from, const Rect& source) {
  if (!Drawable() || from.isNull()) return;
  // Clip the source to its image, then the target to ours, moving both.
  qint64 sl = source.Left, st = source.Top, sr = source.Right, sb = source.Bottom;
  qint64 dx = x, dy = y;
  // A negative source left or top moves the target right or down by the same amount, so the
  // remaining pixels keep their place.
  if (sl < 0) { dx -= sl; sl = 0; }
  if (st < 0) { dy -= st; st = 0; }
  sr = std::min<qint64>(sr, from.width());
  sb = std::min<qint64>(sb, from.height());
  // In the same way, a target origin off the surface trims the start of the source.
  if (dx < 0) { sl -= dx; dx = 0; }
  if (dy < 0) { st -= dy; dy = 0; }
  // Limits the copy to what fits between the target origin and the surface edge; for example,
  // width 100 with dx 90 and sl 0 allows sr up to 10.
  sr = std::min<qint64>(sr, sl + (surface_->width() - dx));
  sb = std::min<qint64>(sb, st + (surface_->height() - dy));
  if (sr <= sl || sb <= st) return;

  // Other formats are converted once to RGB32 so that rows copy as 4-byte pixels; ARGB32 is copied
  // as it is, alpha byte included.
  const QImage converted = from.format() == QImage::Format_RGB32 || from.format() == QImage::Format_ARGB32
                               ? QImage()
                               : from.convertToFormat(QImage::Format_RGB32);
  const QImage& src = converted.isNull() ? from : converted;
  const size_t bytes = static_cast<size_t>(sr - sl) * 4;
  // Rows can overlap only when the source is the target, so both the object and the shared pixel
  // buffer are compared.
  const bool same = &src == surface_ || src.constBits() == surface_->constBits();
  auto copyRow = [&](qint64 row) {
    const uchar* s = src.constScanLine(static_cast<int>(st + row)) + sl * 4;
    uchar* d = surface_->scanLine(static_cast<int>(dy + row)) + dx * 4;
    std::memmove(d, s, bytes);
  };
  const qint64 rows = sb - st;
  // When the target lies below the source, rows are copied from the bottom up, so no source row is
  // overwritten before it is read.
  if (same && dy > st) {
    for (qint64 r = rows - 1; r >= 0; --r) copyRow(r);
  } else {
    for (qint64 r = 0; r < rows; ++r) copyRow(r);
  }
}

}  // namespace platform
