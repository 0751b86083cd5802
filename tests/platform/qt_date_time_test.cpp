/*
 * Tests conversion between QDateTime and TDateTime through local time, and checks that Now reads
 * the same clock as QDateTime::currentDateTime. A QDateTime with no valid date, a date past 9999,
 * or a TDateTime outside the calendar throws EConvertError.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/qt_date_time.h"

namespace {

TEST(QtDateTime, ConvertsBothWaysInLocalTime) {
  const QDateTime local(QDate(2014, 6, 6), QTime(10, 9, 8, 7), Qt::LocalTime);
  const platform::TDateTime v = platform::DateTimeFromQDateTime(local);
  EXPECT_EQ(v, platform::EncodeDate(2014, 6, 6) + platform::EncodeTime(10, 9, 8, 7));
  EXPECT_EQ(platform::QDateTimeFromDateTime(v), local);
  // The same instant given in UTC reads as the same local time.
  EXPECT_EQ(platform::DateTimeFromQDateTime(local.toUTC()), v);
  // 0001-01-01, the calendar's first day, still converts back to a QDate.
  EXPECT_EQ(platform::QDateTimeFromDateTime(platform::EncodeDate(1, 1, 1)).date(), QDate(1, 1, 1));
}

TEST(QtDateTime, RejectsWhatHasNoDate) {
  EXPECT_THROW(platform::DateTimeFromQDateTime(QDateTime()), platform::EConvertError);
  EXPECT_THROW(platform::DateTimeFromQDateTime(QDateTime(QDate(10000, 1, 1), QTime(0, 0))),
               platform::EConvertError);
  // -1e9 lies before day -693593, the first day of year 1.
  EXPECT_THROW(platform::QDateTimeFromDateTime(-1e9), platform::EConvertError);
}

TEST(QtDateTime, NowIsThePcClock) {
  // Now is bracketed by two reads of the clock, so it must fall between them.
  const platform::TDateTime before = platform::DateTimeFromQDateTime(QDateTime::currentDateTime());
  const platform::TDateTime now = platform::Now();
  const platform::TDateTime after = platform::DateTimeFromQDateTime(QDateTime::currentDateTime());
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
}

}  // namespace
