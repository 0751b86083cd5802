#pragma once
// The number and date texts the program writes, in the user's locale.
//
// The locale is read in one place, UserFormats(), from QLocale::system()
// (so LC_NUMERIC and LC_TIME are honoured) and never by setting the C
// library's locale. Tests pin another one with ScopedUserFormats.
//
// The number texts are built on the char-buffer writers of number_chars.h;
// date_time_chars.h writes DateTimeToStr's text into a char buffer.

#include <QLocale>
#include <QString>
#include <string>

#include "platform/date_time.h"
#include "platform/date_time_chars.h"

namespace platform {

// What the texts take from a locale.
struct LocaleFormats {
  QLocale Locale;             // day-period and month names of the patterns below
  QString DecimalSeparator;   // "." or ","
  QString DateSeparator;      // printed for "/" in a date-time pattern
  QString TimeSeparator;      // printed for ":" in a date-time pattern
  QString ShortDateFormat;    // Qt pattern, always with a four-digit year ("M/d/yyyy")
  QString LongTimeFormat;     // Qt pattern without the time zone ("h:mm:ss AP")
};

// The formats of `locale`: its short date with a two-digit year widened to
// four digits, its long time without the time zone, and as separators the
// first character of either pattern that is no letter. The C locale (and a
// locale whose pattern has no separator) gives "/" and ":".
LocaleFormats FormatsOfLocale(const QLocale& locale);

// The formats every text below uses; those of QLocale::system() unless pinned.
const LocaleFormats& UserFormats();
// Replaces the formats in use. Only while no other thread writes texts.
void SetUserFormats(const LocaleFormats& formats);

// The formats ready for the char-buffer writers (number_chars.h,
// date_time_chars.h).
struct CharFormats {
  explicit CharFormats(const LocaleFormats& Formats);
  std::string DecimalSeparator;  // UTF-8
  DateTimeChars DateTime;        // short date and long time
};

// Those of UserFormats(); SetUserFormats renews them.
const CharFormats& UserCharFormats();

// Pins the formats of a locale for the life of the object (tests).
class ScopedUserFormats {
 public:
  explicit ScopedUserFormats(const QLocale& locale);
  ~ScopedUserFormats();
  ScopedUserFormats(const ScopedUserFormats&) = delete;
  ScopedUserFormats& operator=(const ScopedUserFormats&) = delete;

 private:
  LocaleFormats saved_;
};

// Fixed notation with `Decimals` decimals (0..18; more are capped), no
// thousands separator, ties rounded half away from zero (0.125 -> "0.13"),
// as the value reads to 18 significant digits. A result that rounds to zero
// carries no minus sign. Infinity and NaN give "INF", "-INF" and "NAN".
QString FormatFixed(double Value, int Decimals);
QString FormatFixed(double Value, int Decimals, const QString& DecimalSeparator);

// The general float text: at most 15 significant digits, trailing zeros
// dropped, fixed notation while the value has at most 15 whole digits and
// is at least 0.0001, otherwise exponent form without a plus sign or leading
// zeros ("1E20", "-1.5E-6"). 0.1f reads "0.100000001490116".
QString FloatToStr(double Value);
QString FloatToStr(double Value, const QString& DecimalSeparator);

// Reads a number written in the user's locale: optional blanks around it,
// an optional sign, digits with at most one locale decimal separator, and
// an optional exponent ("1,5E-3" under a decimal comma). No thousands
// separators, no other decimal separator. False, leaving `Value` alone, for
// anything else and for a number beyond the double range.
bool TryStrToFloat(const QString& Text, double& Value);

// One floating value through a printf-like pattern of which only the
// conversion "%[-][width][.precision]f" and "%%" are understood; the number
// is written as FormatFixed writes it (two decimals when none are given,
// as the platform's Format does).
// EConvertError for any other conversion.
QString Format(const QString& Pattern, double Value);

// A date-time value through a pattern of the platform's date-time tokens:
// y/yy (two-digit year), yyy/yyyy (four digits), m/mm (month, or minutes
// right after an hour token), d/dd, h/hh, n/nn, s/ss, z/zzz, "c" (short
// date, then long time unless exactly midnight); "/" and ":" print the
// locale's separators; text in quotes and any other character print as they
// are. The empty pattern means "c". EConvertError for a value outside
// 0001-01-01 .. 9999-12-31.
QString FormatDateTime(const QString& Pattern, TDateTime Value);
QString FormatDateTime(const QString& Pattern, TDateTime Value, const LocaleFormats& Formats);

// FormatDateTime with the empty pattern: short date and long time.
QString DateTimeToStr(TDateTime Value);

}  // namespace platform
