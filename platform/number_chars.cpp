/*
 * Writes the general and fixed number texts into a caller's buffer. Non-finite values go to
 * NonFinite. Any other value becomes a run of decimal digits, which is rounded, and the exact text
 * size is worked out before anything is written, so a short buffer gives nullptr. PutDigits writes
 * '0' for places outside the run, which yields both the zeros after the point and the trailing
 * whole zeros.
 */
#include "platform/number_chars.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/decimal_digits.h"

namespace platform {

namespace {

using detail::DigitRun;

constexpr int kMaxDecimals = 18;

char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

char* NonFinite(char* first, char* last, double Value) {
  const std::string_view text = std::isnan(Value) ? "NAN" : Value < 0 ? "-INF" : "INF";
  return last - first < static_cast<std::ptrdiff_t>(text.size()) ? nullptr : Put(first, text);
}

// The digits from place `from` up to `to`, zeros beyond the run.
char* PutDigits(char* out, const DigitRun& d, int from, int to) {
  for (int i = from; i < to; ++i) *out++ = i >= 0 && i < d.Count ? d.Digits[i] : '0';
  return out;
}

}  // namespace

char* FixedToChars(char* first, char* last, double Value, int Decimals,
                   std::string_view DecimalSeparator) {
  if (!std::isfinite(Value)) return NonFinite(first, last, Value);
  // A negative Decimals count is taken as 0, and anything above 18 as 18.
  Decimals = std::clamp(Decimals, 0, kMaxDecimals);
  DigitRun d = detail::ToDigitRun(Value);
  // The place count passed is what the text shows: Exponent whole places plus Decimals. The sizes
  // below read Exponent after rounding, which may change it.
  detail::RoundDigitRun(d, d.Exponent + Decimals);
  // A run left with no digits writes no sign, so a negative value that rounds to zero prints as
  // zero.
  const bool minus = d.Negative && d.Count > 0;
  // A run with Exponent 0, Decimals 2 and separator "." gives 1 whole place, and the size 1 + 1 +
  // 1 + 2 = 5 for "-0.dd".
  const int whole = std::max(d.Exponent, 1);
  const std::size_t size =
      (minus ? 1 : 0) + static_cast<std::size_t>(whole) +
      (Decimals > 0 ? DecimalSeparator.size() + static_cast<std::size_t>(Decimals) : 0);
  if (static_cast<std::size_t>(last - first) < size) return nullptr;
  char* out = first;
  if (minus) *out++ = '-';
  out = d.Exponent <= 0 ? Put(out, "0") : PutDigits(out, d, 0, d.Exponent);
  if (Decimals > 0) {
    out = Put(out, DecimalSeparator);
    out = PutDigits(out, d, d.Exponent, d.Exponent + Decimals);
  }
  return out;
}

char* FloatToChars(char* first, char* last, double Value, std::string_view DecimalSeparator) {
  if (!std::isfinite(Value)) return NonFinite(first, last, Value);
  DigitRun d = detail::ToDigitRun(Value);
  // The place count here is fixed, so the text keeps 15 significant digits.
  detail::RoundDigitRun(d, 15);
  if (d.Count == 0) return first == last ? nullptr : Put(first, "0");
  const int n = d.Count;
  const std::size_t sep = DecimalSeparator.size();
  // E form is used beyond 15 whole digits, or when more than three zeros would follow the point.
  const bool exponentForm = d.Exponent > 15 || d.Exponent < -3;
  char exponent[8];  // "E-324" at most
  std::size_t exponentSize = 0;
  std::size_t size = d.Negative ? 1 : 0;
  if (exponentForm) {
    exponent[0] = 'E';
    // The exponent is Exponent − 1 because one digit stands before the separator: the run 123 with
    // Exponent 17 gives "1.23E16".
    exponentSize = static_cast<std::size_t>(
        std::to_chars(exponent + 1, exponent + sizeof exponent, d.Exponent - 1).ptr - exponent);
    size += 1 + (n > 1 ? sep + static_cast<std::size_t>(n - 1) : 0) + exponentSize;
  } else if (d.Exponent <= 0) {
    // The run 25 with Exponent −2 needs 1 + 1 + 4 = 6 chars for "0.0025".
    size += 1 + sep + static_cast<std::size_t>(n - d.Exponent);
  } else {
    size += static_cast<std::size_t>(d.Exponent) +
            (n > d.Exponent ? sep + static_cast<std::size_t>(n - d.Exponent) : 0);
  }
  if (static_cast<std::size_t>(last - first) < size) return nullptr;

  char* out = first;
  if (d.Negative) *out++ = '-';
  if (exponentForm) {
    *out++ = d.Digits[0];
    if (n > 1) out = PutDigits(Put(out, DecimalSeparator), d, 1, n);
    return Put(out, std::string_view(exponent, exponentSize));
  }
  if (d.Exponent <= 0)  // "0.", the zeros after the point, the digits
    return PutDigits(Put(Put(out, "0"), DecimalSeparator), d, d.Exponent, n);
  out = PutDigits(out, d, 0, d.Exponent);
  if (n > d.Exponent) out = PutDigits(Put(out, DecimalSeparator), d, d.Exponent, n);
  return out;
}

}  // namespace platform
