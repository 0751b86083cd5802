#pragma once
// The date-time text of DateTimeToStr (the locale's short date, then its
// long time unless the value is exactly midnight) written straight into a
// caller's char buffer, UTF-8, for paths that write millions of them (the
// trend export). The locale's two patterns are read once into pieces, so a
// text costs a few table look-ups; the bytes are those the locale writes.
// A copy is independent of the user's formats, so a worker thread can write
// with its own.

#include <QLocale>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/date_time.h"

namespace platform {

struct LocaleFormats;

class DateTimeChars {
 public:
  explicit DateTimeChars(const LocaleFormats& Formats);

  // The most bytes one text takes.
  std::size_t MaxSize() const { return maxSize_; }

  // Writes the text of `Value` into [first, last) and returns its end, or
  // nullptr when it does not fit. EConvertError outside the calendar.
  char* Write(char* first, char* last, TDateTime Value) const;

 private:
  enum class Field : uint8_t { Text, Year, Month, Day, Hour, Hour12, Minute, Second, AmPm };
  struct Piece {
    Field field = Field::Text;
    int width = 0;     // digits a number is padded to; 2 for "yy" (year of the century)
    std::string text;  // the literal text, or the morning marker
    std::string pm;    // the afternoon marker
  };
  // One pattern as pieces, or, when it holds a token the pieces do not
  // cover (names, milliseconds, time zone), the pattern for the locale.
  struct Pattern {
    std::vector<Piece> pieces;
    QString localePattern;
    std::size_t maxSize = 0;
  };

  Pattern Compile(const QString& pattern, bool date) const;
  char* WritePattern(char* out, char* last, const Pattern& p, const DateTimeParts& t,
                     bool date) const;
  char* WriteNumber(char* out, char* last, int value, int width) const;
  static int FieldValue(const Piece& piece, const DateTimeParts& t);

  QLocale locale_;
  std::string digits_[10];  // the locale's digits
  std::size_t maxDigitSize_ = 1;
  Pattern date_, time_;
  std::size_t maxSize_ = 0;
};

}  // namespace platform
