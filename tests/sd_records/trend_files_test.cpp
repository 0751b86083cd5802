/*
 * Tests how trend records are read from a record folder: the point count taken from the length
 * file, and GetSDTrend's reads of one channel over a time range. Each test describes a record in a
 * TrendRecordSpec, has the fixture build its files and read a TTrendRecordState, then reads
 * through GetSDTrend or the fixture's ReadAll. HoldsPoints then checks that the result holds the
 * expected points of that channel. Ranges are given as times taken from the state read, so the
 * state has to be read first. Data files are resized or rebuilt after reading to produce short or
 * changed files.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <bit>
#include <cmath>
#include <limits>

#include "meter_protocol/trend_record.h"
#include "tests/sd_records/trend_fixture.h"

namespace {

using trendtest::HoldsPoints;
using trendtest::TrendFilesTest;
using trendtest::TrendRecordSpec;
using trendtest::TrendStat;

// The byte size these cases give one full block of the data file.
constexpr int64_t kBlock = 66432;

// The expected count is (size − 1) × 32 plus an amount from the last byte. Three bytes ending in
// 0x05 give 2 × 32 + 5 = 69, and ending in 0x40 give 64 + 64 = 128. A last byte of 0xFF counts the
// same as 0x20, and a missing, empty or single-zero file gives 0.
TEST_F(TrendFilesTest, LengthFileGivesThePointCountFromItsLastByte) {
  struct Case {
    const char* name;
    std::optional<QByteArray> bytes;  // nullopt: no file
    int64_t points;
  };
  const Case cases[] = {
      {"missing", std::nullopt, 0},
      {"empty", QByteArray(), 0},
      {"one 0x00", QByteArray(1, 0x00), 0},
      {"one 0x01", QByteArray(1, 0x01), 1},
      {"ending in 0x20", QByteArray("\x07\x00\x20", 3), 96},
      {"ending in 0xFF", QByteArray("\x20\x20\xFF", 3), 96},
      {"ending in 0x05", QByteArray("\x20\x20\x05", 3), 69},
      {"ending in 0x40", QByteArray("\x20\x20\x40", 3), 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrendRecordSpec spec;
    spec.withLengthFile = c.bytes.has_value();
    spec.lengthFile = c.bytes;
    spec.withDataFile = false;
    const QString folder = Build(spec, c.name);
    EXPECT_EQ(GetSDTrendPtCount(folder), c.points);
    // A trailing slash on the folder must not change the count.
    EXPECT_EQ(GetSDTrendPtCount(folder + "/"), c.points);
  }
  // (size - 1) x 32 does not wrap at 32 bits.
  EXPECT_EQ(TrendPointCount((uint64_t{1} << 27) + 1, 0), int64_t{1} << 32);
  // (2^27 + 1 − 1) × 32 = 2^32 must come back whole, and a size whose product cannot fit in 64
  // bits gives 0.
  EXPECT_EQ(TrendPointCount(std::numeric_limits<uint64_t>::max(), 0x20), 0);
}

// Whole-record reads: full blocks channel-major, block F never read (the
// builder fills it with a sentinel), the tail point-major behind it.
TEST_F(TrendFilesTest, WholeRecordsReadEveryPointOfTheChannel) {
  // Counts below, at and above multiples of 32, up to 99 full blocks with a tail. Channels 0, 1,
  // 86 and 172 run from the first channel to the last one accepted.
  for (const int64_t points : {1, 31, 32, 64, 66, 70, 96, 100, 99 * 32 + 5}) {
    SCOPED_TRACE(testing::Message() << "T = " << points);
    TrendRecordSpec spec;
    spec.points = points;
    const TTrendRecordState state = BuildAndRead(spec);
    for (const int c : {0, 1, 86, 172}) {
      SCOPED_TRACE(testing::Message() << "channel " << c);
      TTrendValue v;
      ASSERT_TRUE(ReadAll(state, c, v));
      EXPECT_TRUE(HoldsPoints(v, state, c, 0, points - 1));
    }
  }
}

// A record with zero points reads successfully without any data file. The 42.0 already in v.Avg[1]
// survives, and v.Avg[0] stays empty.
TEST_F(TrendFilesTest, ARecordWithoutPointsReadsNothingAndKeepsTheValues) {
  TTrendValue v;
  v.Avg[1] = {42.0};
  for (const bool withLengthFile : {false, true}) {
    TrendRecordSpec spec;
    spec.withLengthFile = withLengthFile;
    spec.lengthFile = QByteArray(1, 0);
    spec.withDataFile = false;  // not even looked for
    const TTrendRecordState state = BuildAndRead(spec);
    EXPECT_TRUE(ReadAll(state, 0, v));
    EXPECT_EQ(v.Avg[1], TArrOfDouble{42.0});
    EXPECT_TRUE(v.Avg[0].isEmpty());
  }
}

// Ranges given by the points' own times, as the export passes them.
TEST_F(TrendFilesTest, RangesReadTheirPointsAcrossBlocksAndTail) {
  struct Case {
    int64_t points, first, last;
  };
  const Case cases[] = {
      {100, 30, 40},                            // block 0 j = 30, 31; block 1 j = 0..8
      {66, 63, 64},                             // block 1 j = 31, tail record 0
      {70, 66, 69},                             // tail records 2..5
      {70, 65, 65},                             // one tail record
      {100, 5, 5},                              // one point
      {99 * 32 + 5, 99 * 32 - 3, 99 * 32 + 4},  // over block 99 into the tail
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "T = " << c.points << ", " << c.first << ".." << c.last);
    TrendRecordSpec spec;
    spec.points = c.points;
    spec.intervalIndex = 6;  // 60 s
    const TTrendRecordState state = BuildAndRead(spec);
    TTrendValue v;
    ASSERT_TRUE(GetSDTrend(state, DataFile(folder), state.PointTime(c.first),
                           state.PointTime(c.last), 7, v, false));
    EXPECT_TRUE(HoldsPoints(v, state, 7, c.first, c.last));
  }
}

// One TTrendValue is reused for channel 4 over points 40..66, then for channel 5 over the whole
// record. A copy taken after the first read must still hold channel 3's points 0..69 after v has
// been overwritten.
TEST_F(TrendFilesTest, OneResultServesChannelAfterChannel) {
  TrendRecordSpec spec;
  spec.points = 70;
  const TTrendRecordState state = BuildAndRead(spec);
  TTrendValue v;
  ASSERT_TRUE(ReadAll(state, 3, v));
  const TTrendValue kept = v;  // a caller holding on to the first read
  ASSERT_TRUE(
      GetSDTrend(state, DataFile(folder), state.PointTime(40), state.PointTime(66), 4, v, true));
  EXPECT_TRUE(HoldsPoints(v, state, 4, 40, 66));
  EXPECT_TRUE(HoldsPoints(kept, state, 3, 0, 69));
  ASSERT_TRUE(ReadAll(state, 5, v));
  EXPECT_TRUE(HoldsPoints(v, state, 5, 0, 69));
}

// Spans to the record's start and stop are taken to whole seconds (halves
// upward) and then to whole intervals, so a range widens outward to the
// point at or before its start and the one at or after its end.
TEST_F(TrendFilesTest, RangesBetweenPointsWidenToWholePoints) {
  TrendRecordSpec spec;
  spec.points = 40;
  spec.intervalIndex = 6;  // 60 s
  const TTrendRecordState state = BuildAndRead(spec);
  const double ms = 1.0 / platform::MSecsPerDay;
  struct Case {
    const char* name;
    double startMs, stopMs;  // after the record's start, before its stop
    int64_t first, last;
  };
  // With 60 s points, a start 59.4 s in rounds to 59 s, which lies inside the first interval and
  // widens back to point 0. 59.5 s rounds up to 60 s, which is point 1 itself. A stop 59.5 s early
  // rounds to 60 s and lands on point 38. In the last case the stop falls 5 min 40 s after the
  // start, which widens up to point 6.
  const Case cases[] = {
      {"30 s after the start", 30000, 0, 0, 39},
      {"30.5 s after the start", 30500, 0, 0, 39},
      {"59.4 s after the start", 59400, 0, 0, 39},
      {"59.5 s after the start", 59500, 0, 1, 39},
      {"59.4 s before the stop", 0, 59400, 0, 39},
      {"59.5 s before the stop", 0, 59500, 0, 38},
      {"between points 5 and 6", 5 * 60000 + 20000, 33 * 60000 + 20000, 5, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTrendValue v;
    ASSERT_TRUE(GetSDTrend(state, DataFile(folder), state.SDTrnedTimeStart() + c.startMs * ms,
                           state.SDTrnedTimeStop() - c.stopMs * ms, 3, v, true));
    // Each point keeps its own time, whatever the range's start.
    EXPECT_TRUE(HoldsPoints(v, state, 3, c.first, c.last));
  }
}

TEST_F(TrendFilesTest, AShortDataFileFailsWhereTheRangeNeedsIt) {
  struct Case {
    const char* name;
    int64_t points;
    int64_t fileSize;
    int64_t last;  // of the range; the range starts at point 0
    bool ok;
  };
  const int64_t tail66 = 3 * kBlock;  // T = 66: F = 2, two tail records
  // Span example: a range ending at point 50 × 32 lies in block 50, inside the first span of 100
  // blocks, so the file must hold 100 full blocks, and one byte less fails. Point 150 × 32 needs
  // 200 blocks.
  const Case cases[] = {
      {"T = 64 without block F", 64, 2 * kBlock, 63, false},
      {"T = 64 with block F", 64, 3 * kBlock, 63, true},
      {"tail short by a byte", 66, tail66 + 2 * 2076 - 1, 65, false},
      {"tail short, range ends in a full block", 66, tail66 + 2 * 2076 - 1, 63, true},
      {"no tail, range ends in a full block", 66, tail66, 40, true},
      {"no block F, range ends in a full block", 66, 2 * kBlock, 40, false},
      // Long records: the file must hold the 100-block span that holds the
      // range's last block.
      {"span of 100 blocks present", 250 * 32, 100 * kBlock, 50 * 32, true},
      {"span of 100 blocks short", 250 * 32, 100 * kBlock - 1, 50 * 32, false},
      {"second span present", 250 * 32, 200 * kBlock, 150 * 32, true},
      {"second span short", 250 * 32, 200 * kBlock - 1, 150 * 32, false},
      {"empty file", 64, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrendRecordSpec spec;
    spec.points = c.points;
    // The builder writes only blocks 0, 1 and every fiftieth, and the resize then sets each case's
    // file size.
    spec.writeBlock = [](int64_t block) { return block < 2 || block % 50 == 0; };
    const TTrendRecordState state = BuildAndRead(spec);
    ASSERT_TRUE(QFile::resize(DataFile(folder), c.fileSize));
    TTrendValue v;
    EXPECT_EQ(GetSDTrend(state, DataFile(folder), state.SDTrnedTimeStart(), state.PointTime(c.last),
                         0, v, true),
              c.ok);
    // A failed read leaves v.Avg[0] empty rather than partly filled.
    if (!c.ok) {
      EXPECT_TRUE(v.Avg[0].isEmpty());
    }
  }
}

TEST_F(TrendFilesTest, ReadsOutsideTheRecordStateOrTheChannelsAreRefused) {
  TrendRecordSpec spec;
  spec.points = 40;
  const TTrendRecordState state = BuildAndRead(spec);
  const QString other = Build(spec, "R0002");
  const double start = state.SDTrnedTimeStart(), stop = state.SDTrnedTimeStop();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    TTrendRecordState state;
    QString file;
    int channel;
    double start, stop;
  };
  // Each case must return false with v.Avg[0] empty. Channels outside 0..172, another folder's
  // data file, a state never read, a NaN start, a stop past year 9999, a missing file and a path
  // naming a directory are all refused.
  const Case cases[] = {
      {"channel -1", state, DataFile(folder), -1, start, stop},
      {"channel 173", state, DataFile(folder), 173, start, stop},
      {"another folder", state, DataFile(other), 0, start, stop},
      {"no record read", TTrendRecordState(), DataFile(folder), 0, start, stop},
      {"start no date", state, DataFile(folder), 0, nan, stop},
      {"stop beyond 9999", state, DataFile(folder), 0, start, 3e6},
      {"missing data file", state, DataFile(folder) + ".gone", 0, start, stop},
      {"data file a folder", state, QDir(folder).filePath("DATA.DAT.d"), 0, start, stop},
  };
  // DATA.DAT.d has to exist before the loop, so that the last case meets a directory and not a
  // missing path.
  ASSERT_TRUE(QDir(folder).mkdir("DATA.DAT.d"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTrendValue v;
    EXPECT_FALSE(GetSDTrend(c.state, c.file, c.start, c.stop, c.channel, v, true));
    EXPECT_TRUE(v.Avg[0].isEmpty());
  }
  // The folder may be named with a trailing separator or another spelling.
  TTrendValue v;
  // The extra "/./" still resolves to the state's own folder, so all 40 points are read.
  EXPECT_TRUE(GetSDTrend(state, folder + "/./DATA.DAT", start, stop, 0, v, true));
  EXPECT_TRUE(HoldsPoints(v, state, 0, 0, 39));
}

// Two-hour points from 9999-12-31 21:00 put point 1 at 23:00. After the rebuild with 3 points,
// point 2 would fall in year 10000, so reading with the old state fails although the state itself
// held only 2 points.
TEST_F(TrendFilesTest, PointsAddedSinceTheStateWasReadMustHaveADate) {
  TrendRecordSpec spec;
  spec.startStamp =
      GetInt64FromeDateTime(platform::EncodeDate(9999, 12, 31) + platform::EncodeTime(21, 0, 0, 0));
  spec.intervalIndex = 14;  // 2 h: point 1 at 23:00 is the last of the calendar
  spec.points = 2;
  const TTrendRecordState state = BuildAndRead(spec);
  TTrendValue v;
  EXPECT_TRUE(ReadAll(state, 0, v));
  spec.points = 3;
  Build(spec);
  EXPECT_FALSE(ReadAll(state, 0, v));
}

TEST_F(TrendFilesTest, CheckNanTurnsOverloadAndNoValuePatternsIntoZero) {
  // Overloads and no-value marks, then numbers beside them that stay.
  const uint32_t patterns[] = {0x7F800000u, 0xFF800000u, 0x7FC00000u, 0x7F800001u, 0xFFC00001u,
                               0x4997E5E0u, 0xFFFFFFFFu, 0x4997E5DFu, 0x4997E5E1u, 0x7F7FFFFFu,
                               0xFF7FFFFFu, 0x80000000u, 0x00000001u, 0xC997E5E0u};
  // Patterns 0..6 must read as zero when checked, and the rest must keep their stored value.
  const size_t invalid = 7;
  TrendRecordSpec spec;
  spec.points = 50;  // points 32.. lie in the tail
  spec.sample = [&](int c, int64_t p, TrendStat s) {
    // p % 32 puts the patterns at the same offsets in the first block and in the tail, as points 0
    // and 32 below.
    const size_t i = static_cast<size_t>(p % 32);
    return c == 5 && i < std::size(patterns) ? std::bit_cast<float>(patterns[i])
                                             : testsupport::TrendSample(c, p, s);
  };
  const TTrendRecordState state = BuildAndRead(spec);
  TTrendValue raw, checked;
  ASSERT_TRUE(ReadAll(state, 5, raw, false));
  ASSERT_TRUE(ReadAll(state, 5, checked, true));
  for (const int64_t p : {0, 32}) {
    for (size_t i = 0; i < std::size(patterns); ++i) {
      SCOPED_TRACE(testing::Message()
                   << "point " << p + i << std::hex << " pattern " << patterns[i]);
      const double stored = std::bit_cast<float>(patterns[i]);
      for (const auto* a : {&raw.Avg, &raw.Max, &raw.Min}) {
        const double got = (*a)[1][p + static_cast<int64_t>(i)];
        // The unchecked read returns each stored single as a double, with NaN matched through
        // isnan, since NaN never compares equal.
        EXPECT_TRUE(std::isnan(stored) ? std::isnan(got) : got == stored);
      }
      for (const auto* a : {&checked.Avg, &checked.Max, &checked.Min}) {
        const double got = (*a)[1][p + static_cast<int64_t>(i)];
        // Comparing bit patterns instead of values makes the sign of a zero count, which == would
        // ignore.
        EXPECT_EQ(std::bit_cast<uint64_t>(got),
                  std::bit_cast<uint64_t>(i < invalid ? 0.0 : stored));
      }
    }
  }
  // Point 20 lies past the patterns and must keep the builder's ordinary sample.
  EXPECT_EQ(checked.Avg[1][20], testsupport::TrendSample(5, 20, TrendStat::Avg));
}

}  // namespace
