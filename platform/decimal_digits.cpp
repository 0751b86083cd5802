#include "platform/decimal_digits.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace platform::detail {

namespace {

__extension__ typedef unsigned __int128 Uint128;

constexpr auto kPowersOfTen = [] {
  std::array<Uint128, 23> t{};
  Uint128 p = 1;
  for (Uint128& x : t) {
    x = p;
    p *= 10;
  }
  return t;
}();

// The 18 significant digits of `a` > 0 as the integer `q`, a = 0.q *
// 10^exponent, rounded to nearest with ties to even as std::to_chars and
// printf round: by integer arithmetic, where a = m / 2^s times 10^k (k <=
// 22) is exact in 128 bits, which holds for 1e-5 <= a < 2^52, the range of
// nearly every measured value. False elsewhere.
bool EighteenDigits(double a, uint64_t& q, int& exponent) {
  const auto bits = std::bit_cast<uint64_t>(a);
  const int biased = static_cast<int>(bits >> 52);  // a > 0: no sign bit
  if (biased == 0) return false;                    // subnormal
  // a = m / 2^s with m of 53 bits, so 2^(biased-1023) <= a.
  const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  const int s = 1075 - biased;
  if (s <= 0 || s >= 128) return false;
  // floor((biased-1023) * log10(2)): floor(log10(a)) or one less, so k is
  // right or one too large.
  int k = 17 - ((biased - 1023) * 78913 >> 18);
  if (k < 0 || k >= static_cast<int>(kPowersOfTen.size())) return false;
  Uint128 n = m * kPowersOfTen[static_cast<size_t>(k)];
  if ((n >> s) >= kPowersOfTen[18]) {
    if (--k < 0) return false;
    n = m * kPowersOfTen[static_cast<size_t>(k)];
  }
  const Uint128 whole = n >> s;
  const Uint128 rest = n - (whole << s);
  const Uint128 half = Uint128{1} << (s - 1);
  q = static_cast<uint64_t>(whole);
  if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  exponent = 18 - k;
  // Anything but 18 digits (a carry into a 19th) is left to std::to_chars.
  return q >= kPowersOfTen[17] && q < kPowersOfTen[18];
}

// Rounds digits[0..count) to `keep` digits and drops the trailing zeros;
// returns the new count.
int RoundRun(char* digits, int count, int& exponent, int keep) {
  if (keep >= count) return count;
  if (keep < 0) return 0;
  const bool up = digits[keep] >= '5';
  count = keep;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      // All nines: one unit of the next higher place, whose zeros go below.
      digits[0] = '1';
      count = 1;
      ++exponent;
    }
  }
  while (count > 0 && digits[count - 1] == '0') --count;
  return count;
}

}  // namespace

DigitRun ToDigitRun(double Value) {
  DigitRun d;
  d.Negative = std::signbit(Value);
  if (Value == 0) return d;
  const double a = std::fabs(Value);
  uint64_t q = 0;
  if (EighteenDigits(a, q, d.Exponent)) {
    // Two runs of nine digits, each in 32 bits.
    auto high = static_cast<uint32_t>(q / 1000000000), low = static_cast<uint32_t>(q % 1000000000);
    for (int i = 8; i >= 0; --i, high /= 10, low /= 10) {
      d.Digits[i] = static_cast<char>('0' + high % 10);
      d.Digits[i + 9] = static_cast<char>('0' + low % 10);
    }
  } else {
    // "d.ddddddddddddddddde-ddd", exactly rounded from the binary value.
    char buf[32];
    const auto [end, error] =
        std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 17);
    (void)error;  // 24 characters at most: it always fits
    d.Digits[0] = buf[0];
    std::memcpy(d.Digits + 1, buf + 2, kMaxSignificantDigits - 1);
    const char* e = buf + 2 + kMaxSignificantDigits - 1;  // at 'e'
    int exponent = 0;
    std::from_chars(e + 2, end, exponent);
    d.Exponent = (e[1] == '-' ? -exponent : exponent) + 1;
  }
  d.Count = kMaxSignificantDigits;
  while (d.Count > 0 && d.Digits[d.Count - 1] == '0') --d.Count;
  return d;
}

void RoundDigitRun(DigitRun& d, int Keep) {
  d.Count = RoundRun(d.Digits, d.Count, d.Exponent, Keep);
}

DecimalDigits ToDecimalDigits(double Value) {
  const DigitRun run = ToDigitRun(Value);
  return {run.Negative, std::string(run.Digits, static_cast<size_t>(run.Count)), run.Exponent};
}

void RoundDigits(DecimalDigits& d, int Keep) {
  d.Digits.resize(static_cast<size_t>(
      RoundRun(d.Digits.data(), static_cast<int>(d.Digits.size()), d.Exponent, Keep)));
}

}  // namespace platform::detail
