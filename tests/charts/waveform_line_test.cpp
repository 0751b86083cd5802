#include "charts/waveform_line.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "charts/uWaveform.h"
#include "charts/waveform_scale.h"

namespace {

TEST(WaveformLine, KeepsFirstLowestHighestAndLastOfEachColumnAndBreaksAtGaps) {
  const int gap = charts::kNoPointY;
  const std::vector<QPoint> points = {{0, 5},   {0, 2}, {0, 7}, {0, 2}, {0, 9},
                                      {0, 4},    // one column
                                      {1, 3},    // alone
                                      {1, gap},  // a gap
                                      {1, 6},   {2, 6}, {2, 6}, {2, 1}, {3, 8}};
  charts::Polylines lines;
  charts::ThinLine(points, lines);
  const std::vector<QPoint> want = {{0, 5}, {0, 2}, {0, 9}, {0, 4}, {1, 3},
                                    {1, 6}, {2, 6}, {2, 1}, {3, 8}};
  EXPECT_EQ(lines.points, want);
  EXPECT_EQ(lines.counts, (std::vector<int>{5, 4}));
}

TEST(WaveformLine, AColumnTheLineEndsInKeepsTheRowsItsStrokesCover) {
  const int gap = charts::kNoPointY;
  charts::Polylines lines;
  // Left for the next column: the last point (5) starts the next segment.
  charts::ThinLine(std::vector<QPoint>{{4, 3}, {4, 5}, {4, 4}, {4, 5}, {5, 0}}, lines);
  EXPECT_EQ(lines.points, (std::vector<QPoint>{{4, 3}, {4, 5}, {4, 5}, {5, 0}}));
  // Ended in: the stroke 5 -> 4 draws row 5, so rows 3 .. 5 all show.
  charts::ThinLine(std::vector<QPoint>{{4, 3}, {4, 5}, {4, 4}, {4, 5}, {5, gap}}, lines);
  EXPECT_EQ(lines.points, (std::vector<QPoint>{{4, 3}, {4, 5}, {4, 3}}));
  // Row 6 is reached only by the last stroke, which stops short of it.
  charts::ThinLine(std::vector<QPoint>{{4, 3}, {4, 5}, {4, 4}, {4, 6}, {4, 6}}, lines);
  EXPECT_EQ(lines.points, (std::vector<QPoint>{{4, 3}, {4, 6}}));
  // One row only: no stroke at all.
  charts::ThinLine(std::vector<QPoint>{{4, 2}, {4, 2}, {4, 2}}, lines);
  EXPECT_EQ(lines.points, (std::vector<QPoint>{{4, 2}}));
  charts::ThinLine(std::vector<QPoint>{{4, gap}}, lines);
  EXPECT_TRUE(lines.counts.empty());
}

}  // namespace

namespace {

// Points drawn both ways on one picture size: thinned, as a series draws
// its line, and segment by segment.
struct BothWays {
  QImage thinned;
  QImage everySegment;
  bool Equal() const {
    return thinned.sizeInBytes() == everySegment.sizeInBytes() &&
           std::memcmp(thinned.constBits(), everySegment.constBits(),
                       static_cast<size_t>(thinned.sizeInBytes())) == 0;
  }
  bool Drawn() const {
    QImage blank(thinned.size(), QImage::Format_RGB32);
    blank.fill(0);
    return thinned != blank;
  }
};

BothWays DrawBothWays(const TPointArray& points, QPoint origin, QSize size) {
  BothWays out{QImage(size, QImage::Format_RGB32), QImage()};
  out.thinned.fill(0);
  out.everySegment = out.thinned.copy();

  platform::Canvas a(&out.thinned);
  a.SetMapping(origin, true);
  a.pen = platform::Pen{clLime, platform::PenStyle::Solid};
  charts::Polylines lines;
  charts::ThinLine(points, lines);
  const QPoint* run = lines.points.data();
  for (const int count : lines.counts) {
    a.Polyline(std::span<const QPoint>(run, static_cast<size_t>(count)));
    run += count;
  }

  platform::Canvas b(&out.everySegment);
  b.SetMapping(origin, true);
  b.pen = a.pen;
  bool drawing = false;
  for (qsizetype i = 0; i < points.size(); ++i) {
    const QPoint p = points[i];
    if (p.y() == charts::kNoPointY) {
      drawing = false;
    } else if (!drawing) {
      b.MoveTo(p.x(), p.y());
      drawing = true;
    } else {
      b.LineTo(p.x(), p.y());
    }
  }
  return out;
}

void ExpectThinnedEqualsEverySegment(const TPointArray& points, QPoint origin, QSize size) {
  const BothWays drawn = DrawBothWays(points, origin, size);
  EXPECT_TRUE(drawn.Equal());
  EXPECT_TRUE(drawn.Drawn());
}

// A chart's main series on a plot `width` x 600, drawn both ways.
void ExpectChartLineEqualsEverySegment(const TArrOfDouble& values, int width = 1600) {
  TWaveform chart;
  chart.resize(width + 6, 606);
  chart.show();
  chart.MainSeries()->AddYValues(values);
  chart.Repaint();
  const TPointArray& points = chart.MainSeries()->Points();
  ASSERT_EQ(points.size(), values.size());
  const QPoint origin(
      3, 3 + charts::PixelRound(chart.AxisYMax() * 600 / (chart.AxisYMax() - chart.AxisYMin())));
  ExpectThinnedEqualsEverySegment(points, origin, QSize(width + 6, 606));
}

// A random walk with spikes, gaps and stretches of one repeated value; a
// gap every `gapEvery` points besides the rare random ones.
TArrOfDouble Walk(qsizetype n, unsigned seed, qsizetype gapEvery = 0) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0, 1);
  std::uniform_int_distribution<int> rare(0, 40000);
  TArrOfDouble walk(n);
  double level = 0;
  for (qsizetype i = 0; i < n; ++i) {
    level += noise(random);
    const int r = rare(random);
    walk[i] = r == 0 || (gapEvery > 0 && i % gapEvery == gapEvery - 1)
                  ? std::numeric_limits<double>::quiet_NaN()
              : r == 1              ? level * 50
              : (i / 5000) % 7 == 3 ? std::round(level / 40) * 40
                                    : level;
  }
  return walk;
}

}  // namespace

