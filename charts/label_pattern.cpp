/*
 * Parses a restricted printf-like pattern into a literal prefix, at most one floating conversion
 * and a literal suffix, then writes a double through it with the user's locale separators. Parse
 * fills LabelPattern's fields in one pass. Format chooses a text builder by conversion type:
 * FormatFixed for f, NumberText (fixed with thousands groups) for n, ExponentText for e and
 * GeneralText for g. It then pads to the width. FormatLabel parses on every call and turns a
 * rejected pattern into FormatError.
 */
#include "charts/label_pattern.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/decimal_digits.h"
#include "platform/text_format.h"

namespace charts {
namespace {

// Precision is capped as the platform's Format caps it; beyond 18 digits a
// double carries no information anyway.
constexpr int kMaxPrecision = 18;

QString DecimalSeparator() { return platform::UserFormats().DecimalSeparator; }

// Puts a separator before each run of three digits counted from the right: with ',' the digits
// "1234567" become "1,234,567", since separators go in at i = 1 (6 digits left) and i = 4 (3
// left).
QString IntegerWithGroups(const QString& digits) {
  const QString group = platform::UserFormats().Locale.groupSeparator();
  QString out;
  const qsizetype n = digits.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += group;
    out += digits[i];
  }
  return out;
}

// Fixed notation with the locale's thousands separator.
QString NumberText(double value, int decimals) {
  QString text = platform::FormatFixed(value, decimals);
  // The minus sign is taken off before grouping so that "-123456" groups only the digits and
  // becomes "-123,456", never "-,123,456".
  const bool negative = text.startsWith('-');
  if (negative) text.remove(0, 1);
  // The integer part ends at the user's decimal separator, or at the end of the text when there
  // are no decimals.
  qsizetype intEnd = text.indexOf(DecimalSeparator());
  if (intEnd < 0) intEnd = text.size();
  text = IntegerWithGroups(text.left(intEnd)) + text.mid(intEnd);
  return negative ? QStringLiteral("-") + text : text;
}

// "d.ddd…E+ddd": `digits` significant digits, the exponent signed and at
// least three digits long.
QString ExponentText(double value, int digits) {
  platform::detail::DecimalDigits d = platform::detail::ToDecimalDigits(value);
  platform::detail::RoundDigits(d, digits);
  const bool zero = d.Digits.empty();
  // Pads with zeros to exactly `digits` digits; a zero, whose digit list is empty, becomes all
  // zeros, so 0 with 3 digits writes "0.00E+000".
  d.Digits.resize(static_cast<size_t>(digits), '0');
  QString out = d.Negative && !zero ? QStringLiteral("-") : QString();
  out += QLatin1Char(d.Digits[0]);
  if (digits > 1) out += DecimalSeparator() + QString::fromLatin1(d.Digits.c_str() + 1);
  // Exponent counts the digits before the decimal point, so d.ddd form needs one less: digits
  // "123" with Exponent 4 write "1.23E+003".
  const int exponent = zero ? 0 : d.Exponent - 1;
  out += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
  out += QStringLiteral("%1").arg(std::abs(exponent), 3, 10, QChar('0'));
  return out;
}

// The shorter of fixed and exponent notation with `digits` significant
// digits, trailing zeros dropped, the exponent without plus sign or padding.
QString GeneralText(double value, int digits) {
  platform::detail::DecimalDigits d = platform::detail::ToDecimalDigits(value);
  platform::detail::RoundDigits(d, digits);
  if (d.Digits.empty()) return QStringLiteral("0");
  while (d.Digits.size() > 1 && d.Digits.back() == '0') d.Digits.pop_back();
  const QString sig = QString::fromLatin1(d.Digits.c_str());
  const int n = static_cast<int>(sig.size());
  QString out = d.Negative ? QStringLiteral("-") : QString();
  // Exponent form is chosen when the point lies more than `digits` places right or more than three
  // zeros left: 1e20 at 15 digits gives "1E20", 0.00001 gives "1E-5", but 0.0001 stays "0.0001".
  if (d.Exponent > digits || d.Exponent < -3) {
    out += sig[0];
    if (n > 1) out += DecimalSeparator() + sig.mid(1);
    return out + QStringLiteral("E") + QString::number(d.Exponent - 1);
  }
  if (d.Exponent <= 0)
    return out + QStringLiteral("0") + DecimalSeparator() + QString(-d.Exponent, QChar('0')) + sig;
  // Integer with zeros filling up to the point: digits "12" with Exponent 4 give "1200"; digits
  // "12345" with Exponent 2 give "12.345" on the next line.
  if (n <= d.Exponent) return out + sig + QString(d.Exponent - n, QChar('0'));
  return out + sig.left(d.Exponent) + DecimalSeparator() + sig.mid(d.Exponent);
}

}  // namespace

