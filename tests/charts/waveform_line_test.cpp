#include <gtest/gtest.h>

#include "charts/waveform_line.h"
#include "charts/waveform_scale.h"

namespace {

TEST(WaveformLine, KeepsFirstLowestHighestAndLastOfEachColumnAndBreaksAtGaps) {
  const int gap = charts::kNoPointY;
  const TPointArray points = {{0, 5}, {0, 2}, {0, 7}, {0, 2}, {0, 9}, {0, 4},  // one column
                              {1, 3},                                          // alone
                              {1, gap},                                        // a gap
                              {1, 6}, {2, 6}, {2, 6}, {2, 1}, {3, 8}};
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
  const TPointArray middle = {{4, 3}, {4, 5}, {4, 4}, {4, 5}, {5, 0}};
  charts::Polylines lines;
  charts::ThinLine(middle, lines);
  EXPECT_EQ(lines.points, (std::vector<QPoint>{{4, 3}, {4, 5}, {4, 5}, {5, 0}}));
  const TPointArray end = {{4, 3}, {4, 5}, {4, 4}, {4, 5}, {5, charts::kNoPointY}};
  charts::ThinLine(end, lines);
  EXPECT_EQ(lines.points, (std::vector<QPoint>{{4, 3}, {4, 5}, {4, 4}, {4, 5}}));
  charts::ThinLine({{4, charts::kNoPointY}}, lines);
  EXPECT_TRUE(lines.counts.empty());
}

}  // namespace
