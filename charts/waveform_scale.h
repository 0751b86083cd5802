#pragma once
// Scaling of the line chart: value ranges, pixel rounding and points. Plain
// functions, so the rules can be checked without a window.

#include <QPoint>
#include <limits>
#include <utility>

#include "charts/waveform_types.h"

namespace charts {

// Pixel coordinates are kept inside this band before they become integers:
// a value far outside the range (or a huge one) must not overflow the
// conversion, and the canvas adds offsets to them. Far beyond any screen, so
// the visible part of a clamped line does not change.
inline constexpr int kPixelLimit = 1 << 24;

// The Y of a point whose value is not a number or infinite: the line breaks
// there. Outside the band, so never a real coordinate.
inline constexpr int kNoPointY = std::numeric_limits<int>::min();

// Trunc(x), toward zero, clamped to the band; NaN gives 0.
int ClampTrunc(double x);
// Trunc(x + 0.5), toward zero also for negative x (-2.7 gives -2), clamped.
inline int PixelRound(double x) { return ClampTrunc(x + 0.5); }

// The range of the values as a series computes it: 0 .. 0 widened by every
// finite value (non-finite values are left out).
void SeriesValueRange(const TArrOfDouble& values, double& min, double& max);

// Equal bounds become a range around 0: 0 .. 0 gives -1 .. 1, otherwise the
// larger magnitude m gives -m .. m.
void WidenEqualBounds(double& min, double& max);

// One pixel point per value: X = Trunc(i * xStep + 0.5), Y = Trunc(v * yStep
// + 0.5), Y = kNoPointY for a value that is not finite (or meets an infinite
// step as 0). The points are worked out when asked for, from the values the
// object shares with the series: a series of millions of values needs no
// second array of points, and a line thinned per pixel column never
// computes most of them.
class ScaledPoints {
 public:
  ScaledPoints() = default;
  ScaledPoints(TArrOfDouble values, double xStep, double yStep)
      : values_(std::move(values)), xStep_(xStep), yStep_(yStep) {}

  qsizetype size() const { return values_.size(); }
  bool isEmpty() const { return values_.isEmpty(); }
  int X(qsizetype i) const { return PixelRound(static_cast<double>(i) * xStep_); }
  int Y(qsizetype i) const { return PixelY(values_[i]); }
  QPoint operator[](qsizetype i) const { return QPoint(X(i), Y(i)); }
  int PixelY(double v) const;

  const TArrOfDouble& Values() const { return values_; }
  double XStep() const { return xStep_; }
  double YStep() const { return yStep_; }

 private:
  TArrOfDouble values_;
  double xStep_ = 0;
  double yStep_ = 0;
};

}  // namespace charts

// The pixel points of a series: one per visible value.
using TPointArray = charts::ScaledPoints;
