/*
 * Checks that DateTimeChars, built from a LocaleFormats, writes a date-time value into a caller's
 * char buffer exactly as platform::FormatDateTime writes it for the same formats. Written sizes
 * the buffer with MaxSize and turns a null end pointer into a marker. LocaleText gives the
 * reference text. Times supplies fixed edge values plus seeded random ones. The tests run every
 * locale Qt lists, hand-made patterns, a buffer one byte short, values outside the calendar, and
 * the formats pinned by ScopedUserFormats.
 */
#include "platform/date_time_chars.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/text_format.h"

namespace {

using platform::DateTimeChars;
using platform::EncodeDate;
using platform::EncodeTime;
using platform::LocaleFormats;

std::string Written(const DateTimeChars& chars, double v) {
  std::string buf(chars.MaxSize(), '#');
  char* end = chars.Write(buf.data(), buf.data() + buf.size(), v);
  return end ? std::string(buf.data(), end) : "<none>";
}

// What the locale itself writes: the reference the char writer must match.
std::string LocaleText(const LocaleFormats& f, double v) {
  // The empty QString passed first leaves the choice of pattern to the formats in f.
  return platform::FormatDateTime(QString(), v, f).toStdString();
}

// Midnight, both sides of noon and of one o'clock, the calendar's ends,
// then random milliseconds of random days.
std::vector<double> Times(size_t n, unsigned seed) {
  // 2024-02-29 exists only in a leap year, so every fixed time of day is also written on such a
  // day.
  const double day = EncodeDate(2024, 2, 29);
  // The last entry is 1899-12-30 minus 0.75, which is -0.75; date_time_test decodes that as
  // 1899-12-29 06:00, a day before day zero with the fraction counting forward.
  std::vector<double> times = {day,
                               day + EncodeTime(0, 0, 0, 1),
                               day + EncodeTime(0, 5, 9, 0),
                               day + EncodeTime(11, 59, 59, 999),
                               day + EncodeTime(12, 0, 0, 0),
                               day + EncodeTime(13, 7, 3, 0),
                               day + EncodeTime(23, 59, 59, 0),
                               EncodeDate(1, 1, 1),
                               EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999),
                               EncodeDate(1899, 12, 30) - 0.75};
  // Each call is seeded from its argument, so a failing locale gets the same values again on a
  // rerun.
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> any(EncodeDate(1, 1, 1), EncodeDate(9999, 12, 31));
  // A whole count of milliseconds divided by MSecsPerDay, so every random value falls on a
  // millisecond boundary; half of MSecsPerDay adds exactly 0.5.
  std::uniform_int_distribution<long long> ms(0, platform::MSecsPerDay - 1);
  // floor drops the random fraction of the day before the millisecond fraction is added.
  while (times.size() < n)
    times.push_back(std::floor(any(rng)) + static_cast<double>(ms(rng)) / platform::MSecsPerDay);
  return times;
}

TEST(DateTimeChars, WritesWhatEveryLocaleWrites) {
  const QList<QLocale> locales =
      QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
  // Guards against a Qt build with almost no locale data, where the loop below would pass having
  // checked next to nothing.
  ASSERT_GT(locales.size(), 100);
  unsigned seed = 0;
  for (const QLocale& locale : locales) {
    const LocaleFormats f = platform::FormatsOfLocale(locale);
    const DateTimeChars chars(f);
    // ++seed gives each locale its own set of 60 values.
    for (double v : Times(60, ++seed))
      ASSERT_EQ(Written(chars, v), LocaleText(f, v)) << locale.name().toStdString() << " " << v;
  }
}

