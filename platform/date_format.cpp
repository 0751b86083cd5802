/*
 * Expands a date-time pattern from left to right. Quoted text is copied as it is, "/" and ":"
 * become the locale's separators, and runs of Y, M, D, H, N, S, Z or C in either case become
 * decoded fields. An empty pattern means "c".
 */
#include <QDate>
#include <QTime>

#include "platform/text_format.h"

namespace platform {

namespace {

QString Padded(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

void AppendShortDateLongTime(QString& out, const DateTimeParts& t, const LocaleFormats& f) {
  out += f.Locale.toString(QDate(t.Year, t.Month, t.Day), f.ShortDateFormat);
  // At exactly midnight only the date is written.
  if (t.Hour == 0 && t.Minute == 0 && t.Second == 0 && t.MilliSecond == 0) return;
  out += u' ';
  out += f.Locale.toString(QTime(t.Hour, t.Minute, t.Second, t.MilliSecond), f.LongTimeFormat);
}

}  // namespace

QString FormatDateTime(const QString& Pattern, TDateTime Value, const LocaleFormats& Formats) {
  // A value outside the calendar throws EConvertError here, before any text is built.
  const DateTimeParts t = DecodeDateTime(Value);
  const QString pattern = Pattern.isEmpty() ? QStringLiteral("c") : Pattern;
  QString out;
  QChar lastToken = u' ';  // the last letter token; "m" right after an hour is minutes
  const qsizetype n = pattern.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = pattern[i];
    if (c == u'"' || c == u'\'') {
      qsizetype end = pattern.indexOf(c, i + 1);
      // An unclosed quote runs to the end: the pattern `'ab` gives "ab", and i moves past n, which
      // ends the loop.
      if (end < 0) end = n;
      out += pattern.mid(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    QChar token = c.toUpper();
    if (!QStringLiteral("YMDHNSZC").contains(token)) {
      if (c == u'/')
        out += Formats.DateSeparator;
      else if (c == u':')
        out += Formats.TimeSeparator;
      else
        out += c;
      ++i;
      continue;
    }
    // Letters are matched case-insensitively, so "Dd" is one run of two.
    qsizetype run = 1;
    while (i + run < n && pattern[i + run].toUpper() == token) ++run;
    i += run;
    // Only letter tokens set lastToken, so in "hh:mm" the ":" sits between them and "mm" gives
    // minutes, while "mm/dd" gives the month.
    if (token == u'M' && lastToken == u'H') token = u'N';
    lastToken = token;
    // One letter prints without padding; two or more print two digits, so "ddd" also gives two
    // digits.
    const int width = run >= 2 ? 2 : 1;
    switch (token.unicode()) {
      case u'Y':
        // "yy" gives 2024 as "24"; three or more letters give four digits.
        out += run <= 2 ? Padded(t.Year % 100, 2) : Padded(t.Year, 4);
        break;
      case u'M':
        out += Padded(t.Month, width);
        break;
      case u'D':
        out += Padded(t.Day, width);
        break;
      case u'H':
        out += Padded(t.Hour, width);
        break;
      case u'N':
        out += Padded(t.Minute, width);
        break;
      case u'S':
        out += Padded(t.Second, width);
        break;
      case u'Z':
        // With 7 ms, "z" gives "7" and "zzz" gives "007".
        out += Padded(t.MilliSecond, run >= 3 ? 3 : 1);
        break;
      case u'C':
        // Each "c" in the run writes the whole short date and long time again.
        for (qsizetype k = 0; k < run; ++k) AppendShortDateLongTime(out, t, Formats);
        break;
    }
  }
  return out;
}

QString FormatDateTime(const QString& Pattern, TDateTime Value) {
  return FormatDateTime(Pattern, Value, UserFormats());
}

QString DateTimeToStr(TDateTime Value) { return FormatDateTime(QString(), Value); }

}  // namespace platform
