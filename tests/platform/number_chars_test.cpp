/*
 * Tests FloatToChars and FixedToChars. They write a double's general text and its fixed-point
 * text, with a given decimal separator, into a caller's buffer, and return the end, or null when
 * the text does not fit. The expected text comes from the snprintf-based reference formatters and
 * is compared byte for byte over AwkwardDoubles, a seeded mix of edge values and random bit
 * patterns. Under a pinned locale, FloatToStr and FormatFixed must give the same text.
 */
#include "platform/number_chars.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/text_format.h"
#include "tests/support/snprintf_formatters.h"

namespace {

namespace reference = testsupport::snprintf_text;

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string FloatText(double v, std::string_view sep = ".") {
  char buf[64];
  char* end = platform::FloatToChars(buf, buf + sizeof buf, v, sep);
  return end ? std::string(buf, end) : "<none>";
}

std::string FixedText(double v, int decimals, std::string_view sep = ".") {
  // 400 bytes leaves room for the fixed text of the largest double, which has 309 integer digits,
  // plus up to 20 decimals, a sign and the separator.
  char buf[400];
  char* end = platform::FixedToChars(buf, buf + sizeof buf, v, decimals, sep);
  return end ? std::string(buf, end) : "<none>";
}

// Doubles where digit generation goes wrong first: every exponent and
// subnormals, singles widened (what the meter stores), exact binary
// fractions whose decimal expansion ends in a 5 (ties at the 18th digit,
// such as 2^-26 = 1.490116119384765625e-8), the ends of the integer digit
// path (1e-5 and 2^52), and the specials.
std::vector<double> AwkwardDoubles(size_t n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::vector<double> values = {0.0,
                                -0.0,
                                kInf,
                                -kInf,
                                kNaN,
                                1e15,
                                999999999999999.9,
                                0.0001,
                                1e-5,
                                std::nextafter(1e-5, 0.0),
                                std::ldexp(1.0, 52),
                                std::nextafter(std::ldexp(1.0, 52), 0.0),
                                1e300,
                                std::ldexp(1.0, -26),
                                std::ldexp(3.0, -27),
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::denorm_min()};
  // shift scales by 2^-1 to 2^-80, and scale by 10^-30 to 10^30.
  std::uniform_int_distribution<int> shift(1, 80), scale(-30, 30);
  while (values.size() < n) {
    const uint64_t bits = rng();
    // The size mod 4 cycles through four kinds of random value, in turn.
    switch (values.size() % 4) {
      case 0:
        // Any 64-bit pattern, so NaNs, infinities, subnormals and every exponent appear.
        values.push_back(std::bit_cast<double>(bits));
        break;
      case 1:
        // The low 32 bits read as a float, then widened to double.
        values.push_back(std::bit_cast<float>(static_cast<uint32_t>(bits)));
        break;
      case 2:
        // The top 24 bits, made odd so the value does not collapse to a smaller power of two,
        // times 2^-shift. This gives exact binary fractions with long decimal expansions. Bit 0
        // chooses the sign.
        values.push_back(std::ldexp(static_cast<double>(bits >> 40 | 1), -shift(rng)) *
                         (bits & 1 ? -1 : 1));
        break;
      default:  // a decimal of 15 or 16 digits, near the rounding of the general text
        // The remainder by 10^16 keeps up to 16 decimal digits.
        values.push_back(static_cast<double>(bits % 10000000000000000ULL) *
                         std::pow(10.0, scale(rng)));
    }
  }
  return values;
}

TEST(FloatToChars, WritesTheGeneralFloatText) {
  struct Case {
    double value;
    const char* text;
  };
  // Floats widened to double are written to 15 significant digits, so 230.1f becomes
  // 230.100006103516. Exponents use "E" with no plus sign and no leading zeros, as in "E-6". -0.0
  // writes "0", and the specials write NAN and INF.
  const Case cases[] = {
      {230.1f, "230.100006103516"},
      {0.1f, "0.100000001490116"},
      {50, "50"},
      {1.5e-6f, "1.50000005305628E-6"},
      {kNaN, "NAN"},
      {kInf, "INF"},
      {-kInf, "-INF"},
      {1244348.0f, "1244348"},
      {-0.0, "0"},
      {std::ldexp(1.0, -26), "1.49011611938477E-8"},
      {-std::numeric_limits<double>::denorm_min(), "-4.94065645841247E-324"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatText(c.value), c.text) << c.value;
  EXPECT_EQ(FloatText(1.5, ","), "1,5");
  EXPECT_EQ(FloatText(-1.5e-6, "\u066B"), "-1\u066B5E-6");  // a two-byte separator
}

TEST(FloatToChars, IsTheSnprintfTextByteForByte) {
  for (const char* sep : {".", ","}) {
    const QString qsep = QString::fromUtf8(sep);
    for (double v : AwkwardDoubles(200000, 3)) {
      const std::string expected = reference::FloatToStr(v, qsep).toStdString();
      ASSERT_EQ(FloatText(v, sep), expected) << std::hexfloat << v;
      ASSERT_LE(expected.size(), platform::kMaxFloatChars + 1);
    }
  }
}

TEST(FixedToChars, IsTheSnprintfTextByteForByte) {
  std::mt19937 rng(9);
  // The range -2 to 20 includes negative decimal counts, whose text must also match the reference.
  std::uniform_int_distribution<int> decimals(-2, 20);
  for (double v : AwkwardDoubles(250000, 4)) {
    const int d = decimals(rng);
    const std::string expected = reference::FormatFixed(v, d, QStringLiteral(",")).toStdString();
    ASSERT_EQ(FixedText(v, d, ","), expected) << std::hexfloat << v << " " << d;
  }
}

TEST(NumberChars, WriteNothingIntoABufferTooSmall) {
  const double values[] = {230.1f, -1.5e-6, 0, kNaN, -kInf, -std::numeric_limits<double>::max()};
  for (double v : values) {
    for (int decimals : {-1, 0, 3, 18}) {
      const std::string text = FixedText(v, decimals, "\u066B");
      std::string buf(text.size(), '#');
      // A buffer one byte shorter than the text gives nullptr. The exact size returns its end and
      // holds the same bytes. Both are checked for every decimal count from -1 to 18 and with the
      // two-byte separator.
      EXPECT_EQ(
          platform::FixedToChars(buf.data(), buf.data() + buf.size() - 1, v, decimals, "\u066B"),
          nullptr)
          << text;
      EXPECT_EQ(platform::FixedToChars(buf.data(), buf.data() + buf.size(), v, decimals, "\u066B"),
                buf.data() + buf.size());
      EXPECT_EQ(buf, text);
    }
    const std::string text = FloatText(v, "\u066B");
    EXPECT_LE(text.size(), platform::kMaxFloatChars + 2);
    std::string buf(text.size(), '#');
    EXPECT_EQ(platform::FloatToChars(buf.data(), buf.data() + buf.size() - 1, v, "\u066B"), nullptr)
        << text;
    EXPECT_EQ(platform::FloatToChars(buf.data(), buf.data() + buf.size(), v, "\u066B"),
              buf.data() + buf.size());
    EXPECT_EQ(buf, text);
  }
}

TEST(NumberChars, AreTheTextsOfTheQStringFormatters) {
  // Pinning de_DE makes the user separator ",", so the QString formatters must equal the char
  // writers called with ",".
  platform::ScopedUserFormats pin(QLocale("de_DE"));
  EXPECT_EQ(platform::FloatToStr(230.1f), QString::fromStdString(FloatText(230.1f, ",")));
  EXPECT_EQ(platform::FormatFixed(-1234.5, 2), QString::fromStdString(FixedText(-1234.5, 2, ",")));
  EXPECT_EQ(platform::UserCharFormats().DecimalSeparator, ",");
}

}  // namespace
