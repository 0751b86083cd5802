#pragma once
// The chart's label and readout patterns come from properties the owner sets,
// so they are parsed by this small formatter rather than handed to a
// printf-style function: literal text, "%%", and at most one floating
// conversion "%[-][width][.precision]type" with type f, e, g or n. Anything
// else (a second conversion, %d, %s, "*", an argument index, a lone "%") is
// rejected with FormatError, the error that ends a paint.

#include <QString>
#include <optional>
#include <stdexcept>

namespace charts {

class FormatError : public std::runtime_error {
 public:
  explicit FormatError(const QString& pattern);
};

class LabelPattern {
 public:
  // std::nullopt when the pattern is not one this formatter accepts.
  static std::optional<LabelPattern> Parse(const QString& pattern);

  // Writes `value` with the user's locale decimal separator; a NaN or an
  // infinity writes "NAN", "INF" or "-INF".
  QString Format(double value) const;

  bool HasConversion() const { return type_ != QChar(); }

 private:
  QString prefix_;
  QString suffix_;
  QChar type_;  // null when the pattern holds no conversion
  bool leftJustify_ = false;
  int width_ = 0;
  int precision_ = -1;  // -1: the conversion's default
};

// Parse and Format in one step; throws FormatError for a rejected pattern.
QString FormatLabel(const QString& pattern, double value);

}  // namespace charts
