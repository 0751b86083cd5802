/*
 * Tests the conversion between the meter's 64-bit time stamps and the platform's TDateTime, the
 * index tables for recording intervals and enable durations, and the 28-byte data-format record.
 * Stamp and Decode chain the platform's date encoding with the two converters, so each case goes
 * from calendar parts to a stamp and back.
 */
#include <gtest/gtest.h>

#include <limits>

#include "meter_protocol/uTypeDef.h"

namespace {

using platform::EConvertError;
using platform::EncodeDate;
using platform::EncodeTime;

int64_t Stamp(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
  return GetInt64FromeDateTime(EncodeDate(y, m, d) + EncodeTime(h, n, s, ms));
}

platform::DateTimeParts Decode(int64_t stamp) {
  return platform::DecodeDateTime(GetDateTimeFromInt64(stamp));
}

TEST(MeterTime, KnownStampsConvertBothWays) {
  // Stamps count hundredths of a millisecond, hence the × 100: 2000-01-01 sits 500 four-year
  // cycles after the count's start, and year 1 starts 366 days × 86 400 000 ms × 100 = 3 162 240
  // 000 000 after it.
  EXPECT_EQ(Stamp(2000, 1, 1), 500 * cdTime_ms_4Year * 100);
  EXPECT_EQ(Stamp(1, 1, 1), 3162240000000);
  EXPECT_EQ(Decode(3162240000000).Year, 1);

  struct Case {
    int y, m, d, h, n, s, ms;
  };
  // Cycle boundaries: the leap year of a cycle, the first instants of its
  // third and fourth years, February 29 through cYearRun index 59.
  const Case cases[] = {{2014, 6, 6, 10, 9, 8, 7},     {2012, 12, 31, 6, 0, 0, 0},
                        {2012, 12, 31, 23, 59, 59, 999}, {2014, 1, 1, 0, 0, 0, 0},
                        {2015, 1, 1, 0, 0, 0, 0},        {2016, 2, 29, 12, 0, 0, 0},
                        {9999, 12, 31, 23, 59, 59, 999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    const platform::DateTimeParts p = Decode(Stamp(c.y, c.m, c.d, c.h, c.n, c.s, c.ms));
    EXPECT_EQ(p.Year, c.y);
    EXPECT_EQ(p.Month, c.m);
    EXPECT_EQ(p.Day, c.d);
    EXPECT_EQ(p.Hour, c.h);
    EXPECT_EQ(p.Minute, c.n);
    EXPECT_EQ(p.Second, c.s);
    EXPECT_EQ(p.MilliSecond, c.ms);
  }
  EXPECT_EQ(cYearRun[59].Month, 2);
  EXPECT_EQ(cYearRun[59].Day, 29);
  EXPECT_EQ(cYearRun[365].Month, 12);
  EXPECT_EQ(cYearRun[365].Day, 31);
  EXPECT_EQ(cYear[59].Month, 3);
  EXPECT_EQ(cYear[364].Day, 31);
}

TEST(MeterTime, UnitsBelowOneMillisecondAreDropped) {
  const int64_t s = Stamp(2014, 6, 6, 10, 9, 8, 7);
  // 99 hundredths still fall in the same millisecond, while 100 reach the next one.
  EXPECT_EQ(GetDateTimeFromInt64(s), GetDateTimeFromInt64(s + 99));
  EXPECT_NE(GetDateTimeFromInt64(s), GetDateTimeFromInt64(s + 100));
}

TEST(MeterTime, EveryDayOfTheCalendarRoundTrips) {
  // Every day from year 1 to 9999, at its last millisecond, must come back unchanged.
  for (int y = 1; y <= 9999; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= platform::DaysInMonth(y, m); ++d) {
        const platform::TDateTime v = EncodeDate(y, m, d) + EncodeTime(23, 59, 59, 999);
        ASSERT_EQ(GetDateTimeFromInt64(GetInt64FromeDateTime(v)), v) << y << "-" << m << "-" << d;
      }
}

TEST(MeterTime, StampsWithoutADateRaiseTheConversionError) {
  // The stamp one day after 28 February 1900 has no calendar date and throws, while the day after
  // that decodes to March.
  const int64_t feb29of1900 = Stamp(1900, 2, 28) + cdTime_ms_Day * 100;
  const int64_t year10000 = 2500 * cdTime_ms_4Year * 100;
  // Negative stamps, zero, anything before year 1, year 10000 and both int64 extremes all throw.
  for (int64_t bad : {int64_t{-1}, int64_t{-100}, std::numeric_limits<int64_t>::min(), int64_t{0},
                      Stamp(1, 1, 1) - 1, feb29of1900, year10000,
                      std::numeric_limits<int64_t>::max()}) {
    EXPECT_THROW(GetDateTimeFromInt64(bad), EConvertError) << bad;
  }
  EXPECT_EQ(Decode(feb29of1900 + cdTime_ms_Day * 100).Month, 3);  // the meter's March 1
  // A TDateTime far beyond year 9999 cannot become a stamp either.
  EXPECT_THROW(GetInt64FromeDateTime(1e9), EConvertError);
}

TEST(RecordingTables, ReadAsNumberAndUnitWord) {
  struct Case {
    uint32_t index;
    uint64_t value;
    const char* unit;
  };
  // An index past either table gives 0 and an empty unit, replacing whatever the unit held.
  const Case intervals[] = {{0, 1, "Second"},  {5, 30, "Second"}, {6, 1, "Minute"},
                            {12, 48, "Minute"}, {13, 1, "Hour"},  {14, 2, "Hour"},
                            {15, 0, ""},        {0xFFFFFFFF, 0, ""}};
  for (const Case& c : intervals) {
    QString unit = "stale";
    EXPECT_EQ(GetDataInterval(c.index, unit), c.value) << c.index;
    EXPECT_EQ(unit, c.unit) << c.index;
  }
  const Case durations[] = {{0, 0, ""},     {1, 2, "Minute"}, {6, 48, "Minute"}, {7, 1, "Hour"},
                            {10, 10, "Hour"}, {11, 1, "Day"},  {17, 60, "Day"},    {18, 0, ""},
                            {1000, 0, ""}};
  for (const Case& c : durations) {
    QString unit = "stale";
    EXPECT_EQ(GetEnableTimes(c.index, unit), c.value) << c.index;
    EXPECT_EQ(unit, c.unit) << c.index;
  }
}

TEST(DataFormatRecord, DecodesFieldByFieldLittleEndian) {
  // Byte 0 is Type_, 1 AutoScaleEn, 2 LimitEn, 8 to 15 the two limits as little-endian floats, 16
  // and 20 the four-byte limit texts, 24 deleteZero and 27 backup; bytes 3 to 7 are filler the
  // test does not check.
  const uint8_t bytes[28] = {7,    1,    1,    'k',  'a',  'b',  0xEE, 0xEE, 0xCD, 0x6C,
                             0xC2, 0x44, 0xCD, 0x6C, 0xC2, 0xC4, '+',  'O',  'L',  0,
                             'L',  'O',  'W',  '!',  1,    2,    3,    4};
  const auto r = TcdGUI_DispFloteSetup_TypDef::FromBytes(bytes);
  EXPECT_EQ(r.Type_, 7);
  EXPECT_EQ(r.AutoScaleEn, 1);
  EXPECT_EQ(r.LimitEn, 1);
  EXPECT_FLOAT_EQ(r.UpperLimit, 1555.4f);
  EXPECT_FLOAT_EQ(r.LowerLimit, -1555.4f);
  EXPECT_EQ(LimitCharText(r.LimitCharP), "+OL");
  EXPECT_EQ(LimitCharText(r.LimitCharM), "LOW!");  // four characters, no terminator
  EXPECT_EQ(r.deleteZero, 1);
  EXPECT_EQ(r.backup, 4);
}

}  // namespace
