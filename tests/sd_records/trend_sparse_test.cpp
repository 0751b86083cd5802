// A 30-day one-second recording: a 5.01 GiB data file whose offsets pass
// 4 GiB. Only the blocks read here hold data; the rest are holes.

#include <gtest/gtest.h>

#include <QFileInfo>

#include "tests/sd_records/trend_fixture.h"

namespace {

using trendtest::HoldsPoints;
using trendtest::TrendFilesTest;
using trendtest::TrendRecordSpec;
using trendtest::TrendStat;

// 30 days of one-second points is 2,592,000 points, stored 32 to a block.
constexpr int64_t kPoints = 30 * 86400;
constexpr int64_t kBlocks = kPoints / 32;                    // 81000
constexpr int64_t kAcross4GiB = (int64_t{1} << 32) / 66432;  // block 64652 holds offset 2^32

class SparseTrendTest : public TrendFilesTest {
 protected:
  void SetUp() override {
    TrendFilesTest::SetUp();
    TrendRecordSpec spec;
    spec.points = kPoints;
    // Only block 0, the 17 blocks around the 4 GiB boundary and the last 4 blocks hold data. The
    // reads below stay inside these blocks, except where a hole is meant.
    spec.writeBlock = [](int64_t b) {
      return b == 0 || (b >= kAcross4GiB - 8 && b <= kAcross4GiB + 8) || b >= kBlocks - 4;
    };
    state = BuildAndRead(spec);
    // The file must really be larger than 5 GiB, so its offsets run past 32 bits.
    ASSERT_GT(QFileInfo(DataFile(folder)).size(), int64_t{5} << 30);
  }
  TTrendRecordState state;
};

TEST_F(SparseTrendTest, ARangeAcrossTheFourGiBOffsetReadsItsOwnPoints) {
  // first = 32·64647+17 = 2,068,721 and last = 32·64658+3 = 2,069,059. These lie in blocks 64647
  // to 64658, all of them written.
  const int64_t first = 32 * (kAcross4GiB - 5) + 17, last = 32 * (kAcross4GiB + 6) + 3;
  // The first, a middle and the last channel each sit at a different place inside a block.
  for (const int c : {0, 86, 172}) {
    SCOPED_TRACE(c);
    TTrendValue v;
    // The last argument turns off the NaN check.
    ASSERT_TRUE(GetSDTrend(state, DataFile(folder), state.PointTime(first), state.PointTime(last),
                           c, v, false));
    EXPECT_TRUE(HoldsPoints(v, state, c, first, last));
  }
}

TEST_F(SparseTrendTest, TheWholeChannelReadsToTheLastPoint) {
  TTrendValue v;
  ASSERT_TRUE(ReadAll(state, 172, v));
  ASSERT_EQ(v.Avg[1].size(), kPoints);
  EXPECT_EQ(v.Avg[0].back(), state.SDTrnedTimeStop());
  for (int64_t p = 0; p < kPoints; ++p) ASSERT_EQ(v.Avg[0][p], state.PointTime(p)) << p;
  for (const int64_t p : {int64_t{0}, 32 * kAcross4GiB + 5, kPoints - 1})
    EXPECT_EQ(v.Max[1][p], testsupport::TrendSample(172, p, TrendStat::Max)) << p;
  // Point 32000 is in block 1000, which was never written, so it reads as zero.
  EXPECT_EQ(v.Min[1][32 * 1000], 0.0);  // a hole
}

}  // namespace
