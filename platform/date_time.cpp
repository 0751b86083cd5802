/*
 * Converts between the double date-time value and civil dates. Day counts from 1970-01-01 are
 * computed by 400-year era arithmetic and shifted by kEpochShift. Encoding checks each part's
 * range before computing; decoding rounds to the millisecond, splits with floor semantics and
 * rejects days outside years 1..9999.
 */
#include "platform/date_time.h"

#include <cmath>

namespace platform {

namespace {

// Days from 1970-01-01 to a civil date and back (proleptic Gregorian), after
// Howard Hinnant's era-based algorithms.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and the leap
  // day falls at the end of the year.
  y -= m <= 2;
  // An era is 400 years, or 146097 days; subtracting 399 makes the division floor for negative
  // years.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // The day of the year is counted from March 1: m=3, d=1 gives (0+2)/5+0 = 0.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Check: 1970-01-01 gives y=1969, era 4, yoe 369, doy 306 and doe 135080; 4*146097+135080 =
  // 719468, so the result is 0.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Months 1 and 2 go back to the calendar year that follows the March-based year.
  y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

// 1899-12-30 counted from 1970-01-01.
constexpr long long kEpochShift = -25569;
// 0001-01-01 and 9999-12-31 as day numbers of the date-time value.
constexpr long long kFirstDay = -693593;
constexpr long long kLastDay = 2958465;

}  // namespace

bool IsLeapYear(int Year) {
  return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

int DaysInMonth(int Year, int Month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Month < 1 || Month > 12) return 0;
  return Month == 2 && IsLeapYear(Year) ? 29 : kDays[Month - 1];
}

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result) {
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 ||
      Day > DaysInMonth(Year, Month))
    return false;
  // 1899-12-30 gives -25569 - (-25569) = 0; 1970-01-01 gives 25569.
  Result = static_cast<double>(DaysFromCivil(Year, static_cast<unsigned>(Month),
                                             static_cast<unsigned>(Day)) -
                               kEpochShift);
  return true;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Result) {
  if (Hour < 0 || Hour >= 24 || Min < 0 || Min >= 60 || Sec < 0 || Sec >= 60 || MSec < 0 ||
      MSec >= 1000)
    return false;
  // 60LL keeps the sum in long long. 12:00:00.000 gives 43,200,000 / 86,400,000 = 0.5.
  const long long ms = ((Hour * 60LL + Min) * 60 + Sec) * 1000 + MSec;
  Result = static_cast<double>(ms) / static_cast<double>(MSecsPerDay);
  return true;
}

TDateTime EncodeDate(int Year, int Month, int Day) {
  TDateTime result;
  if (!TryEncodeDate(Year, Month, Day, result))
    throw EConvertError("Invalid argument to date encode");
  return result;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec) {
  TDateTime result;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, result))
    throw EConvertError("Invalid argument to time encode");
  return result;
}

TDateTime EncodeDateTime(const DateTimeParts& Parts) {
  // Both parts are checked, and the time fraction is added to the whole-day date.
  return EncodeDate(Parts.Year, Parts.Month, Parts.Day) +
         EncodeTime(Parts.Hour, Parts.Minute, Parts.Second, Parts.MilliSecond);
}

bool TryDecodeDateTime(TDateTime Value, DateTimeParts& Result) {
  if (!std::isfinite(Value)) return false;
  // Checked before rounding so the product below stays far from overflow.
  if (Value < static_cast<double>(kFirstDay) - 1 || Value > static_cast<double>(kLastDay) + 2)
    return false;
  // The earlier check leaves a day of margin at each end, so values near the limits get this far
  // and the exact day check below decides.
  const long long totalMs = std::llround(Value * static_cast<double>(MSecsPerDay));
  long long day = totalMs / MSecsPerDay;
  long long msOfDay = totalMs % MSecsPerDay;
  // Division truncates toward zero, so this adjusts to a floor. For -0.75, totalMs is -64,800,000,
  // which gives day 0 and -64,800,000 ms; after the adjustment it is day -1 at 21,600,000 ms, or
  // 1899-12-29 06:00.
  if (msOfDay < 0) {
    msOfDay += MSecsPerDay;
    --day;
  }
  // Checked after rounding, so 9999-12-31 23:59:59.9996 rounds into the next day and is rejected.
  if (day < kFirstDay || day > kLastDay) return false;
  CivilFromDays(day + kEpochShift, Result.Year, Result.Month, Result.Day);
  Result.MilliSecond = static_cast<int>(msOfDay % 1000);
  Result.Second = static_cast<int>(msOfDay / 1000 % 60);
  Result.Minute = static_cast<int>(msOfDay / 60000 % 60);
  Result.Hour = static_cast<int>(msOfDay / 3600000);
  return true;
}

DateTimeParts DecodeDateTime(TDateTime Value) {
  DateTimeParts parts;
  if (!TryDecodeDateTime(Value, parts)) throw EConvertError("Invalid date-time value");
  return parts;
}

void DecodeDate(TDateTime Value, int& Year, int& Month, int& Day) {
  const DateTimeParts parts = DecodeDateTime(Value);
  Year = parts.Year;
  Month = parts.Month;
  Day = parts.Day;
}

void DecodeTime(TDateTime Value, int& Hour, int& Min, int& Sec, int& MSec) {
  const DateTimeParts parts = DecodeDateTime(Value);
  Hour = parts.Hour;
  Min = parts.Minute;
  Sec = parts.Second;
  MSec = parts.MilliSecond;
}

}  // namespace platform
