#pragma once
// The date-time value the whole program passes around: a double counting
// days since 1899-12-30 00:00, the time of day as the fraction. Years run
// from 1 to 9999 in the civil (Gregorian) calendar.
//
// Values before 1899-12-30 follow the same straight line as the later ones:
// the day is the floor of the value and the time is what lies above it, so
// -0.75 is 1899-12-29 06:00 and a date value plus a time value is always the
// date-time of both. Times therefore keep their order on a chart axis on
// either side of the epoch.

#include <stdexcept>

namespace platform {

using TDateTime = double;

// A date, a time or a date-time value that does not exist in the calendar.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int HoursPerDay = 24;
inline constexpr int MinsPerDay = HoursPerDay * 60;
inline constexpr int SecsPerDay = MinsPerDay * 60;
inline constexpr long long MSecsPerDay = SecsPerDay * 1000LL;

// The civil date and time of a value, to the millisecond.
struct DateTimeParts {
  int Year = 0;
  int Month = 0;
  int Day = 0;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int MilliSecond = 0;
};

bool IsLeapYear(int Year);
int DaysInMonth(int Year, int Month);

// Encoding: false, or EConvertError, when a part is out of its range
// (year 1..9999, an existing day, hour 0..23, minute and second 0..59,
// millisecond 0..999).
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result);
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Result);
TDateTime EncodeDate(int Year, int Month, int Day);
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
TDateTime EncodeDateTime(const DateTimeParts& Parts);

// Decoding rounds to the nearest millisecond (so 23:59:59.9996 is the next
// day). False, or EConvertError, for a value that is not finite or lies
// outside 0001-01-01 00:00:00.000 .. 9999-12-31 23:59:59.999.
bool TryDecodeDateTime(TDateTime Value, DateTimeParts& Result);
DateTimeParts DecodeDateTime(TDateTime Value);
void DecodeDate(TDateTime Value, int& Year, int& Month, int& Day);
void DecodeTime(TDateTime Value, int& Hour, int& Min, int& Sec, int& MSec);

}  // namespace platform