TEST(WaveformLine, ThinnedColumnsKeepTheirPixelsAtEndsGapsAndEitherDirection) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // Columns of points 0-1, 2-5, 6-9, 10-13 ...; the column 6-9 ends on its
  // highest value, the last one of its line.
  const TArrOfDouble endsHigh = {0, 1, 2, 1, 0, 2, 3, 5, 4, 5};
  const TArrOfDouble beforeGap = {0, 1, 2, 1, 0, 2, 3, 5, 4, 5, kNaN, 2, 2, 9, 1, 6};
  const TArrOfDouble gapInside = {0, 7, 2, 1, 3, kNaN, 4, 5, 1, 9, 2, 8, 6, 6, 6, 6};
  for (const TArrOfDouble* values : {&endsHigh, &beforeGap, &gapInside}) {
    for (const double yStep : {3.0, -3.0, 0.0}) {
      ExpectThinnedEqualsEverySegment(charts::ScaledPoints(*values, 0.25, yStep), QPoint(2, 30),
                                      QSize(12, 60));
    }
  }
  // Finite values whose sums leave the doubles are no gaps; infinities are.
  constexpr double kMax = std::numeric_limits<double>::max();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const TArrOfDouble huge = {kMax,  kMax, -kMax, kMax / 2, kMax, kMax,  kMax, -kMax / 3,
                             -kMax, kInf, kMax,  kMax,     kMax, -kInf, kMax, kMax / 4};
  ExpectThinnedEqualsEverySegment(charts::ScaledPoints(huge, 0.25, 1.5e-307), QPoint(2, 30),
                                  QSize(12, 60));
}

TEST(WaveformLine, ShortLinesOfEveryShapeKeepTheirPixels) {
  // Small rows and many repeats make every kind of column: ended in or
  // left, on a new extreme or an old one, behind a gap or before one.
  std::mt19937 random(20270112);
  std::uniform_int_distribution<int> length(1, 40), row(-6, 6), pick(0, 99);
  const double xSteps[] = {0.05, 0.2, 0.25, 0.5, 1.0, 3.0};
  const double ySteps[] = {1.0, -1.0, 2.5, 0.0};
  int drawn = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    TArrOfDouble values(length(random));
    double previous = 0;
    for (double& v : values) {
      const int p = pick(random);
      v = p < 12 ? std::numeric_limits<double>::quiet_NaN() : p < 45 ? previous : row(random);
      if (!std::isnan(v)) previous = v;
    }
    const double xStep = xSteps[trial % 6];
    const double yStep = ySteps[(trial / 6) % 4];
    const charts::ScaledPoints points(values, xStep, yStep);
    const BothWays both =
        DrawBothWays(points, QPoint(2, 20), QSize(static_cast<int>(values.size() * xStep) + 6, 40));
    ASSERT_TRUE(both.Equal()) << "trial " << trial;
    drawn += both.Drawn();
  }
  EXPECT_GT(drawn, 2000);
}

TEST(WaveformLine, ThinnedLineHasTheSameBytesAsEverySegmentDrawn) {
  ExpectChartLineEqualsEverySegment(Walk(300000, 20261214));

  // White noise, hundreds of points per column.
  std::mt19937 random(20261215);
  std::normal_distribution<double> noise(0, 1);
  TArrOfDouble noisy(600000);
  for (double& v : noisy) v = noise(random);
  ExpectChartLineEqualsEverySegment(noisy);
}

