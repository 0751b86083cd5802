#include "charts/label_pattern.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace charts {
namespace {

// Precision is capped as the platform's Format caps it; beyond 18 digits a
// double carries no information anyway.
constexpr int kMaxPrecision = 18;

QChar DecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  return point.isEmpty() ? QChar('.') : point.front();
}

QString GroupSeparator() { return QLocale().groupSeparator(); }

// Significant decimal digits of a finite, non-negative value, rounded to
// `keep` digits with ties away from zero: value = 0.d1d2d3... x 10^exponent.
struct Digits {
  std::string digits;  // empty: the value rounds to zero
  int exponent = 0;
};

Digits SignificantDigits(double magnitude, int keep) {
  Digits out;
  if (magnitude == 0.0 || keep <= 0) return out;
  // 40 exact digits from the C library, then our own rounding, so that a
  // value exactly halfway rounds away from zero instead of to even.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.40e", magnitude);
  std::string all;
  all.push_back(buffer[0]);
  const char* p = buffer + 2;
  while (*p != 'e') all.push_back(*p++);
  const int exp10 = std::atoi(p + 1);
  out.exponent = exp10 + 1;
  out.digits = all.substr(0, static_cast<size_t>(keep));
  if (static_cast<size_t>(keep) < all.size() && all[static_cast<size_t>(keep)] >= '5') {
    int i = keep - 1;
    while (i >= 0 && out.digits[static_cast<size_t>(i)] == '9') {
      out.digits[static_cast<size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++out.digits[static_cast<size_t>(i)];
    } else {
      out.digits.insert(out.digits.begin(), '1');
      out.digits.pop_back();
      ++out.exponent;
    }
  }
  return out;
}

QString IntegerWithGroups(const QString& digits) {
  const QString group = GroupSeparator();
  if (group.isEmpty()) return digits;
  QString out;
  const qsizetype n = digits.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += group;
    out += digits[i];
  }
  return out;
}

// Fixed-point text of a finite magnitude, rounded to `decimals` places with
// ties away from zero: the C library writes 30 further exact places and we
// round those ourselves (it would round a tie to even).
QString FixedText(double magnitude, int decimals, bool groups) {
  std::vector<char> buffer(static_cast<size_t>(std::snprintf(nullptr, 0, "%.*f", decimals + 30,
                                                             magnitude)) + 1);
  std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals + 30, magnitude);
  std::string text(buffer.data());
  const size_t point = text.find('.');
  std::string digits = text.substr(0, point) + text.substr(point + 1);
  const size_t keep = point + static_cast<size_t>(decimals);
  const bool up = digits[keep] >= '5';
  digits.resize(keep);
  if (up) {
    size_t i = keep;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i - 1];
    }
  }
  const size_t intDigits = digits.size() - static_cast<size_t>(decimals);
  QString intPart = QString::fromLatin1(digits.c_str(), static_cast<qsizetype>(intDigits));
  if (groups) intPart = IntegerWithGroups(intPart);
  if (decimals == 0) return intPart;
  return intPart + DecimalSeparator() + QString::fromLatin1(digits.c_str() + intDigits);
}

QString ExponentText(double magnitude, int digits) {
  Digits d = SignificantDigits(magnitude, digits);
  if (d.digits.empty()) d = Digits{std::string(static_cast<size_t>(digits), '0'), 1};
  QString out = QString(QChar(d.digits[0]));
  if (digits > 1) {
    out += DecimalSeparator();
    out += QString::fromLatin1(d.digits.c_str() + 1);
  }
  const int exponent = d.digits[0] == '0' ? 0 : d.exponent - 1;
  out += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
  out += QStringLiteral("%1").arg(std::abs(exponent), 3, 10, QChar('0'));
  return out;
}

// Shortest of fixed and scientific with `digits` significant digits,
// trailing zeros dropped.
QString GeneralText(double magnitude, int digits) {
  if (magnitude == 0.0) return QStringLiteral("0");
  const Digits d = SignificantDigits(magnitude, digits);
  std::string sig = d.digits;
  while (sig.size() > 1 && sig.back() == '0') sig.pop_back();
  const int exp10 = d.exponent;  // 0.d1d2... x 10^exp10
  if (exp10 <= digits && exp10 > -5) {
    QString out;
    if (exp10 <= 0) {
      out = QStringLiteral("0") + DecimalSeparator() + QString(-exp10, QChar('0')) +
            QString::fromLatin1(sig.c_str());
    } else if (static_cast<int>(sig.size()) <= exp10) {
      out = QString::fromLatin1(sig.c_str()) + QString(exp10 - static_cast<int>(sig.size()), '0');
    } else {
      out = QString::fromLatin1(sig.substr(0, static_cast<size_t>(exp10)).c_str()) +
            DecimalSeparator() + QString::fromLatin1(sig.c_str() + exp10);
    }
    return out;
  }
  QString out = QString(QChar(sig[0]));
  if (sig.size() > 1) out += DecimalSeparator() + QString::fromLatin1(sig.c_str() + 1);
  out += QStringLiteral("E") + QString::number(exp10 - 1);
  return out;
}

}  // namespace

FormatError::FormatError(const QString& pattern)
    : std::runtime_error(
          QStringLiteral("Format '%1' invalid or incompatible with argument").arg(pattern).toStdString()) {}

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
    if (i >= n) return std::nullopt;
    const QChar type = pattern[i].toLower();
    if (type != 'f' && type != 'e' && type != 'g' && type != 'n') return std::nullopt;
    out.type_ = type;
    literal = &out.suffix_;
  }
  return out;
}

QString LabelPattern::Format(double value) const {
  if (!HasConversion()) return prefix_;
  QString body;
  if (std::isnan(value)) {
    body = QStringLiteral("NAN");
  } else if (std::isinf(value)) {
    body = value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  } else {
    const double magnitude = std::fabs(value);
    const char type = static_cast<char>(type_.unicode());
    if (type == 'f' || type == 'n') {
      const int decimals = std::min(precision_ < 0 ? 2 : precision_, kMaxPrecision);
      body = FixedText(magnitude, decimals, type == 'n');
    } else if (type == 'e') {
      body = ExponentText(magnitude, std::clamp(precision_ < 0 ? 15 : precision_, 1, kMaxPrecision));
    } else {
      body = GeneralText(magnitude, std::clamp(precision_ < 0 ? 15 : precision_, 1, kMaxPrecision));
    }
    // A negative value that rounds to zero keeps no sign, as the platform writes it.
    const bool allZero = std::all_of(body.begin(), body.end(), [](QChar ch) {
      return !ch.isDigit() || ch == '0' || ch.toLower() == 'e';
    });
    if (value < 0 && !allZero) body.prepend('-');
  }
  if (body.size() < width_) {
    const QString pad(width_ - body.size(), QChar(' '));
    body = leftJustify_ ? body + pad : pad + body;
  }
  return prefix_ + body + suffix_;
}

QString FormatLabel(const QString& pattern, double value) {
  const std::optional<LabelPattern> parsed = LabelPattern::Parse(pattern);
  if (!parsed) throw FormatError(pattern);
  return parsed->Format(value);
}

}  // namespace charts
