#pragma once
// Trend times in whole milliseconds. A point's time is its record's start
// plus a whole number of intervals; counted in milliseconds and made a
// date-time value once, it carries no rounding of its own.

#include <algorithm>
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

// FromMs of firstMs, firstMs + stepMs, firstMs + 2 stepMs ... into out[0..n)
// (stepMs >= 0): the very same values, each built as FromMs builds it, but
// without its two divisions of 64-bit integers, which cost more than
// reading a value's bytes. Between two midnights the day stays and the
// time of day grows by stepMs: whole numbers below 2^53, exact as doubles,
// so that stretch is one loop the compiler vectorizes.
inline void FromMsSteps(int64_t firstMs, int64_t stepMs, double* out, int64_t n) {
  constexpr int64_t cDay = platform::MSecsPerDay;
  constexpr double cDayD = static_cast<double>(cDay);
  if (stepMs <= 0 || stepMs >= cDay) {
    for (int64_t k = 0; k < n; ++k) out[k] = FromMs(firstMs + k * stepMs);
    return;
  }
  int64_t day = firstMs / cDay;
  int64_t rest = firstMs % cDay;
  if (rest < 0) {
    --day;
    rest += cDay;
  }
  const double step = static_cast<double>(stepMs);
  for (int64_t k = 0; k < n;) {
    const int count = static_cast<int>(std::min(n - k, (cDay - 1 - rest) / stepMs + 1));
    const double dayD = static_cast<double>(day);
    const double restD = static_cast<double>(rest);
    double* dayOut = out + k;
    for (int j = 0; j < count; ++j) dayOut[j] = dayD + (restD + j * step) / cDayD;
    k += count;
    rest += count * stepMs - cDay;
    ++day;
  }
}

}  // namespace trend_time
