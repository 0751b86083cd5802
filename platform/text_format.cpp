/*
 * Writes numbers as locale-aware QStrings and reads them back. The writing functions take the
 * given decimal separator or the user's from UserCharFormats() and pass a char-buffer writer from
 * number_chars.h to Text. Text supplies the buffer and converts the result to UTF-16 once.
 * TryStrToFloat rebuilds the text in ASCII with '.' as separator for std::from_chars. Format scans
 * a printf-like pattern and writes each f conversion through FormatFixed.
 */
#include "platform/text_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/number_chars.h"

namespace platform {

namespace {

// The longest fixed text besides its separator: a sign, the 309 whole
// digits of the largest double and 18 decimals.
constexpr std::size_t kMaxFixedChars = 1 + 309 + 18;

// A char writer's text as a QString: one conversion, no growing string.
template <typename Write>
QString Text(std::string_view separator, Write write) {
  // The stack buffer holds the longest fixed text plus a separator of up to 32 bytes; for "," that
  // is 328 + 32 = 360 chars.
  char stack[kMaxFixedChars + 32];
  std::string heap;  // only for an outsized decimal separator
  char* first = stack;
  std::size_t size = sizeof stack;
  // A separator longer than 32 bytes, say 40, gets a heap buffer of 328 + 40 chars instead.
  if (separator.size() > 32) {
    size = kMaxFixedChars + separator.size();
    heap.resize(size);
    first = heap.data();
  }
  // The writer returns the end of what it wrote, and only that span is decoded as UTF-8, so a
  // multi-byte separator stays whole.
  const char* end = write(first, first + size);
  return QString::fromUtf8(first, end - first);
}

QString FixedText(double Value, int Decimals, std::string_view separator) {
  return Text(separator, [&](char* first, char* last) {
    return FixedToChars(first, last, Value, Decimals, separator);
  });
}

QString FloatText(double Value, std::string_view separator) {
  return Text(separator,
              [&](char* first, char* last) { return FloatToChars(first, last, Value, separator); });
}

}  // namespace

QString FormatFixed(double Value, int Decimals, const QString& DecimalSeparator) {
  // toStdString yields UTF-8, the form the char writers take the separator in.
  return FixedText(Value, Decimals, DecimalSeparator.toStdString());
}

QString FormatFixed(double Value, int Decimals) {
  return FixedText(Value, Decimals, UserCharFormats().DecimalSeparator);
}

QString FloatToStr(double Value, const QString& DecimalSeparator) {
  return FloatText(Value, DecimalSeparator.toStdString());
}

QString FloatToStr(double Value) { return FloatText(Value, UserCharFormats().DecimalSeparator); }

bool TryStrToFloat(const QString& Text, double& Value) {
  const QString text = Text.trimmed();
  const QString& separator = UserFormats().DecimalSeparator;
  std::string ascii;
  ascii.reserve(static_cast<size_t>(text.size()));
  bool digits = false, point = false, exponent = false, exponentDigits = false;
  // Each accepted character goes into an ASCII copy: digits as they are, the locale separator as
  // '.', either e as 'e'; with "," as separator " -1,5E-3 " becomes "-1.5e-3".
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
      // Skips the rest of a separator longer than one character; the loop's ++i then steps past
      // its last one.
      i += separator.size() - 1;
    } else {
      return false;
    }
  }
  // A lone sign, a lone separator or a bare exponent such as "1e" fails here.
  if (!digits || (exponent && !exponentDigits)) return false;
  // from_chars, unlike strtod, ignores the C library's locale, which Qt sets
  // from the environment.
  const char* first = ascii.data() + (ascii[0] == '+' ? 1 : 0);
  double v = 0;
  const auto [end, error] = std::from_chars(first, ascii.data() + ascii.size(), v);
  // A leading '+' was skipped because from_chars accepts only a minus sign; an out-of-range text
  // such as "1e999" reports an error, so Value keeps its old content.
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
    // "%%" writes a single percent sign.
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
    // A pattern ending in "%", or any conversion letter other than f or F, throws.
    if (i >= n || (Pattern[i] != u'f' && Pattern[i] != u'F'))
      throw EConvertError(
          QStringLiteral("Format '%1' invalid or incompatible with argument").arg(Pattern).toStdString());
    const QString number = FormatFixed(Value, precision);
    // Spaces pad to the width, after the number for '-': "%-8.3f" with 3.14159 gives "3.142   "
    // under a '.' separator; a number wider than the width is not cut.
    const QString pad(std::max<qsizetype>(0, width - number.size()), u' ');
    out += left ? number + pad : pad + number;
  }
  return out;
}

}  // namespace platform
