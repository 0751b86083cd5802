#include "platform/text_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/decimal_digits.h"

namespace platform {

namespace detail {

DecimalDigits ToDecimalDigits(double Value) {
  DecimalDigits d;
  d.Negative = std::signbit(Value);
  if (Value == 0) return d;
  // "-d.ddddddddddddddddde-ddd": glibc rounds the exact binary value.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.17e", std::fabs(Value));
  d.Digits.reserve(18);
  const char* p = buf;
  for (; *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.Digits += *p;
  d.Exponent = std::atoi(p + 1) + 1;
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  return d;
}

void RoundDigits(DecimalDigits& d, int Keep) {
  if (Keep >= static_cast<int>(d.Digits.size())) return;
  if (Keep < 0) {
    d.Digits.clear();
    return;
  }
  const bool up = d.Digits[static_cast<size_t>(Keep)] >= '5';
  d.Digits.resize(static_cast<size_t>(Keep));
  if (up) {
    int i = Keep - 1;
    while (i >= 0 && d.Digits[static_cast<size_t>(i)] == '9') d.Digits[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++d.Digits[static_cast<size_t>(i)];
    } else {
      d.Digits.insert(d.Digits.begin(), '1');
      ++d.Exponent;
    }
  }
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
}

}  // namespace detail

namespace {

using detail::DecimalDigits;

constexpr int kMaxDecimals = 18;

QString NonFinite(double Value) {
  if (std::isnan(Value)) return QStringLiteral("NAN");
  return Value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

char DigitAt(const DecimalDigits& d, int i) {
  return i >= 0 && i < static_cast<int>(d.Digits.size()) ? d.Digits[static_cast<size_t>(i)] : '0';
}

}  // namespace

QString FormatFixed(double Value, int Decimals, const QString& DecimalSeparator) {
  if (!std::isfinite(Value)) return NonFinite(Value);
  Decimals = std::clamp(Decimals, 0, kMaxDecimals);
  DecimalDigits d = detail::ToDecimalDigits(Value);
  detail::RoundDigits(d, d.Exponent + Decimals);
  QString out;
  if (d.Negative && !d.Digits.empty()) out += u'-';
  if (d.Exponent <= 0) {
    out += u'0';
  } else {
    for (int i = 0; i < d.Exponent; ++i) out += QLatin1Char(DigitAt(d, i));
  }
  if (Decimals > 0) {
    out += DecimalSeparator;
    for (int i = d.Exponent; i < d.Exponent + Decimals; ++i) out += QLatin1Char(DigitAt(d, i));
  }
  return out;
}

QString FormatFixed(double Value, int Decimals) {
  return FormatFixed(Value, Decimals, UserFormats().DecimalSeparator);
}

QString FloatToStr(double Value, const QString& DecimalSeparator) {
  if (!std::isfinite(Value)) return NonFinite(Value);
  DecimalDigits d = detail::ToDecimalDigits(Value);
  detail::RoundDigits(d, 15);
  if (d.Digits.empty()) return QStringLiteral("0");
  QString out;
  if (d.Negative) out += u'-';
  const int n = static_cast<int>(d.Digits.size());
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

QString FloatToStr(double Value) { return FloatToStr(Value, UserFormats().DecimalSeparator); }

bool TryStrToFloat(const QString& Text, double& Value) {
  const QString text = Text.trimmed();
  const QString& separator = UserFormats().DecimalSeparator;
  std::string ascii;
  ascii.reserve(static_cast<size_t>(text.size()));
  bool digits = false, point = false, exponent = false, exponentDigits = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c >= u'0' && c <= u'9') {
      (exponent ? exponentDigits : digits) = true;
      ascii += static_cast<char>(c.unicode());
    } else if ((c == u'+' || c == u'-') &&
               (i == 0 || (exponent && (ascii.back() == 'e')))) {
      ascii += static_cast<char>(c.unicode());
    } else if ((c == u'e' || c == u'E') && digits && !exponent) {
      exponent = true;
      ascii += 'e';
    } else if (!point && !exponent && text.mid(i, separator.size()) == separator) {
      point = true;
      ascii += '.';
      i += separator.size() - 1;
    } else {
      return false;
    }
  }
  if (!digits || (exponent && !exponentDigits)) return false;
  // from_chars, unlike strtod, ignores the C library's locale, which Qt sets
  // from the environment.
  const char* first = ascii.data() + (ascii[0] == '+' ? 1 : 0);
  double v = 0;
  const auto [end, error] = std::from_chars(first, ascii.data() + ascii.size(), v);
  if (error != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(v)) return false;
  Value = v;
  return true;
}

QString Format(const QString& Pattern, double Value) {
  QString out;
  const qsizetype n = Pattern.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (Pattern[i] != u'%') {
      out += Pattern[i];
      continue;
    }
    ++i;
    if (i < n && Pattern[i] == u'%') {
      out += u'%';
      continue;
    }
    const bool left = i < n && Pattern[i] == u'-';
    if (left) ++i;
    int width = 0;
    while (i < n && Pattern[i].isDigit() && width < 1000) width = width * 10 + Pattern[i++].digitValue();
    int precision = 2;  // the platform's Format writes two decimals when none are given
    if (i < n && Pattern[i] == u'.') {
      ++i;
      precision = 0;
      while (i < n && Pattern[i].isDigit() && precision < 1000)
        precision = precision * 10 + Pattern[i++].digitValue();
    }
    if (i >= n || (Pattern[i] != u'f' && Pattern[i] != u'F'))
      throw EConvertError(
          QStringLiteral("Format '%1' invalid or incompatible with argument").arg(Pattern).toStdString());
    const QString number = FormatFixed(Value, precision);
    const QString pad(std::max<qsizetype>(0, width - number.size()), u' ');
    out += left ? number + pad : pad + number;
  }
  return out;
}

}  // namespace platform
