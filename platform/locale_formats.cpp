
/*
 * Builds the user's date, time and separator formats from a QLocale and keeps them, with their
 * char-buffer form, in one function-local state made from the system locale on first use.
 * ScopedUserFormats saves the current set, installs a locale's formats and puts the saved set back
 * when it is destroyed.
 */
#include "platform/text_format.h"

namespace platform {

namespace {

// Qt patterns quote literal text with single quotes.
template <typename Fn>
void ForEachUnquoted(const QString& pattern, Fn fn) {
  bool quoted = false;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == u'\'') {
      quoted = !quoted;
      continue;
    }
    // A false return from fn stops the walk; quote characters themselves are never passed to fn.
    if (!quoted && !fn(i)) return;
  }
}

QString WidenYear(const QString& pattern) {
  QString out;
  bool quoted = false;
  for (qsizetype i = 0; i < pattern.size();) {
    const QChar c = pattern[i];
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u'y') {
      qsizetype run = 0;
      while (i + run < pattern.size() && pattern[i + run] == u'y') ++run;
      // Only a run of exactly two becomes four: "yy" gives "yyyy", while "y" and "yyyy" stay as
      // written.
      out += QString(run == 2 ? 4 : run, u'y');
      i += run;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

// Drops the zone field, with the blanks before it and the brackets some
// locales put around it ("H:mm:ss (t)").
QString WithoutTimeZone(const QString& pattern) {
  QString out;
  bool quoted = false;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u't') {
      while (i + 1 < pattern.size() && pattern[i + 1] == u't') ++i;
      while (!out.isEmpty() && out.back().isSpace()) out.chop(1);
      const qsizetype next = i + 1;
      // When the zone stood alone in brackets, the opening one is removed with its blanks and the
      // closing one skipped, so "H:mm:ss (t)" becomes "H:mm:ss".
      if (!out.isEmpty() && next < pattern.size() &&
          ((out.back() == u'(' && pattern[next] == u')') ||
           (out.back() == u'[' && pattern[next] == u']'))) {
        out.chop(1);
        while (!out.isEmpty() && out.back().isSpace()) out.chop(1);
        ++i;
      }
      continue;
    }
    out += c;
  }
  return out.trimmed();
}

QString FirstSeparator(const QString& pattern, const QString& fallback) {
  QString found;
  ForEachUnquoted(pattern, [&](qsizetype i) {
    // The first unquoted non-letter is the separator: "dd.MM.yyyy" gives "."; a pattern with none
    // gets the fallback.
    if (pattern[i].isLetter()) return true;
    found = pattern[i];
    return false;
  });
  return found.isEmpty() ? fallback : found;
}

struct UserState {
  explicit UserState(const LocaleFormats& f) : formats(f), chars(f) {}
  LocaleFormats formats;
  CharFormats chars;
};

UserState& Current() {
  static UserState state(FormatsOfLocale(QLocale::system()));
  return state;
}

}  // namespace

LocaleFormats FormatsOfLocale(const QLocale& locale) {
  LocaleFormats f;
  f.Locale = locale;
  f.DecimalSeparator = locale.decimalPoint();
  // The C locale gets fixed patterns rather than Qt's, with a four-digit year.
  if (locale.language() == QLocale::C) {
    // The C locale's own numeric date and time (%m/%d/%y, %H:%M:%S).
    f.DateSeparator = QStringLiteral("/");
    f.TimeSeparator = QStringLiteral(":");
    f.ShortDateFormat = QStringLiteral("MM/dd/yyyy");
    f.LongTimeFormat = QStringLiteral("HH:mm:ss");
    return f;
  }
  f.ShortDateFormat = WidenYear(locale.dateFormat(QLocale::ShortFormat));
  f.LongTimeFormat = WithoutTimeZone(locale.timeFormat(QLocale::LongFormat));
  // Separators are read after widening and zone removal, so they come from the patterns actually
  // used.
  f.DateSeparator = FirstSeparator(f.ShortDateFormat, QStringLiteral("/"));
  f.TimeSeparator = FirstSeparator(f.LongTimeFormat, QStringLiteral(":"));
  return f;
}

CharFormats::CharFormats(const LocaleFormats& Formats)
    : DecimalSeparator(Formats.DecimalSeparator.toStdString()), DateTime(Formats) {}

const LocaleFormats& UserFormats() { return Current().formats; }

const CharFormats& UserCharFormats() { return Current().chars; }

// Assigns a whole UserState, so the char formats are rebuilt from the same formats and never go
// out of step.
void SetUserFormats(const LocaleFormats& formats) { Current() = UserState(formats); }

ScopedUserFormats::ScopedUserFormats(const QLocale& locale) : saved_(UserFormats()) {
  SetUserFormats(FormatsOfLocale(locale));
}

ScopedUserFormats::~ScopedUserFormats() { SetUserFormats(saved_); }

}  // namespace platform
