/*
 * Tests for the chart helpers that turn a series into pixels and labels: the value range and its
 * widening, pixel rounding, scaled points, the search for label interval multipliers, and the Y
 * and X label counts. Each test runs a table of cases through one helper and compares every
 * result.
 */
#include "charts/waveform_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "charts/waveform_labels.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(WaveformScale, AutomaticRangeHoldsZeroAndSkipsNonFiniteValues) {
  struct Case {
    TArrOfDouble values;
    double min, max;
  } cases[] = {
      {{5, 6, 10, 7}, 0, 10},
      {{-3, -1, -2}, -3, 0},
      {{0, 0, 0}, -1, 1},
      {{}, -1, 1},
      {{kNaN, 4, kInf, -kInf, -2}, -2, 4},
      {{kNaN, kInf}, -1, 1},
  };
  for (const Case& c : cases) {
    // Both bounds start at 99, so the empty and all-non-finite cases only reach -1..1 if
    // SeriesValueRange writes its bounds even when it finds no finite value.
    double min = 99, max = 99;
    charts::SeriesValueRange(c.values, min, max);
    charts::WidenEqualBounds(min, max);
    EXPECT_EQ(min, c.min) << c.values.size();
    EXPECT_EQ(max, c.max) << c.values.size();
  }
}

TEST(WaveformScale, EqualBoundsWidenAroundZero) {
  struct Case {
    double min, max, wantMin, wantMax;
  } cases[] = {{4, 4, -4, 4}, {0, 0, -1, 1}, {-300, 800, -300, 800}, {-5, -5, -5, 5}};
  for (const Case& c : cases) {
    double min = c.min, max = c.max;
    charts::WidenEqualBounds(min, max);
    EXPECT_EQ(min, c.wantMin);
    EXPECT_EQ(max, c.wantMax);
  }
}

TEST(WaveformScale, PixelRoundingTruncatesTowardZeroAndStaysInTheBand) {
  struct Case {
    double x;
    int pixel;
  } cases[] = {{2.4, 2},
               {2.5, 3},
               {-2.6, -2},
               {-2.7, -2},
               {-3.6, -3},
               {1e300, charts::kPixelLimit},
               {-kInf, -charts::kPixelLimit},
               {kNaN, 0}};
  // Values beyond the pixel range clamp to ±kPixelLimit, and NaN maps to pixel 0.
  for (const Case& c : cases) EXPECT_EQ(charts::PixelRound(c.x), c.pixel) << c.x;
}

TEST(WaveformScale, PointsSpreadNStepsAcrossThePlotAndBreakAtNonFiniteValues) {
  TArrOfDouble values(10, 1.0);
  values[3] = -0.26;
  values[4] = kNaN;
  values[5] = kInf;
  values[6] = 1e300;
  // The x step is 50 pixels per point, so point 9 lands at 9 × 50 = 450. The y scale is 10, so 1.0
  // maps to y 10 and -0.26 maps to -2.6, which gives -2.
  const charts::ScaledPoints points(values, 500.0 / 10, 10);
  ASSERT_EQ(points.size(), 10);
  EXPECT_EQ(points[0], QPoint(0, 10));
  EXPECT_EQ(points[9].x(), 450);
  EXPECT_EQ(points[3].y(), -2);
  EXPECT_EQ(points[4].y(), charts::kNoPointY);
  EXPECT_EQ(points[5].y(), charts::kNoPointY);
  EXPECT_EQ(points[6].y(), charts::kPixelLimit);
  // An infinite step on a zero value has no pixel either.
  const charts::ScaledPoints infinite({0.0, 1.0}, 1, kInf);
  EXPECT_EQ(infinite[0].y(), charts::kNoPointY);
  EXPECT_EQ(infinite[1].y(), charts::kPixelLimit);
}

TEST(WaveformLabels, StepSearchesFollowTheTablesThenMultiplesOf50) {
  // Each call returns the smallest multiplier whose product with the step reaches the minimum. For
  // example 0.6 × 50 = 30 qualifies, while 0.5 needs 100 because 0.5 × 50 is only 25. With a step
  // of 1/1024, the next multiple of 50 is used: 30750/1024 ≈ 30.03.
  EXPECT_EQ(GetXLabelsIntervalMul(8, 30), 5);
  EXPECT_EQ(GetXLabelsIntervalMul(0.5, 30), 100);
  EXPECT_EQ(GetXLabelsIntervalMul(4.5, 30), 10);
  EXPECT_EQ(GetXLabelsIntervalMul(30, 30), 1);
  EXPECT_EQ(GetXLabelsIntervalMul(0.6, 30), 50);
  EXPECT_EQ(GetXLabelsIntervalMul(1.0 / 1024, 30), 30750);
  EXPECT_EQ(GetYLabelsIntervalMul(40, 15), 0.5);
  EXPECT_EQ(GetYLabelsIntervalMul(0.2, 15), 100.0);
  EXPECT_EQ(GetYLabelsIntervalMul(20, 15), 0.8);
  EXPECT_EQ(GetYLabelsIntervalMul(1e5, 15), 0.001);
  // A minimum that is not positive takes the first entry.
  EXPECT_EQ(GetXLabelsIntervalMul(0.01, 0), 1);
  EXPECT_EQ(GetYLabelsIntervalMul(0.01, -5), 0.0001);
}

