#pragma once
// The decimal digits of a double as the number texts use them: 18
// significant digits, rounded to nearest, then cut to the length a text
// needs with ties rounded away from zero. Internal to the text formatters.

#include <string>

namespace platform::detail {

// Value = sign * 0.D1D2D3... * 10^Exponent; Digits is empty for zero.
struct DecimalDigits {
  bool Negative = false;
  std::string Digits;
  int Exponent = 0;
};

// `Value` must be finite.
DecimalDigits ToDecimalDigits(double Value);

// Keeps the first `Keep` digits, rounding half away from zero on the next
// one; a carry out of the first digit raises Exponent. Keep <= 0 rounds to
// either zero (empty Digits) or one unit of the digit before the first.
void RoundDigits(DecimalDigits& d, int Keep);

}  // namespace platform::detail
