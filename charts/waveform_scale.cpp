#include "charts/waveform_scale.h"

#include <algorithm>
#include <cmath>

namespace charts {

int ClampTrunc(double x) {
  if (std::isnan(x)) return 0;
  const double clamped =
      std::clamp(x, -static_cast<double>(kPixelLimit), static_cast<double>(kPixelLimit));
  return static_cast<int>(clamped);  // truncates toward zero
}

void SeriesValueRange(const TArrOfDouble& values, double& min, double& max) {
  min = 0;
  max = 0;
  for (const double v : values) {
    if (!std::isfinite(v)) continue;
    if (v > max) max = v;
    if (v < min) min = v;
  }
}

void WidenEqualBounds(double& min, double& max) {
  if (max != min) return;
  if (max == 0) {
    min = -1;
    max = 1;
    return;
  }
  const double m = std::max(std::fabs(max), std::fabs(min));
  min = -m;
  max = m;
}

int ScaledPoints::PixelY(double v) const {
  if (!std::isfinite(v)) return kNoPointY;
  const double y = v * yStep_;
  // NaN when an infinite step meets a zero value: no meaningful pixel.
  return std::isnan(y) ? kNoPointY : PixelRound(y);
}

}  // namespace charts
