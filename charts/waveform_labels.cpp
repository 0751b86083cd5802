/*
 * Picks how far apart axis labels stand and how many fit. Each step search takes the first table
 * entry whose pixel spacing reaches the minimum, else a multiple of 50 from MultipleOf50; the
 * count functions turn the chosen spacing into label counts of at most one per pixel.
 */
#include "charts/waveform_labels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "charts/waveform_scale.h"

namespace {

bool UsableStep(double step) { return std::isfinite(step) && step > 0; }

// The smallest multiple of 50 with multiple * step >= minimum, computed
// directly instead of counting up to it.
std::optional<double> MultipleOf50(double step, double minimum) {
  if (!std::isfinite(minimum)) return std::nullopt;
  // Example: step 2 and minimum 250 give ceil(2.5) = 3, so 150, whose 300 pixels reach 250.
  double k = std::ceil(minimum / (step * 50));
  if (!std::isfinite(k)) return std::nullopt;
  // A minimum of zero or below still yields 50, never a zero step.
  k = std::max(k, 1.0);
  // Rounding in the division can leave the product a hair short.
  if (k * 50 * step < minimum) k += 1;
  const double multiple = k * 50;
  if (!std::isfinite(multiple) || multiple * step < minimum) return std::nullopt;
  return multiple;
}

}  // namespace

std::optional<int> GetXLabelsIntervalMul(double AStep, double IntervalMin) {
  if (!UsableStep(AStep) || std::isnan(IntervalMin)) return std::nullopt;
  for (const int m : XLabelsIntervalMuls)
    if (m * AStep >= IntervalMin) return m;
  const std::optional<double> multiple = MultipleOf50(AStep, IntervalMin);
  // The X result is an int count of points, so a multiple beyond that range gives no labels.
  if (!multiple || *multiple > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(*multiple);
}

std::optional<double> GetYLabelsIntervalMul(double AStep, double IntervalMin) {
  if (!UsableStep(AStep) || std::isnan(IntervalMin)) return std::nullopt;
  for (const double m : YLabelsIntervalMuls)
    if (AStep * m >= IntervalMin) return m;
  return MultipleOf50(AStep, IntervalMin);
}

namespace charts {

int XLabelCount(int plotWidth, double interval) {
  return std::clamp(PixelRound(plotWidth / interval), 0, std::max(plotWidth, 0));
}

std::pair<int, int> YLabelCounts(double min, double max, double yStep, double interval) {
  // Counts become integers through the same clamp as pixels.
  auto count = [&](double span) {
    const double pixels = span * yStep;
    return std::clamp(ClampTrunc(pixels / interval), 0, std::max(ClampTrunc(pixels), 0));
  };
  // A range crossing zero counts each side from the value-0 line; a one-sided range counts its
  // whole span on that side.
  if (max > 0 && min < 0) return {count(max), count(std::fabs(min))};
  if (max > 0) return {count(max - min), 0};
  if (min < 0) return {0, count(std::fabs(min - max))};
  return {0, 0};
}

}  // namespace charts
