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

TEST(WaveformLine, ALineThatEndsOnAColumnExtremeKeepsThatPointOnce) {
  charts::Polylines lines;
  charts::ThinLine({{4, 1}, {4, 3}, {4, 8}}, lines);  // the last point is the highest
  EXPECT_EQ(lines.points, (std::vector<QPoint>{{4, 1}, {4, 8}}));
  charts::ThinLine({{4, charts::kNoPointY}}, lines);
  EXPECT_TRUE(lines.counts.empty());
}

}  // namespace