TEST(DateTimeChars, FollowsThePatternRulesOfTheLocale) {
  // Quotes, runs longer than a token, letters that are no token, the
  // day-period marker in each case, and tokens written by the locale
  // itself (names, milliseconds).
  struct Case {
    const char* date;
    const char* time;
  };
  // Each case replaces the short date and long time pattern of a real locale, and the reference
  // text is whatever FormatDateTime makes of them. The writer must therefore copy its handling of
  // '' inside and outside quotes, an unclosed quote, runs such as yyyyy or HHH, and letters such
  // as B and x.
  const Case cases[] = {
      {"'d''M' yy''yyy", "h 'o''clock'"},
      {"dd/MM/yyyyy 'open", "HHH:mmm:sss"},
      {"d.M.y hms", "ap h:m:s"},
      {"''d", "Ap hh aP A a AP"},
      {"Bx[d]", "H.mm dyM"},
      {"ddd d MMM yyyy", "hh:mm:ss.zzz"},
      {"dddd, MMMM d", "H:mm:ss.z"},
  };
  // A 60 ms value with one-digit minutes and seconds, exactly noon, and a three-digit year with
  // 999 ms, to exercise padding and the day-period marker.
  const double times[] = {EncodeDate(2023, 3, 5) + EncodeTime(0, 4, 5, 60),
                          EncodeDate(2023, 12, 25) + EncodeTime(12, 30, 0, 0),
                          EncodeDate(987, 7, 14) + EncodeTime(21, 9, 59, 999)};
  for (const char* name : {"en_US", "ko_KR", "ar_EG"}) {
    for (const Case& c : cases) {
      // Formats are rebuilt for every case, so one case's patterns never carry into the next.
      LocaleFormats f = platform::FormatsOfLocale(QLocale(name));
      f.ShortDateFormat = QString::fromUtf8(c.date);
      f.LongTimeFormat = QString::fromUtf8(c.time);
      const DateTimeChars chars(f);
      for (double v : times)
        EXPECT_EQ(Written(chars, v), LocaleText(f, v))
            << name << " [" << c.date << "] [" << c.time << "]";
    }
  }
}

TEST(DateTimeChars, RefusesASmallBufferAndAValueOutsideTheCalendar) {
  // Two-byte digits make the text longer than its count of characters, so the one-byte-short check
  // below works in bytes.
  const DateTimeChars chars(platform::FormatsOfLocale(QLocale("ar_EG")));  // digits of two bytes
  const double v = EncodeDate(2024, 10, 28) + EncodeTime(22, 58, 58, 0);
  const std::string text = Written(chars, v);
  ASSERT_NE(text, "<none>");
  // The buffer is exactly as long as the text: one byte less must give nullptr, and the exact size
  // must return its end and hold the same text.
  std::string buf(text.size(), '#');
  EXPECT_EQ(chars.Write(buf.data(), buf.data() + buf.size() - 1, v), nullptr);
  EXPECT_EQ(chars.Write(buf.data(), buf.data() + buf.size(), v), buf.data() + buf.size());
  EXPECT_EQ(buf, text);
  // 1e9 lies far past day 2958465, the last day of 9999, so Write throws EConvertError. A value
  // that cannot be decoded is thus told apart from a buffer that is too small, which gives
  // nullptr.
  EXPECT_THROW(chars.Write(buf.data(), buf.data() + buf.size(), 1e9), platform::EConvertError);
  EXPECT_THROW(
      chars.Write(buf.data(), buf.data() + buf.size(), std::numeric_limits<double>::quiet_NaN()),
      platform::EConvertError);
}

TEST(DateTimeChars, FollowTheUserFormats) {
  const double v = EncodeDate(2014, 6, 6) + EncodeTime(15, 9, 8, 7);
  {
    // The pin holds only for this block, so the de_DE pin below starts from a fresh scope.
    platform::ScopedUserFormats pin(QLocale("en_US"));
    EXPECT_EQ(Written(platform::UserCharFormats().DateTime, v), "6/6/2014 3:09:08 PM");
  }
  platform::ScopedUserFormats pin(QLocale("de_DE"));
  EXPECT_EQ(Written(platform::UserCharFormats().DateTime, v), "06.06.2014 15:09:08");
  // DateTimeToStr gives the same text as the char writer from UserCharFormats under the same pin.
  EXPECT_EQ(platform::DateTimeToStr(v), "06.06.2014 15:09:08");
}

}  // namespace
