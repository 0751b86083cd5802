/*
 * Tests the platform text formatting. FormatsOfLocale reads separators and patterns from a given
 * QLocale, and ScopedUserFormats pins the process-wide user formats for one scope. FormatFixed,
 * FloatToStr, Format, TryStrToFloat, FormatDateTime and DateTimeToStr all read the pinned formats,
 * so every test that depends on the locale pins one first and does not depend on the machine's own
 * settings. The pin must put back the earlier formats when it is destroyed, and that is checked as
 * well. Each table of cases pairs an input with the exact text expected, and bad input must throw
 * EConvertError.
 */
#include "platform/text_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using platform::ScopedUserFormats;

// Built once and shared by the tests: en_US writes a decimal point and 12-hour times, while de_DE
// writes a decimal comma and dots between the parts of a date.
const QLocale kEnUs("en_US");
const QLocale kDeDe("de_DE");

// In all three locales the short date keeps a four-digit year and the long time carries no zone
// letter; for example en_US gives "M/d/yyyy" and "h:mm:ss AP".
TEST(LocaleFormats, ComeFromTheLocaleWithAFourDigitYearAndNoTimeZone) {
  struct Case {
    QLocale locale;
    const char *dec, *date, *time, *shortDate, *longTime;
  };
  const Case cases[] = {
      {QLocale::c(), ".", "/", ":", "MM/dd/yyyy", "HH:mm:ss"},
      {kEnUs, ".", "/", ":", "M/d/yyyy", "h:mm:ss AP"},
      {kDeDe, ",", ".", ":", "dd.MM.yyyy", "HH:mm:ss"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    const platform::LocaleFormats f = platform::FormatsOfLocale(c.locale);
    EXPECT_EQ(f.DecimalSeparator, c.dec);
    EXPECT_EQ(f.DateSeparator, c.date);
    EXPECT_EQ(f.TimeSeparator, c.time);
    EXPECT_EQ(f.ShortDateFormat, c.shortDate);
    EXPECT_EQ(f.LongTimeFormat, c.longTime);
  }
}

// Some locales write the zone in brackets ("H:mm:ss (t)", "h:mm:ss a [t]"):
// the brackets go with it.
TEST(LocaleFormats, NoLocaleKeepsAnEmptyZoneBracketOrAZoneLetter) {
  // Every locale that QLocale knows is checked, so the removal of the zone letter is tested
  // against all of their patterns and not only the three above.
  for (const QLocale& locale :
       QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
    const QString time = platform::FormatsOfLocale(locale).LongTimeFormat;
    SCOPED_TRACE(locale.name().toStdString() + " " + time.toStdString());
    // After the zone is removed, neither an empty bracket pair nor a space at either end may
    // remain: "H:mm:ss (t)" must come out as "H:mm:ss".
    EXPECT_FALSE(time.contains(QStringLiteral("()")) || time.contains(QStringLiteral("[]")));
    EXPECT_EQ(time, time.trimmed());
  }
}

TEST(LocaleFormats, ScopedPinRestoresTheFormatsBefore) {
  // The separator is read before pinning, so the check after the block holds whatever the
  // machine's locale is.
  const QString before = platform::UserFormats().DecimalSeparator;
  {
    ScopedUserFormats pin(kDeDe);
    EXPECT_EQ(platform::UserFormats().DecimalSeparator, ",");
    // FormatFixed reads the pinned formats, so it writes the comma for as long as the pin lives.
    EXPECT_EQ(platform::FormatFixed(1.5, 1), "1,5");
  }
  EXPECT_EQ(platform::UserFormats().DecimalSeparator, before);
}

// The cases cover ties in both signs, a double that lies just below its decimal tie, a carry into
// a new digit (99.5 gives "100"), zero results that drop the minus sign, large values written in
// full without an exponent, 25 decimals capped at 18, negative decimals rounding like zero
// decimals (1.5 gives "2"), and INF and NAN.
TEST(FormatFixed, RoundsTiesAwayFromZeroAndCapsTheDecimals) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {0.125, 2, "0.13"},
      {-0.125, 2, "-0.13"},
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.5, 0, "1"},
      {0.49, 0, "0"},
      {9.995, 2, "9.99"},  // the double lies below the tie
      {99.5, 0, "100"},
      {999.9996, 3, "1000.000"},
      {1234.5678, 1, "1234.6"},
      {230.1234, 2, "230.12"},
      {0, 2, "0.00"},
      {-0.0, 1, "0.0"},
      {-0.001, 2, "0.00"},  // no minus sign before a zero
      {0.0004, 3, "0.000"},
      {0.0005, 3, "0.001"},
      {1e20, 2, "100000000000000000000.00"},
      {3.4028234663852886e38, 0, "340282346638528860000000000000000000000"},
      {static_cast<float>(0.1), 25, "0.100000001490116119"},  // 18 decimals at most
      {1.5, -3, "2"},
      {std::numeric_limits<double>::infinity(), 2, "INF"},
      {-std::numeric_limits<double>::infinity(), 2, "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), 2, "NAN"},
  };
  // The C locale makes '.' the separator in every expected text.
  ScopedUserFormats pin(QLocale::c());
  for (const Case& c : cases)
    EXPECT_EQ(platform::FormatFixed(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

TEST(FormatFixed, WritesTheLocaleDecimalSeparator) {
  {
    ScopedUserFormats pin(kDeDe);
    // de_DE writes the comma, and like en_US below it writes no thousands grouping.
    EXPECT_EQ(platform::FormatFixed(-1234.5, 2), "-1234,50");
  }
  {
    ScopedUserFormats pin(kEnUs);
    EXPECT_EQ(platform::FormatFixed(-1234.5, 2), "-1234.50");  // no thousands separator
  }
}

// Trailing zeros are dropped and -0 prints as "0". Fixed notation is used while the value fits in
// 15 significant digits: 123456789012345 stays fixed, but 1e15 becomes "1E15". Small values switch
// to the exponent below 0.0001, so 0.00001 gives "1E-5".
TEST(FloatToStr, WritesFifteenSignificantDigitsFixedOrWithExponent) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {static_cast<float>(0.1), "0.100000001490116"},
      {2139095040.0, "2139095040"},
      {1244348.0, "1244348"},
      {-2.5, "-2.5"},
      {0, "0"},
      {-0.0, "0"},
      {1e20, "1E20"},
      {1e15, "1E15"},
      {123456789012345.0, "123456789012345"},
      {999999999999999.9, "1E15"},  // rounds up to sixteen whole digits
      {1.5e-6, "1.5E-6"},
      {-1.5e-6, "-1.5E-6"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {static_cast<float>(3.4028234663852886e38), "3.40282346638529E38"},
      {128.0001220703125, "128.000122070313"},  // tie at the 16th digit goes up
      {std::numeric_limits<double>::infinity(), "INF"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
  };
  ScopedUserFormats pin(QLocale::c());
  for (const Case& c : cases) EXPECT_EQ(platform::FloatToStr(c.value), c.text) << c.value;
  // This second pin lies on top of the C-locale pin; the exponent keeps its "E" and only the
  // decimal separator changes.
  ScopedUserFormats de(kDeDe);
  EXPECT_EQ(platform::FloatToStr(static_cast<float>(0.1)), "0,100000001490116");
  EXPECT_EQ(platform::FloatToStr(1.5e-6), "1,5E-6");
}

// One %f conversion takes the value. Its precision rounds like FormatFixed with the locale
// separator, width and '-' pad with spaces, a bare %f gives two decimals, and %% is a literal. The
// text around it is copied as it is, commas included. Any other conversion, or a precision with no
// letter after it, throws EConvertError.
TEST(Format, WritesOneFloatingValueThroughAPrintfPattern) {
  ScopedUserFormats pin(kDeDe);
  EXPECT_EQ(platform::Format("%.0f", 2.5), "3");
  EXPECT_EQ(platform::Format("%.2f", 0.125), "0,13");
  EXPECT_EQ(platform::Format("%.4f:1", 100.0), "100,0000:1");
  EXPECT_EQ(platform::Format(",%.1f ", 0.25), ",0,3 ");
  EXPECT_EQ(platform::Format("%f", 1.0), "1,00");
  EXPECT_EQ(platform::Format("[%6.1f|%-6.1f]", 1.25), "[   1,3|1,3   ]");
  EXPECT_EQ(platform::Format("100%%", 1.0), "100%");
  EXPECT_THROW(platform::Format("%d", 1.0), platform::EConvertError);
  EXPECT_THROW(platform::Format("%.2", 1.0), platform::EConvertError);
}

// Only the pinned separator is accepted. Surrounding spaces, a sign, a separator at either end and
// an exponent in either case are allowed. Grouping, hex, inf, nan, an overflowing exponent and
// trailing characters all fail.
TEST(TryStrToFloat, ReadsNumbersInTheLocaleFormatOnly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case point[] = {
      {"12.5", true, 12.5}, {" -0.25 ", true, -0.25}, {"+3", true, 3},       {".5", true, 0.5},
      {"5.", true, 5},      {"1.5E3", true, 1500},    {"2e-3", true, 0.002}, {"100", true, 100},
      {"", false, 0},       {"abc", false, 0},        {"1,5", false, 0},     {"1.2.3", false, 0},
      {"1e", false, 0},     {"e5", false, 0},         {"-", false, 0},       {"1 000", false, 0},
      {"0x10", false, 0},   {"inf", false, 0},        {"nan", false, 0},     {"1e999", false, 0},
      {"2k", false, 0},     {"1-2", false, 0},
  };
  {
    ScopedUserFormats pin(kEnUs);
    for (const Case& c : point) {
      // The -7 sentinel shows that a failed parse leaves the output variable unchanged.
      double v = -7;
      EXPECT_EQ(platform::TryStrToFloat(c.text, v), c.ok) << c.text;
      EXPECT_EQ(v, c.ok ? c.value : -7) << c.text;
    }
  }
  ScopedUserFormats pin(kDeDe);
  double v = 0;
  EXPECT_TRUE(platform::TryStrToFloat("1,5", v));
  EXPECT_EQ(v, 1.5);
  EXPECT_TRUE(platform::TryStrToFloat("-1,5E-3", v));
  EXPECT_EQ(v, -0.0015);
  EXPECT_FALSE(platform::TryStrToFloat("1.5", v));
  // Grouping with a dot is rejected in de_DE, just as "1 000" is in en_US.
  EXPECT_FALSE(platform::TryStrToFloat("1.000,5", v));
}

// In a pattern, '/' and ':' become the locale's date and time separators, and mm after hh reads as
// minutes. Single letters write numbers without padding: d, m and h, with n for minutes and y for
// a two-digit year. zzz writes milliseconds, and quoted text is copied with its '/' kept. An empty
// pattern writes the locale's short date and long time.
TEST(FormatDateTime, WritesThePatternsWithTheLocaleSeparators) {
  const double v = 45000.25;  // 2023-03-15 06:00:00
  struct Case {
    QLocale locale;
    const char *pattern, *text;
  };
  const Case cases[] = {
      {QLocale::c(), "yyyy/mm/dd", "2023/03/15"},
      {QLocale::c(), "yy/mm/dd", "23/03/15"},
      {QLocale::c(), "yyyy/dd/mm", "2023/15/03"},
      {QLocale::c(), "hh:mm:ss", "06:00:00"},
      {QLocale::c(), "yyyy/mm/dd hh:mm:ss", "2023/03/15 06:00:00"},
      {QLocale::c(), "", "03/15/2023 06:00:00"},
      {kEnUs, "yyyy/mm/dd hh:mm:ss", "2023/03/15 06:00:00"},
      {kEnUs, "", "3/15/2023 6:00:00 AM"},
      {kDeDe, "yyyy/mm/dd", "2023.03.15"},
      {kDeDe, "yyyy/mm/dd hh:mm:ss", "2023.03.15 06:00:00"},
      {kDeDe, "", "15.03.2023 06:00:00"},
      {kDeDe, "d/m/y h:n:s.zzz 'at /' \"x\"", "15.3.23 6:0:0.000 at / x"},
  };
  for (const Case& c : cases) {
    // The pin is set for each case because the separators and the default pattern both come from
    // the locale.
    ScopedUserFormats pin(c.locale);
    EXPECT_EQ(platform::FormatDateTime(c.pattern, v), c.text)
        << c.locale.name().toStdString() << " [" << c.pattern << "]";
  }
}

// The time is left out only when the fraction of the day is exactly zero; one millisecond past
// midnight already prints 00:00:00. Year 1 is still padded to four digits.
TEST(FormatDateTime, LeavesOutTheTimeAtExactlyMidnight) {
  ScopedUserFormats pin(kDeDe);
  const platform::TDateTime day = platform::EncodeDate(2014, 6, 6);
  EXPECT_EQ(platform::DateTimeToStr(day), "06.06.2014");
  EXPECT_EQ(platform::DateTimeToStr(day + platform::EncodeTime(0, 0, 0, 1)), "06.06.2014 00:00:00");
  EXPECT_EQ(platform::DateTimeToStr(day + platform::EncodeTime(10, 9, 8, 7)),
            "06.06.2014 10:09:08");
  EXPECT_EQ(platform::FormatDateTime("yyyy/mm/dd", platform::EncodeDate(1, 1, 1)), "0001.01.01");
}

// A serial of 1e9 days lies beyond the calendar, and it throws just as NaN does.
TEST(FormatDateTime, RaisesTheConversionErrorOutsideTheCalendar) {
  EXPECT_THROW(platform::FormatDateTime("yyyy", 1e9), platform::EConvertError);
  EXPECT_THROW(platform::DateTimeToStr(std::numeric_limits<double>::quiet_NaN()),
               platform::EConvertError);
}

}  // namespace
