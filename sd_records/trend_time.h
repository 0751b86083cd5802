#pragma once
// Trend times in whole milliseconds. A point's time is its record's start
// plus a whole number of intervals; counted in milliseconds and made a
// date-time value once, it carries no rounding of its own.

#include <cmath>
#include <cstdint>

#include "platform/date_time.h"

namespace trend_time {

// Date-time values of years 1..9999 (0001-01-01 is day -693593).
inline constexpr int64_t cFirstMs = -693593 * platform::MSecsPerDay;
inline constexpr int64_t cLastMs = 2958466 * platform::MSecsPerDay - 1;

// The value to the nearest millisecond; false for one that is not finite or
// lies outside years 1..9999.
inline bool ToMs(platform::TDateTime value, int64_t& ms) {
  if (!std::isfinite(value)) return false;
  const double scaled = std::round(value * static_cast<double>(platform::MSecsPerDay));
  if (scaled < static_cast<double>(cFirstMs) || scaled > static_cast<double>(cLastMs)) return false;
  ms = static_cast<int64_t>(scaled);
  return true;
}

// Built as the date and the time of day are encoded, so whole milliseconds
// give the very values the platform's encoders give.
inline platform::TDateTime FromMs(int64_t ms) {
  int64_t day = ms / platform::MSecsPerDay;
  int64_t rest = ms % platform::MSecsPerDay;
  if (rest < 0) {
    --day;
    rest += platform::MSecsPerDay;
  }
  return static_cast<double>(day) +
         static_cast<double>(rest) / static_cast<double>(platform::MSecsPerDay);
}

}  // namespace trend_time
