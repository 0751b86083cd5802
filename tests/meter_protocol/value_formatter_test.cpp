/*
 * Tests TValueFormatter, which turns a meter float into display text from a decimal count, a
 * transformer ratio and one of twenty 28-byte format records, and may swap the unit for a prefixed
 * one. Meter patterns are first sorted into number, overload or no value; a record can then add an
 * engineering prefix, fix the decimals or replace out-of-range values with its limit texts.
 * Records and ratios start with creation values and are replaced by ProcessDataFormat and by
 * GetVDot and GetADot from setup fields. A table, random inputs and a comparison with the snprintf
 * formatter check the text under several locales.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "meter_protocol/byte_order.h"
#include "meter_protocol/value_formatter.h"
#include "platform/text_format.h"
#include "tests/support/snprintf_formatters.h"

namespace {

using platform::ScopedUserFormats;

float Bits(uint32_t b) { return std::bit_cast<float>(b); }
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(GetFloatFromPByte, ClassifiesTheMeterPatterns) {
  struct Case {
    uint32_t bits;
    uint8_t flag;
    float value;
  };
  // +infinity is an overload and −infinity a negative overload; every NaN pattern and the no-value
  // pattern count as no value and return 0. 2139095040 is 0x7F800000 read as an integer, yet as a
  // float it stays a number, so the check goes by bits.
  const Case cases[] = {
      {0x7F800000, cFlagOverload, 0},         {0xFF800000, cFlagNegativeOverload, 0},
      {0x7FC00000, cFlagNoValue, 0},          {0x7F800001, cFlagNoValue, 0},
      {0xFFC00001, cFlagNoValue, 0},          {0x7FA00000, cFlagNoValue, 0},
      {0xFFFFFFFF, cFlagNoValue, 0},          {0x4997E5E0, cFlagNoValue, 0},
      {0x3F800000, cFlagNumber, 1.0f},        {0x80000000, cFlagNumber, -0.0f},
      {0x4EFF0000, cFlagNumber, 2139095040.0f},
  };
  for (const Case& c : cases) {
    uint8_t flag = 99;
    EXPECT_EQ(GetFloatFromPByte(Bits(c.bits), flag), c.value) << std::hex << c.bits;
    EXPECT_EQ(flag, c.flag) << std::hex << c.bits;
  }
}

TEST(TSingleEx, IsInvalidExactlyForTheMarkedPatterns) {
  ScopedUserFormats pin(QLocale::c());
  TSingleEx v;
  EXPECT_FALSE(v.Invalid());
  // A value the type treats as invalid: Value still returns it while ToString gives the dash.
  v.SetValue(1244348.0f);
  EXPECT_TRUE(v.Invalid());
  EXPECT_EQ(v.ToString(), INVALIDSTR);
  EXPECT_EQ(v.Value(), 1244348.0f);
  v.SetValue(2139095040.0f);
  EXPECT_FALSE(v.Invalid());
  EXPECT_EQ(v.ToString(), "2139095040");
  v.SetValue(kInf);
  EXPECT_TRUE(v.Invalid());
  v.SetValue(0.1f);
  // ToString writes up to 15 significant digits, so the float nearest 0.1 shows its error.
  EXPECT_EQ(v.ToString(), "0.100000001490116");
  {
    ScopedUserFormats de(QLocale("de_DE"));
    v.SetValue(0.1f);
    EXPECT_EQ(v.ToString(), "0,100000001490116");
  }

  // Create yields an invalid value that still holds 5.0.
  const TSingleEx created = TSingleEx::Create(5.0f);
  EXPECT_TRUE(created.Invalid());
  EXPECT_EQ(created.Value(), 5.0f);
  EXPECT_EQ(created.ToString(), "-");

  TSingleEx a, b;
  a.SetValue(6.0f);
  b.SetValue(1.5f);
  EXPECT_EQ((a + b).ToString(), "7.5");
  EXPECT_EQ((a - b).Value(), 4.5f);
  EXPECT_EQ((a * b).Value(), 9.0f);
  EXPECT_EQ((a / b).Value(), 4.0f);
  const TSingleEx withInvalid = a + created;
  EXPECT_FALSE(withInvalid.Invalid());
  EXPECT_EQ(withInvalid.ToString(), "0");
}

class ValueFormatter : public testing::Test {
 protected:
  ValueFormatter() {
    // Records as a meter might send them; the rest keep their creation values.
    fmt.FFloatSetup[tfUrms].AutoScaleEn = 1;
    fmt.FFloatSetup[tfKF].AutoScaleEn = 1;
    fmt.FFloatSetup[tfPower].AutoScaleEn = 1;
    // tfFreq stays all zero: fixed decimals, no limits.
  }
  TValueFormatter fmt;
};

// One row: the input, its base decimals, ratio and record, the unit going in, and the expected
// text and unit.
struct FormatCase {
  float value;
  int baseDot;
  float ratio;
  TDataFormatIdx format;
  const char* unitIn;
  const char* text;  // with "." for the decimal separator
  const char* unitOut;
};

// Worked examples: 1555.4 equals the DC limit, so it stays a number and takes K with 2 + 3 = 5
// decimals; 12.34 with ratio 100 loses two decimals and prints 12; 1234.5 with ratio 1000 drops to
// −1 decimals and K adds 3 back, giving 1.23; 0.5 A with 3 decimals takes m and 0 decimals, but
// with 2 it stays 0.50 A.
const FormatCase kFormatCases[] = {
    // Limits of the DC records at creation; equal to a limit is inside.
    {1555.4f, 2, 1, tfUdc, "V", "1.55540", "KV"},
    {-1555.4f, 2, 1, tfUdc, "V", "-1.55540", "KV"},
    {1555.5f, 2, 1, tfUdc, "V", "+OL", "V"},
    {-1555.5f, 2, 1, tfUdc, "V", "-OL", "V"},
    {15000.0f, 2, 10, tfUdc, "V", "15.0000", "KV"},
    {15.6f, 3, 1, tfIdc, "A", "+OL", "A"},
    // Engineering prefix with tfNone.
    {230.1234f, 2, 1, tfNone, "V", "230.12", "V"},
    {230.1234f, 2, 0, tfNone, "V", "230.12", "V"},  // ratio 0 counts as 1
    {1234.5f, 1, 1, tfNone, "W", "1.2345", "KW"},
    {0.5f, 3, 1, tfNone, "A", "500", "mA"},
    {0.0123f, 3, 1, tfNone, "A", "12", "mA"},
    {0.5f, 2, 1, tfNone, "A", "0.50", "A"},
    {0.0f, 2, 1, tfNone, "V", "0.00", "V"},
    {-0.0f, 2, 1, tfNone, "V", "0.00", "V"},
    {12.34f, 2, 100, tfNone, "W", "12", "W"},
    {1234.5f, 2, 1000, tfNone, "W", "1.23", "KW"},
    {1235.0f, 2, 1000, tfNone, "W", "1.24", "KW"},
    {-1235.0f, 2, 1000, tfNone, "W", "-1.24", "KW"},
    {0.0f, 2, 10, tfNone, "V", "0", "V"},
    {0.5f, 2, 10, tfNone, "V", "0.5", "V"},
    {2.5e12f, 0, 1, tfNone, "W", "2.500000000000", "TW"},
    {3e-12f, 12, 1, tfNone, "A", "3", "pA"},
    // A record that asks for the prefix, and one that does not.
    {23000.0f, 2, 100, tfUrms, "V", "23.000", "KV"},
    {0.95f, 3, 1, tfKF, "", "950", "m"},  // the list empties the unit after
    {0.95f, 3, 1, tfFreq, "", "0.950", ""},
    {1234.5678f, 2, 10, tfFreq, "Hz", "1234.6", "Hz"},
    {0.125f, 2, 1, tfFreq, "Hz", "0.13", "Hz"},
    {255.0f, 1, 1, tfNoScale, "", "255.0", ""},
    {-0.001f, 2, 1, tfNoScale, "", "0.00", ""},
    // Overload and no-value marks leave the unit as it came.
    {Bits(0x7F800000), 2, 1, tfNone, "V", "OL", "V"},
    {Bits(0xFF800000), 2, 1, tfUdc, "V", "-OL", "V"},
    {Bits(0x7FC00000), 2, 1, tfNone, "V", "-", "V"},
    {Bits(0x4997E5E0), 2, 1, tfNoScale, "V", "-", "V"},
    {Bits(0xFFC00001), 2, 1, tfUrms, "V", "-", "V"},
    {Bits(0x7FA00000), 2, 1, tfFreq, "Hz", "-", "Hz"},
    // Ratios that cannot scale count as 1.
    {230.1234f, 2, -5, tfNone, "V", "230.12", "V"},
    {230.1234f, 2, kInf, tfNone, "V", "230.12", "V"},
    {230.1234f, 2, kNaN, tfNoScale, "V", "230.12", "V"},
    {1555.5f, 2, -1, tfUdc, "V", "+OL", "V"},
    // A selector beyond the twenty records reads none of them.
    {1555.5f, 2, 1, static_cast<TDataFormatIdx>(20), "V", "1555.50", "V"},
    {1555.5f, 2, 1, static_cast<TDataFormatIdx>(127), "V", "1555.50", "V"},
};

TEST_F(ValueFormatter, WritesTheTableUnderAPointAndACommaLocale) {
  // Each case runs under the C, US and German formats, with the table's points replaced by the
  // locale's separator.
  for (const char* name : {"C", "en_US", "de_DE"}) {
    ScopedUserFormats pin{QLocale(name)};
    const QString sep = platform::UserFormats().DecimalSeparator;
    for (const FormatCase& c : kFormatCases) {
      QString unit = c.unitIn;
      const QString text = fmt.GetValueStr(c.value, c.baseDot, c.ratio, c.format, unit);
      EXPECT_EQ(text, QString(c.text).replace(".", sep))
          << name << ": " << c.value << " bd " << c.baseDot << " r " << c.ratio << " fmt "
          << int{c.format};
      EXPECT_EQ(unit, c.unitOut) << name << ": " << c.value << " fmt " << int{c.format};
    }
  }
}

TEST_F(ValueFormatter, GetStrFromFloatReturnsTheScaledValueAndPrefixIndex) {
  ScopedUserFormats pin(QLocale::c());
  float v = 1234.5f;
  int offset = 99;
  // 1234.5 is divided to 1.2345 and offset −1 marks the K prefix, while 0.0005 with 6 decimals
  // becomes 500 with offset 2, two prefixes down; decimals change by 3 per step, so 2 becomes 5
  // and 6 becomes 0.
  EXPECT_EQ(TValueFormatter::GetStrFromFloat(v, 2, 1, offset), "1.23450");
  EXPECT_FLOAT_EQ(v, 1.2345f);
  EXPECT_EQ(offset, -1);
  v = 0.0005f;
  EXPECT_EQ(TValueFormatter::GetStrFromFloat(v, 6, 1, offset), "500");
  EXPECT_EQ(offset, 2);
}

TEST_F(ValueFormatter, ExtremeInputsNeverWriteInfinityOrNaN) {
  ScopedUserFormats pin(QLocale::c());
  std::mt19937 rng(71);
  std::vector<float> values = {FLT_MAX, -FLT_MAX, FLT_MIN, -FLT_MIN, Bits(1), Bits(0x80000001),
                               9.9999e37f, 3.3e38f, 1e30f, -1e30f, 0.5f, -0.5f};
  // 300 random bit patterns add NaNs, infinities and subnormals; with extreme decimal counts and
  // ratios every text must be non-empty, free of inf and nan, and at most 80 characters.
  for (int i = 0; i < 300; ++i) values.push_back(Bits(static_cast<uint32_t>(rng())));
  const int baseDots[] = {INT_MIN, -1000000, -40, -5, 0, 2, 15, 40, 1000000, INT_MAX};
  const float ratios[] = {0, -1, Bits(1), 1e-30f, 0.1f, 1, 7, 1e30f, FLT_MAX, kInf, -kInf, kNaN};
  const TDataFormatIdx formats[] = {tfNoScale, tfNone, tfUrms, tfUdc, tfFreq};
  for (float v : values)
    for (int bd : baseDots)
      for (float r : ratios)
        for (TDataFormatIdx f : formats) {
          QString unit = "V";
          const QString text = fmt.GetValueStr(v, bd, r, f, unit);
          ASSERT_FALSE(text.contains("inf", Qt::CaseInsensitive) || text.contains("nan", Qt::CaseInsensitive) ||
                       text.isEmpty() || text.size() > 80)
              << text.toStdString() << " from " << v << " bd " << bd << " r " << r;
        }
}

TEST_F(ValueFormatter, WritesWhatTheSnprintfFormatterWrote) {
  // Built from the fixture's formatter; each random input must give the same text, unit, scaled
  // value bits and prefix offset from both.
  const testsupport::snprintf_text::ValueFormatter previous(fmt);
  std::mt19937 rng(14);
  std::uniform_real_distribution<float> mains(-2000, 2000), tiny(-1e-3f, 1e-3f), huge(-2e9f, 2e9f);
  std::uniform_int_distribution<int> baseDot(-3, 14), pick(0, 1 << 30);
  const float ratios[] = {0, 1, 10, 100, 1000, 1e4f, 0.5f, 3, 12.5f};
  // Prefix scaling, fixed decimals, DC limits, and none of the records.
  const TDataFormatIdx formats[] = {tfNoScale, tfNone, tfUrms, tfKF, tfFreq, tfUdc, tfIdc};
  for (const char* name : {"C", "de_DE"}) {
    ScopedUserFormats pin{QLocale(name)};
    for (int i = 0; i < 100000; ++i) {
      const int kind = pick(rng);
      // kind picks raw bit patterns, values near zero, very large values or mains-range values in
      // equal shares.
      const float value = kind % 4 == 0   ? Bits(static_cast<uint32_t>(rng()))
                          : kind % 4 == 1 ? tiny(rng)
                          : kind % 4 == 2 ? huge(rng)
                                          : mains(rng);
      const int bd = baseDot(rng);
      const float ratio = ratios[static_cast<size_t>(pick(rng)) % std::size(ratios)];
      const TDataFormatIdx format = formats[static_cast<size_t>(pick(rng)) % std::size(formats)];
      QString unit = "V", previousUnit = "V";
      ASSERT_EQ(fmt.GetValueStr(value, bd, ratio, format, unit),
                previous.GetValueStr(value, bd, ratio, format, previousUnit))
          << name << ": " << std::hexfloat << value << " bd " << bd << " r " << ratio << " fmt "
          << int{format};
      ASSERT_EQ(unit, previousUnit);

      float scaled = value, previousScaled = value;
      int offset = 0, previousOffset = 0;
      // GetStrFromFloat is compared only for finite inputs.
      if (!std::isfinite(value)) continue;
      ASSERT_EQ(TValueFormatter::GetStrFromFloat(scaled, bd, ratio, offset),
                previous.GetStrFromFloat(previousScaled, bd, ratio, previousOffset));
      ASSERT_EQ(std::bit_cast<uint32_t>(scaled), std::bit_cast<uint32_t>(previousScaled));
      ASSERT_EQ(offset, previousOffset);
    }
  }
}

TEST_F(ValueFormatter, DataFormatAnswerReplacesAllRecordsOnlyWhenWhole) {
  // Twenty 28-byte records follow one another, record i with limits ±(i + 1), limits on and texts
  // H and L; the answer is 40 bytes longer than needed.
  std::vector<uint8_t> answer(cDataFormatAnswerSize + 40, 0);
  for (size_t i = 0; i < 20; ++i) {
    uint8_t* r = answer.data() + i * 28;
    r[1] = 0;  // fixed decimals
    r[2] = 1;
    WriteSingleLE(r + 8, static_cast<float>(i + 1));
    WriteSingleLE(r + 12, -static_cast<float>(i + 1));
    r[16] = 'H';
    r[20] = 'L';
  }
  // One byte short is rejected and the creation values, such as tfIdc's 15.554 limit, stay.
  EXPECT_FALSE(fmt.ProcessDataFormat(answer.data(), cDataFormatAnswerSize - 1));
  EXPECT_EQ(fmt.FFloatSetup[tfUdc].AutoScaleEn, 1);
  EXPECT_FLOAT_EQ(fmt.FFloatSetup[tfIdc].UpperLimit, 15.554f);

  // A longer answer is accepted and replaces every record: record 19 gets 20 and tfUHarm's lower
  // limit −10.
  EXPECT_TRUE(fmt.ProcessDataFormat(answer.data(), answer.size()));
  EXPECT_EQ(fmt.FFloatSetup[tfUdc].AutoScaleEn, 0);
  EXPECT_FLOAT_EQ(fmt.FFloatSetup[19].UpperLimit, 20.0f);
  EXPECT_FLOAT_EQ(fmt.FFloatSetup[tfUHarm].LowerLimit, -10.0f);
  QString unit = "V";
  // ±2.5 is outside the new tfUdc limits, so the new texts show; with ratio 10, 20.0 prints with 2
  // − 1 = 1 decimal rather than a limit text.
  EXPECT_EQ(fmt.GetValueStr(2.5f, 2, 1, tfUdc, unit), "H");
  EXPECT_EQ(fmt.GetValueStr(-2.5f, 2, 1, tfUdc, unit), "L");
  ScopedUserFormats pin(QLocale::c());
  EXPECT_EQ(fmt.GetValueStr(20.0f, 2, 10, tfUdc, unit), "20.0");
}

TEST_F(ValueFormatter, RatiosComeFromTheSetupFields) {
  struct Case {
    uint32_t clamp;
    float ct;
    float aRatio;
  };
  // Clamp code 1 gives 10 for any CT ratio, even NaN, infinite or negative, and the unknown code
  // 0xFFFFFFFF gives 1.
  const Case cases[] = {{6, 1, 100},   {2, 0.5f, 1},        {0, 20, 1000},  {6, 5, 100},
                        {1, 1, 10},    {7, 1000, 1000},     {8, 10, 10},    {0xFFFFFFFF, 1, 1},
                        {1, kNaN, 10}, {1, kInf, 10},       {1, -3, 10},    {5, 0, 1},
                        {6, 3e38f, 1e38f}};
  for (const Case& c : cases) {
    fmt.GetADot({0, c.ct, c.clamp});
    EXPECT_EQ(fmt.FARatio, c.aRatio) << c.clamp << " " << c.ct;
  }
  // The voltage ratio is the VT field as it stands.
  fmt.GetVDot({12.5f, 0, 0});
  EXPECT_EQ(fmt.FVRatio, 12.5f);
}

TEST(ValueFormatterCreation, StartsWithTheDcLimitsAndZeroRatios) {
  const TValueFormatter fmt;
  // Bit-exact creation limits: ±1555.4 for DC voltage and ±15.554 for DC current, whose texts are
  // +OL and -OL.
  EXPECT_EQ(std::bit_cast<uint32_t>(fmt.FFloatSetup[tfUdc].UpperLimit), 0x44C26CCDu);
  EXPECT_EQ(std::bit_cast<uint32_t>(fmt.FFloatSetup[tfUdc].LowerLimit), 0xC4C26CCDu);
  EXPECT_EQ(std::bit_cast<uint32_t>(fmt.FFloatSetup[tfIdc].UpperLimit), 0x4178DD2Fu);
  EXPECT_EQ(std::bit_cast<uint32_t>(fmt.FFloatSetup[tfIdc].LowerLimit), 0xC178DD2Fu);
  EXPECT_EQ(LimitCharText(fmt.FFloatSetup[tfIdc].LimitCharP), "+OL");
  EXPECT_EQ(LimitCharText(fmt.FFloatSetup[tfIdc].LimitCharM), "-OL");
  EXPECT_EQ(fmt.FFloatSetup[tfUrms].AutoScaleEn, 0);
  EXPECT_EQ(fmt.FFloatSetup[tfUrms].LimitEn, 0);
  // Both ratios start at 0, which the formatter treats as 1 until GetVDot and GetADot set them.
  EXPECT_EQ(fmt.FVRatio, 0);
  EXPECT_EQ(fmt.FARatio, 0);
}

}  // namespace
