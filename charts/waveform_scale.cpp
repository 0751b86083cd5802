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

namespace {

// The extremes of 0 and every value; comparisons pass over NaN by
// themselves. Four independent lanes keep the loop from waiting on its own
// results: trend recordings hand millions of values.
void Extremes(const double* v, qsizetype n, double& min, double& max) {
  double lo0 = 0, lo1 = 0, lo2 = 0, lo3 = 0, hi0 = 0, hi1 = 0, hi2 = 0, hi3 = 0;
  qsizetype k = 0;
  for (; k + 4 <= n; k += 4) {
    lo0 = v[k] < lo0 ? v[k] : lo0;
    lo1 = v[k + 1] < lo1 ? v[k + 1] : lo1;
    lo2 = v[k + 2] < lo2 ? v[k + 2] : lo2;
    lo3 = v[k + 3] < lo3 ? v[k + 3] : lo3;
    hi0 = v[k] > hi0 ? v[k] : hi0;
    hi1 = v[k + 1] > hi1 ? v[k + 1] : hi1;
    hi2 = v[k + 2] > hi2 ? v[k + 2] : hi2;
    hi3 = v[k + 3] > hi3 ? v[k + 3] : hi3;
  }
  for (; k < n; ++k) {
    lo0 = v[k] < lo0 ? v[k] : lo0;
    hi0 = v[k] > hi0 ? v[k] : hi0;
  }
  min = std::min({lo0, lo1, lo2, lo3});
  max = std::max({hi0, hi1, hi2, hi3});
}

}  // namespace

void SeriesValueRange(const TArrOfDouble& values, double& min, double& max) {
  Extremes(values.constData(), values.size(), min, max);
  if (std::isfinite(min) && std::isfinite(max)) return;
  // An infinity took part: once more, leaving it out.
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
