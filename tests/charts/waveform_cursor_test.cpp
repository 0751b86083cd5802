#include "charts/waveform_cursor.h"

#include <gtest/gtest.h>

#include "charts/waveform_scale.h"

namespace {

// Points as the scaling makes them: n values over a plot `width` wide.
TPointArray PointsAcross(int n, int width) {
  return charts::ScaledPoints(TArrOfDouble(n, 0.0), static_cast<double>(width) / n, 1);
}

TEST(WaveformCursor, NearestPointFollowsTheMouseColumn) {
  // 10 points, 50 pixels apart, plot from x = 3 to x = 503.
  const TPointArray points = PointsAcross(10, 500);
  struct Case {
    int x, index;
  } cases[] = {
      {0, 0},                                       // left of the plot: the first point
      {2, 0},    {3, 0},   {53, 1},   {77, 0 + 1},  // 74 from the left edge: nearer to 50
      {28, 0},                                      // exactly between 0 and 50: the left one
      {29, 1},   {453, 9}, {470, -1}, {479, -1},    // right of the last point but inside: no point
      {503, -1}, {504, 9},                          // right of the plot: the last point
  };
  for (const Case& c : cases)
    EXPECT_EQ(charts::NearestPointIndex(points, c.x, 3, 503), c.index) << c.x;
  EXPECT_EQ(charts::NearestPointIndex(TPointArray(), 600, 3, 503), -1);
}

TEST(WaveformCursor, NearestPointAmongManyPerColumnIsTheFirstOfThatColumn) {
  const TPointArray points = PointsAcross(1000, 100);  // ten points per column
  EXPECT_EQ(charts::NearestPointIndex(points, 3 + 40, 3, 103), 395);
  EXPECT_EQ(points[395].x(), 40);
  EXPECT_EQ(points[394].x(), 39);
}

TEST(WaveformCursor, ZoomSpanRunsFromTheFirstPointAtTheStartToTheLastAtTheEnd) {
  const TPointArray points = PointsAcross(10, 500);  // x = 0, 50, ... 450 (+3)
  using Span = std::optional<std::pair<int, int>>;
  struct Case {
    int start, end;
    Span span;
  } cases[] = {
      {3, 503, Span({0, 9})},   {4, 103, Span({1, 2})},  // 103 is point 2 exactly
      {4, 102, Span({1, 1})},                            // one point: no zoom
      {53, 54, Span({1, 1})},   {3, 4, Span({0, 0})},
      {454, 503, std::nullopt},  // starts right of the last point
      {453, 503, Span({9, 9})},
  };
  for (const Case& c : cases)
    EXPECT_EQ(charts::ZoomSpan(points, 3, c.start, c.end), c.span) << c.start << " " << c.end;
}

TEST(WaveformCursor, ZoomEndOnAColumnOfManyPointsTakesItsFirstPoint) {
  const TPointArray points = PointsAcross(100, 10);  // ten points per column
  EXPECT_EQ(charts::ZoomSpan(points, 0, 2, 5), std::make_pair(15, 45));
  EXPECT_EQ(points[15].x(), 2);
  EXPECT_EQ(points[45].x(), 5);
  EXPECT_EQ(points[44].x(), 4);
}

TEST(WaveformCursor, KeysMoveAndClampTheCursor) {
  using K = charts::CursorKey;
  struct Case {
    K key;
    int current, count, index;
  } cases[] = {
      {K::Right, -1, 100, 0},
      {K::PageDown, -1, 100, 9},
      {K::Left, -1, 100, 0},
      {K::PageUp, -1, 100, 0},
      {K::PageUp, 15, 100, 5},
      {K::PageDown, 95, 100, 99},
      {K::End, 3, 100, 99},
      {K::Home, 50, 100, 0},
      {K::Right, 99, 100, 99},
      {K::Left, 7, 100, 6},
      {K::Right, 5, 0, -1},
      {K::Home, 5, 0, -1},
      {K::Right, 2147483647, 100, 99},
  };
  for (const Case& c : cases)
    EXPECT_EQ(charts::CursorKeyIndex(c.key, c.current, c.count), c.index)
        << static_cast<int>(c.key) << " " << c.current;
}

}  // namespace
