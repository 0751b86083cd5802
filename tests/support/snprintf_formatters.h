/*
 * Splits a double into sign, significant decimal digits and a decimal exponent by way of snprintf,
 * rounds half-up on that digit string, and lays the digits out as fixed or general text.
 * ValueFormatter builds on these helpers: it divides a reading by a ratio, turns the base decimals
 * into decimals to show, picks a power of 1000 and its prefix, and applies the format's limit
 * flags.
 */
#pragma once
// The number texts as the program wrote them while its digit step was
// snprintf("%.17e"): the fixed and the general float text, and the value
// formatter on top of them, copied as they were. The tests compare the
// std::to_chars writers with these byte for byte, and the benchmarks
// measure against them. Test code only.

#include <QLatin1String>
#include <QString>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "meter_protocol/value_formatter.h"
#include "platform/text_format.h"

namespace testsupport::snprintf_text {

// The value is 0.Digits × 10^Exponent; Digits keeps no trailing zeros, and a zero value has empty
// Digits.
struct DecimalDigits {
  bool Negative = false;
  std::string Digits;
  int Exponent = 0;
};

inline DecimalDigits ToDecimalDigits(double Value) {
  DecimalDigits d;
  d.Negative = std::signbit(Value);
  if (Value == 0) return d;
  char buf[48];
  // "%.17e" writes 18 significant digits, one before the point and 17 after, which the loop below
  // collects while skipping the point.
  std::snprintf(buf, sizeof buf, "%.17e", std::fabs(Value));
  d.Digits.reserve(18);
  const char* p = buf;
  for (; *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.Digits += *p;
  // One is added so the digits read as a fraction: 123.5 yields Digits "1235" and Exponent 3.
  d.Exponent = std::atoi(p + 1) + 1;
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  return d;
}

inline void RoundDigits(DecimalDigits& d, int Keep) {
  // Keep counts digits from the first significant one; a negative Keep means every digit lies past
  // the cut, so the value becomes zero.
  if (Keep >= static_cast<int>(d.Digits.size())) return;
  if (Keep < 0) {
    d.Digits.clear();
    return;
  }
  // Rounding is half-up, decided by the first dropped digit alone: "1235" kept to 3 digits gives
  // "124".
  const bool up = d.Digits[static_cast<size_t>(Keep)] >= '5';
  d.Digits.resize(static_cast<size_t>(Keep));
  // The carry turns trailing 9s into 0s; if it runs off the front, a leading 1 is added and the
  // exponent grows: 99.5 kept to 2 digits goes "995" → "100" (stripped to "1") with Exponent 3,
  // i.e. 100.
  if (up) {
    int i = Keep - 1;
    while (i >= 0 && d.Digits[static_cast<size_t>(i)] == '9')
      d.Digits[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++d.Digits[static_cast<size_t>(i)];
    } else {
      d.Digits.insert(d.Digits.begin(), '1');
      ++d.Exponent;
    }
  }
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
}

inline QString NonFinite(double Value) {
  if (std::isnan(Value)) return QStringLiteral("NAN");
  return Value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

inline char DigitAt(const DecimalDigits& d, int i) {
  return i >= 0 && i < static_cast<int>(d.Digits.size()) ? d.Digits[static_cast<size_t>(i)] : '0';
}

inline QString FormatFixed(double Value, int Decimals, const QString& DecimalSeparator) {
  if (!std::isfinite(Value)) return NonFinite(Value);
  Decimals = std::clamp(Decimals, 0, 18);
  DecimalDigits d = ToDecimalDigits(Value);
  RoundDigits(d, d.Exponent + Decimals);
  QString out;
  // The minus sign is written only when digits survive rounding, so -0.004 with 2 decimals prints
  // "0.00" and -0.0 prints without a sign.
  if (d.Negative && !d.Digits.empty()) out += u'-';
  if (d.Exponent <= 0) {
    out += u'0';
  } else {
    // DigitAt pads with '0' past the stored digits: 1200 has Digits "12" and Exponent 4 and prints
    // "1200".
    for (int i = 0; i < d.Exponent; ++i) out += QLatin1Char(DigitAt(d, i));
  }
  if (Decimals > 0) {
    out += DecimalSeparator;
    for (int i = d.Exponent; i < d.Exponent + Decimals; ++i) out += QLatin1Char(DigitAt(d, i));
  }
  return out;
}

inline QString FloatToStr(double Value, const QString& DecimalSeparator) {
  if (!std::isfinite(Value)) return NonFinite(Value);
  DecimalDigits d = ToDecimalDigits(Value);
  RoundDigits(d, 15);
  // Only zero reaches here with no digits, because rounding a nonzero value to 15 digits always
  // keeps at least one.
  if (d.Digits.empty()) return QStringLiteral("0");
  QString out;
  if (d.Negative) out += u'-';
  const int n = static_cast<int>(d.Digits.size());
  // Exponent form is used outside the range 0.0001 to 15 integer digits: 0.0001 has Exponent -3
  // and prints "0.0001", while 0.00001 has Exponent -4 and prints "1E-5".
  if (d.Exponent > 15 || d.Exponent < -3) {
    out += QLatin1Char(d.Digits[0]);
    if (n > 1) {
      out += DecimalSeparator;
      out += QLatin1String(d.Digits.data() + 1, n - 1);
    }
    out += u'E';
    out += QString::number(d.Exponent - 1);
  } else if (d.Exponent <= 0) {
    out += u'0';
    out += DecimalSeparator;
    // Values below 1 get -Exponent zeros after the separator before their digits.
    out += QString(-d.Exponent, u'0');
    out += QLatin1String(d.Digits.data(), n);
  } else {
    for (int i = 0; i < d.Exponent; ++i) out += QLatin1Char(DigitAt(d, i));
    if (n > d.Exponent) {
      out += DecimalSeparator;
      out += QLatin1String(d.Digits.data() + d.Exponent, n - d.Exponent);
    }
  }
  return out;
}

// The value formatter's text steps over the records of `fmt`.
class ValueFormatter {
 public:
  explicit ValueFormatter(const TValueFormatter& fmt) : fmt_(fmt) {}

  // Dot is the number of decimals left after dividing by Ratio: BaseDot 3 with Ratio 10 gives 3 -
  // trunc(1 + 0.1) = 2. DotOffset reports the power of 1000 applied to AValue, which is rewritten
  // with the scaled value.
  static QString GetStrFromFloat(float& AValue, int BaseDot, float Ratio, int& DotOffset) {
    Ratio = UsableRatio(Ratio);
    DotOffset = 0;
    const int64_t Dot = static_cast<int64_t>(BaseDot) - TruncLog10(Ratio, 0.1);
    if (BaseDot < 0) BaseDot = 0;
    double a = AValue;
    const auto store = [&](double v) {
      // Each intermediate is rounded through float when in range and stored back into AValue
      // clamped to ±FLT_MAX.
      a = AsSingleIfFinite(v);
      AValue = static_cast<float>(
          std::clamp(a, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
    };
    // A negative Dot rounds to tens, hundreds and so on, half away from zero: Dot -2 with 1234
    // adds 50 to get 1284, then truncates to 1200.
    if (Dot < 0) {
      // Past 38 digits the rounding step is beyond what a float holds, so the value becomes zero.
      if (-Dot > 38) {
        store(0);
      } else {
        const double step = Pow10(-Dot);
        const double half = 5 * Pow10(-Dot - 1);
        store(a > 0 ? a + half : a - half);
        store(std::trunc(a / step) * step);
      }
    }
    // The value is divided by the largest 1000^k, k up to 4, that does not exceed it, and the
    // decimals grow by 3k: 12345 with Dot 1 gives k 1, 12.345 and 4 decimals, so "12.3450" with
    // DotOffset -1.
    if (std::fabs(a) >= 1) {
      int k = 0;
      for (int c = 4; c >= 1; --c)
        if (Pow10(3 * c) <= std::fabs(a)) {
          k = c;
          break;
        }
      if (k > 0) store(a / Pow10(3 * k));
      DotOffset = -k;
      return Fixed(a, 3 * k + Dot);
    }
    if (a != 0) {
      // Values below 1 are multiplied up by 1000^k only when Dot is at least 3, with k capped at
      // 4: 0.0123 with Dot 4 gives k 1 and "12.3" with DotOffset 1.
      const int64_t k = Dot >= 3 ? std::min<int64_t>(Dot / 3, 4) : 0;
      store(a * Pow10(3 * k));
      DotOffset = static_cast<int>(k);
      return Fixed(a, Dot - 3 * k);
    }
    // Zero uses the decimals from Ratio's plain log10, without the 0.1 bias, and falls back to
    // BaseDot (clamped at 0 above) when that count is negative.
    const int64_t z = Dot - TruncLog10(Ratio, 0.0);
    return Fixed(0.0, z >= 0 ? z : BaseDot);
  }

  QString GetValueStr(float Value, int BaseDot, float Ratio, TDataFormatIdx DataFormat,
                      QString& Unit_) const {
    static const char* const kPrefixes[] = {"T", "G", "M", "K", "", "m", "u", "n", "p"};
    Ratio = UsableRatio(Ratio);
    uint8_t flag;
    float f = GetFloatFromPByte(Value, flag);
    const TcdGUI_DispFloteSetup_TypDef* fs =
        DataFormat >= 0 && DataFormat < cDataFormatCount
            ? &fmt_.FFloatSetup[static_cast<size_t>(DataFormat)]
            : nullptr;
    // Only a plain number under a format with LimitEn set is checked; the comparison uses the
    // value divided by Ratio, and it turns the flag into below-range or above-range.
    if (fs && flag == cFlagNumber && fs->LimitEn == 1) {
      const double scaled = static_cast<double>(f) / static_cast<double>(Ratio);
      if (scaled < fs->LowerLimit)
        flag = cFlagBelowRange;
      else if (scaled > fs->UpperLimit)
        flag = cFlagAboveRange;
    }
    switch (flag) {
      case cFlagNumber:
        if (DataFormat == tfNone || (fs && fs->AutoScaleEn == 1)) {
          int dotOffset = 0;
          QString result = GetStrFromFloat(f, BaseDot, Ratio, dotOffset);
          // The prefix index is dotOffset + 4, so DotOffset -1 prepends "K" and 1 prepends "m" to
          // the unit the caller passed in.
          if (dotOffset >= -4 && dotOffset <= 4)
            Unit_ = QLatin1String(kPrefixes[dotOffset + 4]) + Unit_;
          return result;
        }
        // Without auto-scaling the value keeps its own magnitude, and the decimal count uses the
        // same 0.1-biased log10 of the ratio.
        return Fixed(f, static_cast<int64_t>(BaseDot) - TruncLog10(Ratio, 0.1));
      case cFlagOverload:
        return QStringLiteral("OL");
      case cFlagNegativeOverload:
        return QStringLiteral("-OL");
      case cFlagBelowRange:
        return LimitCharText(fs->LimitCharM);
      case cFlagAboveRange:
        return LimitCharText(fs->LimitCharP);
      default:
        return INVALIDSTR;
    }
  }

 private:
  // A NaN, infinite, zero or negative ratio counts as 1, so log10 and the division stay defined.
  static float UsableRatio(float Ratio) { return std::isfinite(Ratio) && Ratio > 0 ? Ratio : 1.0f; }
  static int64_t TruncLog10(float Ratio, double Bias) {
    return static_cast<int64_t>(std::trunc(std::log10(static_cast<double>(Ratio)) + Bias));
  }
  // The decimal count is clamped to 0..18 in 64 bits before it is narrowed to int, so a very large
  // or very negative Dot cannot wrap.
  static QString Fixed(double Value, int64_t Decimals) {
    return FormatFixed(Value, static_cast<int>(std::clamp<int64_t>(Decimals, 0, 18)),
                       platform::UserFormats().DecimalSeparator);
  }
  static double Pow10(int64_t k) { return std::pow(10.0, static_cast<double>(k)); }
  // Finite in-range values are rounded through float so the text matches single-precision
  // arithmetic; out-of-range values stay double for the clamp in store.
  static double AsSingleIfFinite(double v) {
    return std::fabs(v) <= FLT_MAX ? static_cast<double>(static_cast<float>(v)) : v;
  }

  const TValueFormatter& fmt_;
};

}  // namespace testsupport::snprintf_text
