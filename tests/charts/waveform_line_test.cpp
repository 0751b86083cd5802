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

TEST(WaveformLine, TheLastColumnOfALineIsKeptWhole) {
  // In the middle the last point (5) is where the next segment starts; at
  // the end only the stroke 5 -> 4 draws its row, so nothing may be dropped.
  const std::vector<QPoint> middle = {{4, 3}, {4, 5}, {4, 4}, {4, 5}, {5, 0}};
  charts::Polylines lines;
  charts::ThinLine(middle, lines);
  EXPECT_EQ(lines.points, (std::vector<QPoint>{{4, 3}, {4, 5}, {4, 5}, {5, 0}}));
  const std::vector<QPoint> end = {{4, 3}, {4, 5}, {4, 4}, {4, 5}, {5, charts::kNoPointY}};
  charts::ThinLine(end, lines);
  EXPECT_EQ(lines.points, (std::vector<QPoint>{{4, 3}, {4, 5}, {4, 4}, {4, 5}}));
  charts::ThinLine(std::vector<QPoint>{{4, charts::kNoPointY}}, lines);
  EXPECT_TRUE(lines.counts.empty());
}

}  // namespace

namespace {

// Points drawn both ways on one picture size: thinned, as a series draws
// its line, and segment by segment; the bytes must be equal.
void ExpectThinnedEqualsEverySegment(const TPointArray& points, QPoint origin, QSize size) {
  QImage thinned(size, QImage::Format_RGB32);
  thinned.fill(0);
  QImage everySegment = thinned.copy();

  platform::Canvas a(&thinned);
  a.SetMapping(origin, true);
  a.pen = platform::Pen{clLime, platform::PenStyle::Solid};
  charts::Polylines lines;
  charts::ThinLine(points, lines);
  const QPoint* run = lines.points.data();
  for (const int count : lines.counts) {
    a.Polyline(std::span<const QPoint>(run, static_cast<size_t>(count)));
    run += count;
  }

  platform::Canvas b(&everySegment);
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
  ASSERT_EQ(thinned.sizeInBytes(), everySegment.sizeInBytes());
  EXPECT_EQ(std::memcmp(thinned.constBits(), everySegment.constBits(),
                        static_cast<size_t>(thinned.sizeInBytes())),
            0);
  EXPECT_NE(thinned, QImage(size, QImage::Format_RGB32));  // something was drawn
}

// A chart's main series on a 1600 x 600 plot, drawn both ways.
void ExpectChartLineEqualsEverySegment(const TArrOfDouble& values) {
  TWaveform chart;
  chart.resize(1606, 606);
  chart.show();
  chart.MainSeries()->AddYValues(values);
  chart.Repaint();
  const TPointArray& points = chart.MainSeries()->Points();
  ASSERT_EQ(points.size(), values.size());
  const QPoint origin(
      3, 3 + charts::PixelRound(chart.AxisYMax() * 600 / (chart.AxisYMax() - chart.AxisYMin())));
  ExpectThinnedEqualsEverySegment(points, origin, QSize(1606, 606));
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
}

TEST(WaveformLine, ThinnedLineHasTheSameBytesAsEverySegmentDrawn) {
  std::mt19937 random(20261214);
  std::normal_distribution<double> noise(0, 1);
  std::uniform_int_distribution<int> rare(0, 40000);

  // A random walk with spikes, gaps and stretches of one repeated value.
  TArrOfDouble walk(300000);
  double level = 0;
  for (qsizetype i = 0; i < walk.size(); ++i) {
    level += noise(random);
    const int r = rare(random);
    walk[i] = r == 0                ? std::numeric_limits<double>::quiet_NaN()
              : r == 1              ? level * 50
              : (i / 5000) % 7 == 3 ? std::round(level / 40) * 40
                                    : level;
  }
  ExpectChartLineEqualsEverySegment(walk);

  // White noise, hundreds of points per column.
  TArrOfDouble noisy(600000);
  for (double& v : noisy) v = noise(random);
  ExpectChartLineEqualsEverySegment(noisy);
}