TEST(WaveformLine, GapsAndNarrowPlotsKeepTheirPixels) {
  // A gap every 1,000 or 10,000 points ends a line in most columns.
  for (const qsizetype gapEvery : {1000, 10000}) {
    SCOPED_TRACE(gapEvery);
    const TArrOfDouble walk = Walk(1'000'000, 7, gapEvery);
    ExpectChartLineEqualsEverySegment(walk);
    ExpectChartLineEqualsEverySegment(walk, 6);
  }
  ExpectChartLineEqualsEverySegment(Walk(1'000'000, 8), 1);
}

TEST(WaveformLine, APlotWithoutWidthDrawsNoLine) {
  TWaveform chart;
  chart.SetShowBaseLine(false);
  chart.resize(6, 106);  // the default insets of 3 leave no width
  chart.show();
  chart.MainSeries()->AddYValues(Walk(10000, 9));
  chart.Repaint();
  const QImage& surface = chart.Surface();
  for (int y = 0; y < surface.height(); ++y)
    for (int x = 0; x < surface.width(); ++x)
      ASSERT_NE(surface.pixel(x, y), platform::ToQRgb(clLime)) << x << "," << y;
}

namespace {

// The line drawn from columns found once, and the range found with them,
// against the line thinned straight from the values and the range a scan of
// them gives.
void ExpectColumnsGiveTheSameLineAndRange(const TArrOfDouble& values, double xStep, double yStep) {
  charts::LineColumns columns;
  columns.Find(values, xStep);
  double min = 99, max = 99;
  charts::SeriesValueRange(values, min, max);
  EXPECT_EQ(columns.Min(), min);
  EXPECT_EQ(columns.Max(), max);
  const charts::ScaledPoints points(values, xStep, yStep);
  EXPECT_TRUE(columns.Describe(points));
  charts::Polylines fromColumns, fromValues;
  charts::ThinLine(points, columns, fromColumns);
  charts::ThinLine(points, fromValues);
  EXPECT_EQ(fromColumns.points, fromValues.points);
  EXPECT_EQ(fromColumns.counts, fromValues.counts);
}

}  // namespace

TEST(WaveformLine, ColumnsFoundOnceGiveTheSameLineAndRange) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kMax = std::numeric_limits<double>::max();
  TArrOfDouble alternating(100000);  // more stretches than are kept
  for (qsizetype i = 0; i < alternating.size(); ++i) alternating[i] = i % 2 ? kNaN : i % 7;
  struct Case {
    const char* name;
    TArrOfDouble values;
    double xStep, yStep;
  } cases[] = {
      {"walk", Walk(300000, 1), 1600.0 / 300000, 0.3},
      {"gap every 1000", Walk(1'000'000, 2, 1000), 1600.0 / 1'000'000, 0.05},
      {"gap every 10000, narrow", Walk(1'000'000, 3, 10000), 6.0 / 1'000'000, -0.05},
      {"flat", TArrOfDouble(50000, 2.5), 0.01, 4},
      {"ends and gaps", {0, 1, 2, 1, 0, 2, 3, 5, 4, 5, kNaN, 2, 2, 9, 1, 6, 6}, 0.25, 3},
      {"negative step, zero step", {-3, 7, kNaN, 2, 1, -8, 4, 4}, 0.5, -2},
      {"zero Y step", {-3, 7, kNaN, 2, 1, -8, 4, 4}, 0.5, 0},
      {"infinities", {kMax, -kMax, kInf, kMax / 2, -kInf, 3, kNaN, -kMax / 3}, 0.25, 1.5e-307},
      {"no gaps", {}, 1, 1},
      {"only gaps", {kNaN, kInf, -kInf}, 1, 1},
      {"one column", Walk(1000, 4), 0, 1},
      {"no usable X step", Walk(1000, 5), -0.5, 1},
      {"alternating with gaps", alternating, 1600.0 / 100000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectColumnsGiveTheSameLineAndRange(c.values, c.xStep, c.yStep);
  }
}

TEST(WaveformLine, ColumnsFollowTheirValuesAndStep) {
  const TArrOfDouble a = Walk(20000, 6), b = Walk(20000, 7);
  charts::LineColumns columns;
  columns.Find(a, 0.08);
  EXPECT_FALSE(columns.Describe(charts::ScaledPoints(b, 0.08, 1)));
  EXPECT_FALSE(columns.Describe(charts::ScaledPoints(a, 0.04, 1)));
  // Columns found for other values or another step are not drawn from.
  charts::Polylines fromOther, fromValues;
  charts::ThinLine(charts::ScaledPoints(b, 0.08, 1), columns, fromOther);
  charts::ThinLine(charts::ScaledPoints(b, 0.08, 1), fromValues);
  EXPECT_EQ(fromOther.points, fromValues.points);
  columns.Find(b, 0.08);
  double min, max;
  charts::SeriesValueRange(b, min, max);
  EXPECT_EQ(columns.Min(), min);
  EXPECT_EQ(columns.Max(), max);
  columns.Forget();
  EXPECT_FALSE(columns.Describe(charts::ScaledPoints(b, 0.08, 1)));
}
