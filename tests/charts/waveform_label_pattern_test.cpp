/*
 * Tests of FormatLabel and LabelPattern::Parse. A pattern may hold literal text, %% escapes and
 * exactly one floating conversion (f, F, n, e or g), with optional flags, width and precision.
 * Under the C locale set by the fixture, the default precision is 2 and ties round away from zero.
 * NaN and infinities print as NAN and INF. Any other pattern fails both to parse and to format.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <limits>

#include "charts/label_pattern.h"
#include "platform/text_format.h"

namespace {

class LabelPatternTest : public ::testing::Test {
 protected:
  platform::ScopedUserFormats formats_{QLocale::c()};
};

TEST_F(LabelPatternTest, WritesLiteralTextAroundOneFloatingConversion) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* pattern;
    double value;
    const char* text;
  } cases[] = {
      {"%.2f", 3.14159, "3.14"},
      {"%.0f", 2.5, "3"},  // ties away from zero
      {"%.0f", -2.5, "-3"},
      {"%.2f", 0.125, "0.13"},
      {"%.2f", -0.125, "-0.13"},
      {"%.2f", 1e20, "100000000000000000000.00"},
      {"%f", 1.5, "1.50"},  // the default precision is 2
      {"%.1f", 0.04, "0.0"},
      {"%.3f", 9.9996, "10.000"},
      {"AVG =%.8f", 1.0 / 3, "AVG =0.33333333"},
      {"THD: %.1f%%", 4.25, "THD: 4.3%"},
      {",%.2f ", -1, ",-1.00 "},
      {"%8.2f|", 3.5, "    3.50|"},
      {"%-8.2f|", 3.5, "3.50    |"},
      {"%.2F", 1, "1.00"},
      {"%n", 1234567.891, "1,234,567.89"},
      {"%.3e", 1234.5, "1.23E+003"},
      {"%e", -0.5, "-5.00000000000000E-001"},
      {"%g", 1e20, "1E20"},
      {"%g", 0.1, "0.1"},
      {"%g", 123.25, "123.25"},
      {"%.2f", kNaN, "NAN"},
      {"%.2f", kInf, "INF"},
      {"x%.2f", -kInf, "x-INF"},
      {"", 5, ""},  // an empty Y format leaves the label blank
      {"volts", 5, "volts"},
      {"100%%", 5, "100%"},
  };
  // Each expected text is compared exactly; the pattern is streamed so a failure names it.
  for (const Case& c : cases)
    EXPECT_EQ(charts::FormatLabel(QString::fromLatin1(c.pattern), c.value),
              QString::fromLatin1(c.text))
        << c.pattern;
}

// Patterns with integer, string or pointer conversions are rejected. So are a second conversion, a
// lone or trailing %, a star width or precision, and a missing conversion letter.
TEST_F(LabelPatternTest, RejectsEverythingButOneFloatingConversion) {
  for (const char* pattern : {"%d", "%s", "%x", "%.2f %.2f", "%", "abc%", "%*f", "%.*f", "%0:f",
                              "%.2", "%-", "%5", "%p", "%m", "%.2f%"}) {
    EXPECT_FALSE(charts::LabelPattern::Parse(QString::fromLatin1(pattern)).has_value()) << pattern;
    EXPECT_THROW(charts::FormatLabel(QString::fromLatin1(pattern), 1.0), charts::FormatError)
        << pattern;
  }
}

// Under German formats, the comma becomes the decimal mark and %n groups thousands with dots.
TEST_F(LabelPatternTest, UsesTheLocaleDecimalSeparator) {
  platform::ScopedUserFormats german(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(charts::FormatLabel(QStringLiteral("%.2f V"), 1.5), QStringLiteral("1,50 V"));
  EXPECT_EQ(charts::FormatLabel(QStringLiteral("%n"), 1234.5), QStringLiteral("1.234,50"));
}

}  // namespace
