/*
 * Checks how TTrendRecordState reads a record that the test builder writes into a temporary
 * folder. It checks the start, interval and stop times, the point count, the per-point times, and
 * the channel names and units. Every test goes through the fixture's BuildAndRead or Build, which
 * also sets `folder` to the last record built. Because `folder` changes with each build, the
 * IsReadFrom checks must use the folder of the build they mean. A read that fails must leave an
 * earlier state exactly as it was, and one test copies a state to check this.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <vector>

#include "platform/date_time.h"
#include "tests/sd_records/trend_fixture.h"

namespace {

using platform::EncodeDate;
using platform::EncodeTime;
using trendtest::TrendFilesTest;
using trendtest::TrendRecordSpec;

// Turns a calendar date and time into the int64 stamp the builder writes as a record's start,
// using the same encoding the state decodes.
int64_t Stamp(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
  return GetInt64FromeDateTime(EncodeDate(y, m, d) + EncodeTime(h, n, s, 0));
}

TEST_F(TrendFilesTest, StateTakesStartIntervalAndStopFromTheRecord) {
  TrendRecordSpec spec;
  spec.points = 86400;  // one day of one-second points
  spec.startStamp = Stamp(2014, 6, 1);
  // Stop point 0 and enable-time index 17 are profile fields that the state must hand back
  // unchanged through Profile().
  spec.stopPoint = 0;
  spec.enableTimeIndex = 17;
  // No data file is written, and reading the state still succeeds without one.
  spec.withDataFile = false;
  const TTrendRecordState day = BuildAndRead(spec);
  EXPECT_EQ(day.SDTrendTimeInterval(), 1);
  EXPECT_EQ(day.SDTrnedTimeStart(), EncodeDate(2014, 6, 1));
  // 86400 points one second apart put the last point 86399 s after midnight, which is 23:59:59 on
  // the start day.
  EXPECT_EQ(day.SDTrnedTimeStop(), EncodeDate(2014, 6, 1) + EncodeTime(23, 59, 59, 0));
  EXPECT_EQ(day.PointCount(), 86400);
  EXPECT_EQ(day.Profile().Time.StopPoint, 0u);
  EXPECT_EQ(day.Profile().Time.RecordSetup.Enable_Time, 17u);
  // A trailing separator still names the same folder, but a longer name does not.
  EXPECT_TRUE(day.IsReadFrom(folder + "/"));
  EXPECT_FALSE(day.IsReadFrom(folder + "X"));

  // Index 6 gives a 60 s step. The spec keeps stopPoint 0 and enable index 17 from the day record.
  spec.intervalIndex = 6;
  spec.points = 3;
  spec.startStamp = Stamp(2014, 6, 6, 10, 9, 8);
  const TTrendRecordState minutes = BuildAndRead(spec);
  EXPECT_EQ(minutes.SDTrendTimeInterval(), 60);
  // Point 1 is one 60 s step after 10:09:08, so it falls at 10:10:08.
  EXPECT_EQ(minutes.PointTime(1), EncodeDate(2014, 6, 6) + EncodeTime(10, 10, 8, 0));
  // With 3 points, the stop is point 2, two minutes after the start.
  EXPECT_EQ(minutes.SDTrnedTimeStop(), EncodeDate(2014, 6, 6) + EncodeTime(10, 11, 8, 0));

  // A record without points keeps the stop time read before.
  TTrendRecordState state = day;
  // With no length file the record has no points. The spec still carries the minutes record's
  // start, which is why the start compared below matches `minutes`.
  spec.withLengthFile = false;
  folder = Build(spec, "R0002");
  ASSERT_TRUE(state.Read(folder));
  EXPECT_EQ(state.PointCount(), 0);
  EXPECT_EQ(state.SDTrnedTimeStart(), minutes.SDTrnedTimeStart());
  EXPECT_EQ(state.SDTrnedTimeStop(), day.SDTrnedTimeStop());
  EXPECT_TRUE(state.IsReadFrom(folder));
}

// The times of a run of points, as a read fills them, are each point's own
// to the last bit: across midnights from starts with milliseconds, before
// and after the date-time epoch, and over records of years.
TEST_F(TrendFilesTest, TimesOfARunAreThePointsOwn) {
  // `first` and `count` select the run passed to PointTimes, and `intervalIndex` sets the step: 0
  // is one second and 14 is two hours, as other tests here show.
  struct Case {
    const char* name;
    int64_t start;
    uint32_t intervalIndex;
    int64_t first, count;
  } cases[] = {
      {"three days of seconds", Stamp(2014, 6, 1, 23, 59, 59) + 750 * cdTime_100k_ms, 0, 17,
       3 * 86400},
      {"across the epoch", Stamp(1899, 12, 28, 22, 30, 0) + 1 * cdTime_100k_ms, 4, 0, 40000},
      {"early in the calendar", Stamp(3, 2, 27, 1, 2, 3) + 999 * cdTime_100k_ms, 13, 5, 20000},
      {"decades of two hours", Stamp(2020, 2, 29, 12, 0, 0) + 500 * cdTime_100k_ms, 14, 0, 200000},
      {"one point", Stamp(2014, 6, 1), 0, 86399, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrendRecordSpec spec;
    // The record ends exactly at the run's last point, so the run reaches the final point.
    spec.points = c.first + c.count;
    spec.startStamp = c.start;
    spec.intervalIndex = c.intervalIndex;
    spec.withDataFile = false;
    const TTrendRecordState state = BuildAndRead(spec);
    std::vector<platform::TDateTime> times(static_cast<size_t>(c.count));
    // The batch fill must match each single PointTime call exactly, not just within a tolerance.
    // ASSERT_EQ stops the case at its first mismatch.
    state.PointTimes(c.first, c.count, times.data());
    for (int64_t k = 0; k < c.count; ++k)
      ASSERT_EQ(times[static_cast<size_t>(k)], state.PointTime(c.first + k))
          << "point " << c.first + k;
  }
}

TEST_F(TrendFilesTest, AProfileTheStateCannotTakeLeavesItAsItWas) {
  TrendRecordSpec good;
  good.points = 10;
  // This state comes from a record it accepts. Every failing case below starts from a copy of it.
  const TTrendRecordState before = BuildAndRead(good);
  const QString goodFolder = folder;

  struct Case {
    const char* name;
    std::function<void(TrendRecordSpec&)> change;
    // 6280 is the profile size as built. Any other value truncates NTDPRO.SET to that size after
    // building.
    int64_t profileSize = 6280;
  };
  const Case cases[] = {
      {"missing profile", [](TrendRecordSpec& s) { s.withProfile = false; }},
      {"profile one byte short", [](TrendRecordSpec&) {}, 6279},
      {"profile of 100 bytes", [](TrendRecordSpec&) {}, 100},
      {"interval index 15", [](TrendRecordSpec& s) { s.intervalIndex = 15; }},
      {"interval index 0xFFFFFFFF", [](TrendRecordSpec& s) { s.intervalIndex = 0xFFFFFFFF; }},
      {"start in the year 0", [](TrendRecordSpec& s) { s.startStamp = 1; }},
      {"negative start", [](TrendRecordSpec& s) { s.startStamp = -100; }},
      {"last point after 9999",
       [](TrendRecordSpec& s) {
         // 23:00 plus one 2 h step puts point 1 past the end of the year 9999.
         s.startStamp = Stamp(9999, 12, 31, 23, 0, 0);
         s.intervalIndex = 14;  // 2 h
         s.points = 2;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case changes only one thing from the accepted spec.
    TrendRecordSpec spec = good;
    spec.withDataFile = false;
    c.change(spec);
    const QString bad = Build(spec, "Bad");
    if (c.profileSize != 6280) {
      ASSERT_TRUE(QFile::resize(bad + "/NTDPRO.SET", c.profileSize));
    }
    // A failed Read on a copy must leave its folder, times, count and channel texts equal to the
    // original's.
    TTrendRecordState state = before;
    EXPECT_FALSE(state.Read(bad));
    EXPECT_TRUE(state.IsReadFrom(goodFolder));
    EXPECT_FALSE(state.IsReadFrom(bad));
    EXPECT_EQ(state.SDTrnedTimeStart(), before.SDTrnedTimeStart());
    EXPECT_EQ(state.SDTrnedTimeStop(), before.SDTrnedTimeStop());
    EXPECT_EQ(state.PointCount(), before.PointCount());
    // Channel 0's name checks that a rejected profile was not partly copied into the state.
    EXPECT_EQ(state.Profile().CH[0].NameText(), before.Profile().CH[0].NameText());
  }
  // The last point may fall on the last day.
  good.startStamp = Stamp(9999, 12, 31, 21, 0, 0);
  good.intervalIndex = 14;
  good.points = 2;
  const TTrendRecordState late = BuildAndRead(good);
  EXPECT_EQ(late.SDTrnedTimeStop(), EncodeDate(9999, 12, 31) + EncodeTime(23, 0, 0, 0));
}

TEST_F(TrendFilesTest, ChannelTextsEndAtTheirFieldOrTheFirstNul) {
  TrendRecordSpec spec;
  spec.withDataFile = false;
  // Channel 0's name fills its whole field, and channel 2's name has a NUL inside it.
  spec.names = {{0, "ABCDEFGHIJ"}, {1, "U,1\xB0\x80"}, {2, QByteArray("Ab\0Cd", 5)}};
  spec.units = {{0, "kV"}, {1, "123456"}, {2, QByteArray()}};
  const TTrendRecordState state = BuildAndRead(spec);
  const auto& ch = state.Profile().CH;
  EXPECT_EQ(ch[0].NameText(), "ABCDEFGHIJ");  // the unit that follows is not read into it
  EXPECT_EQ(ch[0].UnitText(), "kV");
  EXPECT_EQ(ch[1].NameText(), QString::fromUtf8("U,1°€"));
  EXPECT_EQ(ch[1].UnitText(), "123456");
  // The text ends at the first NUL, so "Cd" is dropped.
  EXPECT_EQ(ch[2].NameText(), "Ab");
  EXPECT_EQ(ch[2].UnitText(), "");
  // A channel given no name reads as "Ch" followed by its number. 172 is the last channel.
  EXPECT_EQ(ch[172].NameText(), "Ch172");
}

}  // namespace
