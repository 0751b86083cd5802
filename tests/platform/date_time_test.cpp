/*
 * Checks the TDateTime day numbering: whole days count from 1899-12-30 as day 0, and the time of
 * day is the fraction. It covers a table of known days, a round trip through every day from year 1
 * to 9999, EConvertError for invalid parts and for values outside the calendar, the sign rule
 * before day 0, and rounding to the nearest millisecond on decode.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/date_time.h"

namespace {

using platform::DateTimeParts;
using platform::EConvertError;
using platform::TDateTime;

TEST(DateTime, KnownDaysEncodeToTheirDayNumbers) {
  struct Case {
    int y, m, d;
    double day;
  };
  // 1900-01-01 is day 2 and 1900-03-01 is day 61: January's 31 days and February's 28 give 2 + 31
  // + 28 = 61. So 1900 has no February 29 in this count, and its encoding throws below.
  const Case cases[] = {
      {1, 1, 1, -693593},    {1899, 12, 29, -1}, {1899, 12, 30, 0},   {1900, 1, 1, 2},
      {1900, 3, 1, 61},      {2000, 2, 29, 36585}, {2023, 3, 15, 45000}, {9999, 12, 31, 2958465},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    EXPECT_EQ(platform::EncodeDate(c.y, c.m, c.d), c.day);
    int y = 0, m = 0, d = 0;
    platform::DecodeDate(c.day, y, m, d);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
  }
}

TEST(DateTime, EveryDayFromYearOneTo9999RoundTrips) {
  // expected steps one day at a time, so the whole-day part of the encoded values must run on
  // without a gap or repeat across every month and year end.
  TDateTime expected = platform::EncodeDate(1, 1, 1);
  for (int y = 1; y <= 9999; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= platform::DaysInMonth(y, m); ++d) {
        // The same time of day, 13:14:15.167, is added to every date, so the fraction must survive
        // decoding on each of the roughly 3.65 million days.
        const TDateTime v = platform::EncodeDate(y, m, d) + platform::EncodeTime(13, 14, 15, 167);
        const DateTimeParts p = platform::DecodeDateTime(v);
        // ASSERT stops at the first bad date instead of reporting failures for every later day.
        ASSERT_TRUE(p.Year == y && p.Month == m && p.Day == d && p.Hour == 13 && p.Minute == 14 &&
                    p.Second == 15 && p.MilliSecond == 167)
            << y << "-" << m << "-" << d;
        ASSERT_EQ(std::floor(v), expected);
        expected += 1;
      }
}

TEST(DateTime, InvalidPartsRaiseTheConversionError) {
  // Years run from 1 to 9999. 1900 and 2001 are not leap years, while 2000 is (day 36585 above).
  // Months run from 1 to 12, and days from 1 to the month's length.
  EXPECT_THROW(platform::EncodeDate(0, 12, 31), EConvertError);
  EXPECT_THROW(platform::EncodeDate(10000, 1, 1), EConvertError);
  EXPECT_THROW(platform::EncodeDate(1900, 2, 29), EConvertError);
  EXPECT_THROW(platform::EncodeDate(2001, 2, 29), EConvertError);
  EXPECT_THROW(platform::EncodeDate(2000, 13, 1), EConvertError);
  EXPECT_THROW(platform::EncodeDate(2000, 4, 31), EConvertError);
  EXPECT_THROW(platform::EncodeDate(2000, 1, 0), EConvertError);
  // Hours run from 0 to 23, minutes and seconds from 0 to 59, and milliseconds from 0 to 999; the
  // top of each range is accepted.
  EXPECT_THROW(platform::EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(platform::EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_THROW(platform::EncodeTime(0, 0, 60, 0), EConvertError);
  EXPECT_THROW(platform::EncodeTime(0, 0, 0, 1000), EConvertError);
  EXPECT_THROW(platform::EncodeTime(-1, 0, 0, 0), EConvertError);
  EXPECT_NO_THROW(platform::EncodeTime(23, 59, 59, 999));
}

TEST(DateTime, ValuesOutsideTheCalendarDoNotDecode) {
  // -693594 is the day before 0001-01-01 (day -693593), -693593.5 half a day before it, and
  // 2958466 the day after 9999-12-31. TryDecodeDateTime reports each of these with false, where
  // DecodeDateTime throws.
  for (double v : {-693594.0, -693593.5, 2958466.0, 1e300, -1e300,
                   std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    DateTimeParts p;
    EXPECT_FALSE(platform::TryDecodeDateTime(v, p)) << v;
    EXPECT_THROW(platform::DecodeDateTime(v), EConvertError) << v;
  }
  // The last millisecond of 9999 is still a date; rounding past it is not.
  const TDateTime last = platform::EncodeDate(9999, 12, 31) + platform::EncodeTime(23, 59, 59, 999);
  EXPECT_EQ(platform::DecodeDateTime(last).MilliSecond, 999);
  // 0.4 ms before day 2958466 rounds up to 0001-01-01-style day 2958466 itself, beyond the
  // calendar, so the range check applies to the rounded value.
  EXPECT_THROW(platform::DecodeDateTime(2958466.0 - 0.4 / platform::MSecsPerDay), EConvertError);
}

TEST(DateTime, BeforeTheEpochTheTimeCountsForwardFromTheDay) {
  // Day -1 plus 0.25 for 06:00 gives -0.75. The value is not read as day 0 minus 0.75, which would
  // mean 18:00 on 1899-12-29.
  const TDateTime v = platform::EncodeDate(1899, 12, 29) + platform::EncodeTime(6, 0, 0, 0);
  EXPECT_DOUBLE_EQ(v, -0.75);
  // Decoding -0.75 gives back day -1 at 06:00, and encoding those parts gives -0.75 again.
  const DateTimeParts p = platform::DecodeDateTime(-0.75);
  EXPECT_EQ(p.Year, 1899);
  EXPECT_EQ(p.Month, 12);
  EXPECT_EQ(p.Day, 29);
  EXPECT_EQ(p.Hour, 6);
  EXPECT_EQ(platform::EncodeDateTime(p), -0.75);
}

TEST(DateTime, DecodingRoundsToTheNearestMillisecond) {
  const double ms = 1.0 / platform::MSecsPerDay;
  const TDateTime day = platform::EncodeDate(2014, 6, 6);
  // 0.4 ms over 7 rounds down to 7, and 0.6 ms rounds up to 8.
  DateTimeParts p = platform::DecodeDateTime(day + platform::EncodeTime(10, 9, 8, 7) + 0.4 * ms);
  EXPECT_EQ(p.MilliSecond, 7);
  p = platform::DecodeDateTime(day + platform::EncodeTime(10, 9, 8, 7) + 0.6 * ms);
  EXPECT_EQ(p.MilliSecond, 8);
  // Rounding carries into the next day.
  p = platform::DecodeDateTime(day + 1 - 0.4 * ms);
  EXPECT_EQ(p.Day, 7);
  EXPECT_EQ(p.Hour, 0);
  EXPECT_EQ(p.MilliSecond, 0);
}

}  // namespace