TEST(WaveformLabels, TinyStepGivesAFiniteQualifyingMultipleWithoutSearching) {
  // The range of a corrupt file near 3.4e38 on a 600-pixel plot.
  const double step = 600 / 6.8e38;
  // The step is about 8.8e-37, so the multiplier must be near 1.7e37. The assertions below require
  // that multiplier to be finite and within 1e-9 of the least qualifying value.
  const std::optional<double> mul = GetYLabelsIntervalMul(step, 15);
  ASSERT_TRUE(mul.has_value());
  EXPECT_TRUE(std::isfinite(*mul));
  EXPECT_GE(*mul * step, 15);
  EXPECT_LT(*mul * step, 15 * (1 + 1e-9));  // the smallest one, up to rounding
}

TEST(WaveformLabels, NoLabelsWithoutAUsableStepOrMinimum) {
  for (const double step : {0.0, -4.0, kNaN, kInf, -kInf}) {
    EXPECT_FALSE(GetXLabelsIntervalMul(step, 30).has_value()) << step;
    EXPECT_FALSE(GetYLabelsIntervalMul(step, 15).has_value()) << step;
  }
  for (const double minimum : {kNaN, kInf}) {
    EXPECT_FALSE(GetXLabelsIntervalMul(2, minimum).has_value());
    EXPECT_FALSE(GetYLabelsIntervalMul(2, minimum).has_value());
  }
  // A subnormal step: no finite multiple of 50 reaches the minimum.
  EXPECT_FALSE(GetYLabelsIntervalMul(5e-324, 15).has_value());
  // Beyond the integer range of an X step.
  EXPECT_FALSE(GetXLabelsIntervalMul(1e-12, 30).has_value());
}

TEST(WaveformLabels, LabelCountsAreTruncatedFromZeroTowardEachEnd) {
  struct Case {
    double min, max, yStep, interval;
    int up, down;
  } cases[] = {
      {-3, 10, 20, 16, 12, 3},    // the red "0" plus 0.8 .. 9.6 and -0.8 .. -2.4
      {0, 10, 26, 20.8, 12, 0},   // nothing below 0
      {-10, 0, 26, 20.8, 0, 12},  // nothing above 0
      {2, 10, 25, 20, 10, 0},     // a manual range without 0 counts its span
      {-1e300, 1e300, 1e300, 1e-300, charts::kPixelLimit, charts::kPixelLimit},
      // Closer than a pixel: one label per pixel of each side at most.
      {0, 1e6, 0.0006, 6e-8, 600, 0},
      {-1e6, 1e6, 0.0003, 0, 300, 300},
      {-2, 6, 75, 0.5, 450, 150},
  };
  for (const Case& c : cases) {
    // Each side's count is its span from zero in pixels divided by the interval, then truncated.
    // In the first row, 10 × 20 / 16 = 12.5 gives 12 and 3 × 20 / 16 = 3.75 gives 3. Each count is
    // capped at that side's pixel span, so 6 × 75 = 450 pixels caps 900 labels.
    const auto [up, down] = charts::YLabelCounts(c.min, c.max, c.yStep, c.interval);
    EXPECT_EQ(up, c.up) << c.min << " .. " << c.max;
    EXPECT_EQ(down, c.down) << c.min << " .. " << c.max;
  }
}

TEST(WaveformLabels, XLabelsAreRoundedAndAtMostOnePerPixel) {
  struct Case {
    int width;
    double interval;
    int count;
  } cases[] = {
      {450, 45, 10}, {450, 40, 11},  // 11.25 rounds down
      {450, 1, 450}, {450, 0.9, 450}, {450, 1.6e-3, 450}, {0, 1e-9, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(charts::XLabelCount(c.width, c.interval), c.count) << c.width << " / " << c.interval;
}

}  // namespace