FormatError::FormatError(const QString& pattern)
    : std::runtime_error(QStringLiteral("Format '%1' invalid or incompatible with argument")
                             .arg(pattern)
                             .toStdString()) {}

// Literal text goes to the prefix until the conversion is read and to the suffix after it. "%%" is
// a literal anywhere, because it is checked before the one-conversion rule. Width and precision
// read only ASCII digits and saturate at 1000, so long digit runs cannot overflow. "%.f" means
// precision 0, and the type letter is accepted in either case and stored lower-case.
std::optional<LabelPattern> LabelPattern::Parse(const QString& pattern) {
  LabelPattern out;
  QString* literal = &out.prefix_;
  const qsizetype n = pattern.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = pattern[i];
    if (c != '%') {
      *literal += c;
      continue;
    }
    if (++i >= n) return std::nullopt;
    if (pattern[i] == '%') {
      *literal += '%';
      continue;
    }
    if (out.HasConversion()) return std::nullopt;  // one value, one conversion
    if (pattern[i] == '-') {
      out.leftJustify_ = true;
      ++i;
    }
    auto readNumber = [&](int& value) {
      bool any = false;
      value = 0;
      while (i < n && pattern[i].isDigit() && pattern[i].unicode() < 128) {
        value = std::min(value * 10 + (pattern[i].unicode() - '0'), 1000);
        ++i;
        any = true;
      }
      return any;
    };
    readNumber(out.width_);
    if (i < n && pattern[i] == '.') {
      ++i;
      if (!readNumber(out.precision_)) out.precision_ = 0;
    }
    // A pattern that ends after the flag, width or precision, such as "%5" or "%-.3", is rejected.
    if (i >= n) return std::nullopt;
    const QChar type = pattern[i].toLower();
    if (type != 'f' && type != 'e' && type != 'g' && type != 'n') return std::nullopt;
    out.type_ = type;
    literal = &out.suffix_;
  }
  return out;
}

// Without a conversion the value is ignored and only the prefix is written. Precision is capped at
// 18. f and n default to 2 decimals, while e and g default to 15 significant digits, and a
// precision of 0 gives them 15 as well. Width only pads with spaces, never cuts.
QString LabelPattern::Format(double value) const {
  if (!HasConversion()) return prefix_;
  QString body;
  const int precision = std::min(precision_, kMaxPrecision);
  if (!std::isfinite(value)) {
    body = platform::FormatFixed(value, 0);  // "NAN", "INF", "-INF"
  } else if (type_ == 'f') {
    body = platform::FormatFixed(value, precision < 0 ? 2 : precision);
  } else if (type_ == 'n') {
    body = NumberText(value, precision < 0 ? 2 : precision);
  } else if (type_ == 'e') {
    body = ExponentText(value, precision < 1 ? 15 : precision);
  } else {
    body = GeneralText(value, precision < 1 ? 15 : precision);
  }
  if (body.size() < width_) {
    const QString pad(width_ - body.size(), QChar(' '));
    body = leftJustify_ ? body + pad : pad + body;
  }
  return prefix_ + body + suffix_;
}

// The pattern is parsed anew on every call; callers formatting many values can keep a LabelPattern
// from Parse instead.
QString FormatLabel(const QString& pattern, double value) {
  const std::optional<LabelPattern> parsed = LabelPattern::Parse(pattern);
  if (!parsed) throw FormatError(pattern);
  return parsed->Format(value);
}

}  // namespace charts
