#pragma once
// Scaling of the line chart: value ranges, pixel rounding and points. Plain
// functions, so the rules can be checked without a window.

#include <limits>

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

// One point per value: X = Trunc(i * xStep + 0.5), Y = Trunc(v * yStep + 0.5),
// Y = kNoPointY for a value that is not finite.
void ScalePoints(const TArrOfDouble& values, double xStep, double yStep, TPointArray& points);

}  // namespace charts
