#include "platform/date_time_chars.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <cstring>

#include "platform/text_format.h"

namespace platform {

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

// Quoted text of a Qt pattern from the quote at `i`, which moves past it:
// '' is one quote, inside or outside quoted text; an open quote runs to
// the end.
QString ReadQuoted(const QString& pattern, qsizetype& i) {
  ++i;
  if (i == pattern.size()) return QString();
  if (pattern[i] == u'\'') {
    ++i;
    return QStringLiteral("'");
  }
  QString text;
  while (i < pattern.size()) {
    if (pattern[i] == u'\'') {
      if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
        text += u'\'';
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    text += pattern[i++];
  }
  return text;
}

// A morning or afternoon marker appears somewhere outside quotes: "h" then
// counts 12 hours.
bool HasDayPeriod(const QString& pattern) {
  for (qsizetype i = 0; i < pattern.size();) {
    if (pattern[i] == u'\'') {
      ReadQuoted(pattern, i);
      continue;
    }
    if (pattern[i] == u'a' || pattern[i] == u'A') return true;
    ++i;
  }
  return false;
}

char* Put(char* out, char* last, const std::string& text) {
  if (!out || static_cast<std::size_t>(last - out) < text.size()) return nullptr;
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

DateTimeChars::DateTimeChars(const LocaleFormats& Formats) : locale_(Formats.Locale) {
  // The digits exactly as the locale writes a field of one digit.
  for (int d = 0; d < 10; ++d) {
    digits_[d] = Utf8(locale_.toString(QTime(0, 0, d), QStringLiteral("s")));
    maxDigitSize_ = std::max(maxDigitSize_, digits_[d].size());
  }
  date_ = Compile(Formats.ShortDateFormat, true);
  time_ = Compile(Formats.LongTimeFormat, false);
  maxSize_ = date_.maxSize + 1 + time_.maxSize;
}

DateTimeChars::Pattern DateTimeChars::Compile(const QString& pattern, bool date) const {
  Pattern p;
  const auto text = [&](const QString& s) {
    if (s.isEmpty()) return;
    if (p.pieces.empty() || p.pieces.back().field != Field::Text) p.pieces.push_back({});
    p.pieces.back().text += Utf8(s);
  };
  const auto number = [&](Field field, int width) { p.pieces.push_back({field, width, {}, {}}); };
  const bool twelveHours = !date && HasDayPeriod(pattern);
  bool covered = true;
  const qsizetype n = pattern.size();
  for (qsizetype i = 0; i < n && covered;) {
    const QChar c = pattern[i];
    if (c == u'\'') {
      text(ReadQuoted(pattern, i));
      continue;
    }
    qsizetype run = 1;
    while (i + run < n && pattern[i + run] == c) ++run;
    // The locale's rules: a run longer than its longest token is that token
    // and then the rest; a letter that is no token prints as it stands.
    qsizetype used = 0;
    const char16_t letter = c.unicode();
    if (date && letter == u'y') {
      used = run >= 4 ? 4 : run >= 2 ? 2 : 0;
      if (used) number(Field::Year, static_cast<int>(used));
    } else if (date && (letter == u'M' || letter == u'd')) {
      covered = run <= 2;  // three or four letters are names
      if (covered) number(letter == u'M' ? Field::Month : Field::Day, static_cast<int>(run));
      used = run;
    } else if (!date && (letter == u'h' || letter == u'H' || letter == u'm' || letter == u's')) {
      used = std::min<qsizetype>(run, 2);
      number(letter == u'm'                  ? Field::Minute
             : letter == u's'                ? Field::Second
             : letter == u'h' && twelveHours ? Field::Hour12
                                             : Field::Hour,
             static_cast<int>(used));
    } else if (!date && (letter == u'a' || letter == u'A')) {
      used = i + 1 < n && (pattern[i + 1] == u'p' || pattern[i + 1] == u'P') ? 2 : 1;
      // The marker's case follows its letters; the locale writes both.
      const QString token = pattern.mid(i, used);
      p.pieces.push_back({Field::AmPm, 0, Utf8(locale_.toString(QTime(0, 0), token)),
                          Utf8(locale_.toString(QTime(12, 0), token))});
    } else if (!date && (letter == u'z' || letter == u't')) {
      covered = false;  // milliseconds and time zone
    }
    if (used == 0) {
      text(QString(run, c));
      used = run;
    }
    i += used;
  }
  if (!covered) {
    p.pieces.clear();
    p.localePattern = pattern;
    // The longest names and the widest numbers (a time zone's name as it
    // is today).
    for (int m = 1; m <= 12; ++m)
      for (int d = 10; d < 17; ++d)
        p.maxSize =
            std::max(p.maxSize, Utf8(date ? locale_.toString(QDate(2000, m, d), pattern)
                                          : locale_.toString(QTime(m + 10, 59, 59, 999), pattern))
                                    .size());
    return p;
  }
  for (const Piece& piece : p.pieces) {
    switch (piece.field) {
      case Field::Text:
        p.maxSize += piece.text.size();
        break;
      case Field::AmPm:
        p.maxSize += std::max(piece.text.size(), piece.pm.size());
        break;
      default:
        p.maxSize +=
            static_cast<std::size_t>(std::max(piece.width, piece.field == Field::Year ? 4 : 2)) *
            maxDigitSize_;
    }
  }
  return p;
}

int DateTimeChars::FieldValue(const Piece& piece, const DateTimeParts& t) {
  switch (piece.field) {
    case Field::Year:
      return piece.width == 2 ? t.Year % 100 : t.Year;
    case Field::Month:
      return t.Month;
    case Field::Day:
      return t.Day;
    case Field::Hour12:
      return t.Hour == 0 ? 12 : t.Hour > 12 ? t.Hour - 12 : t.Hour;
    case Field::Minute:
      return t.Minute;
    case Field::Second:
      return t.Second;
    case Field::Hour:
      return t.Hour;
    default:
      return 0;  // text and day-period markers carry no number
  }
}

char* DateTimeChars::WriteNumber(char* out, char* last, int value, int width) const {
  char ascii[4];  // a year of the calendar, or a field of two digits
  int size = 0;
  do {
    ascii[size++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (size < width) ascii[size++] = '0';
  while (out && size > 0) out = Put(out, last, digits_[ascii[--size] - '0']);
  return out;
}

char* DateTimeChars::WritePattern(char* out, char* last, const Pattern& p, const DateTimeParts& t,
                                  bool date) const {
  if (!p.localePattern.isEmpty()) {
    return Put(out, last,
               Utf8(date ? locale_.toString(QDate(t.Year, t.Month, t.Day), p.localePattern)
                         : locale_.toString(QTime(t.Hour, t.Minute, t.Second, t.MilliSecond),
                                            p.localePattern)));
  }
  for (const Piece& piece : p.pieces) {
    if (piece.field == Field::Text)
      out = Put(out, last, piece.text);
    else if (piece.field == Field::AmPm)
      out = Put(out, last, t.Hour < 12 ? piece.text : piece.pm);
    else
      out = WriteNumber(out, last, FieldValue(piece, t), piece.width);
    if (!out) return nullptr;
  }
  return out;
}

char* DateTimeChars::Write(char* first, char* last, TDateTime Value) const {
  const DateTimeParts t = DecodeDateTime(Value);
  char* out = WritePattern(first, last, date_, t, true);
  if (!out || (t.Hour == 0 && t.Minute == 0 && t.Second == 0 && t.MilliSecond == 0)) return out;
  if (out == last) return nullptr;
  *out++ = ' ';
  return WritePattern(out, last, time_, t, false);
}

}  // namespace platform
