#pragma once
// The decimal digits of a double as the number texts use them: 18
// significant digits, rounded to nearest, then cut to the length a text
// needs with ties rounded away from zero. Internal to the text formatters.

#include <string>

namespace platform::detail {

inline constexpr int kMaxSignificantDigits = 18;

// Value = sign * 0.D1D2D3... * 10^Exponent, without trailing zeros; Count is
// 0 for zero. A fixed array, so the hot number texts allocate nothing.
struct DigitRun {
  bool Negative = false;
  int Count = 0;
  int Exponent = 0;
  char Digits[kMaxSignificantDigits];
};

// `Value` must be finite. The 18 digits are the exactly rounded ones (ties
// to even), the same as printf's "%.17e" gives.
DigitRun ToDigitRun(double Value);

// Keeps the first `Keep` digits, rounding half away from zero on the next
// one; a carry out of the first digit raises Exponent. Keep <= 0 rounds to
// either zero (no digits) or one unit of the digit before the first.
void RoundDigitRun(DigitRun& d, int Keep);

// The same digits in a string, for callers that edit them.
struct DecimalDigits {
  bool Negative = false;
  std::string Digits;
  int Exponent = 0;
};

DecimalDigits ToDecimalDigits(double Value);
void RoundDigits(DecimalDigits& d, int Keep);

}  // namespace platform::detail
