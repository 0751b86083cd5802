// The setup record read from an answer, and what the settings pages make of
// its fields and of what the user types.

#include "meter_protocol/setup_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "meter_protocol/byte_order.h"
#include "meter_protocol/setting_values.h"
#include "meter_protocol/value_formatter.h"
#include "platform/text_format.h"

namespace {

using platform::ScopedUserFormats;

const QLocale kDeDe(QLocale::German, QLocale::Germany);

TEST(SetupRecord, EachFieldIsReadFromItsOffset) {
  // 588 bytes is the shortest answer read; the last field, cTempAdjU, is the float at offset 584.
  std::vector<uint8_t> answer(588, 0);
  // Each field gets its own value at its offset, little-endian, so a field read from a wrong
  // offset would get a zero or a neighbour's value.
  WriteU32LE(&answer[4], 7);             // Data_Interval
  WriteU32LE(&answer[20], 1);            // Language
  WriteU32LE(&answer[32], 64);           // BacklightRate
  WriteSingleLE(&answer[92], 100.0f);    // U_VT_RATIO
  WriteSingleLE(&answer[100], 5.0f);     // I_CT_RATIO
  WriteU32LE(&answer[104], 6);           // Clamp
  WriteU32LE(&answer[112], 2300);        // U_class
  WriteU32LE(&answer[144], 1);           // FreqSource
  WriteSingleLE(&answer[272], 50.0f);    // Freq_High
  // TransientScale is a single byte at 313 and TransientEVENTlevel a 16-bit value at 318, among
  // the 32-bit fields.
  answer[313] = 0xAB;                    // TransientScale
  WriteU16LE(&answer[318], 0x1234);      // TransientEVENTlevel
  WriteSingleLE(&answer[320], 800.0f);   // TransientValue
  WriteU32LE(&answer[400], 0x01020304);  // Harmonics
  WriteSingleLE(&answer[584], -1.5f);    // cTempAdjU, the last field

  TcdPublicClass_TypeDef record{};
  ASSERT_TRUE(ReadSetupRecord(answer.data(), answer.size(), record));
  EXPECT_EQ(record.Setup._Record.Data_Interval, 7u);
  EXPECT_EQ(record.Setup._System.Display.Language, 1u);
  EXPECT_EQ(record.Setup._System.Display.BacklightRate, 64u);
  EXPECT_EQ(record.Measure.U_VT_RATIO, 100.0f);
  EXPECT_EQ(record.Measure.I_CT_RATIO, 5.0f);
  EXPECT_EQ(record.Measure.Clamp, 6u);
  EXPECT_EQ(record.Measure.Wiring.U_class, 2300u);
  EXPECT_EQ(record.Measure.FreqSource, 1u);
  EXPECT_EQ(record.Event.Base.Freq_High, 50.0f);
  EXPECT_EQ(record.Event.Base.TransientScale, 0xAB);
  EXPECT_EQ(record.Event.Base.TransientEVENTlevel, 0x1234);
  EXPECT_EQ(record.Event.Base.TransientValue, 800.0f);
  EXPECT_EQ(record.Event.Base.Harmonics, 0x01020304u);
  EXPECT_EQ(record.Factory.cTempAdjU, -1.5f);

  // RatioFields takes the three setup fields that the formatter's ratio setters use.
  const TMeasureRatioFields ratios = RatioFields(record);
  EXPECT_EQ(ratios.U_VT_RATIO, 100.0f);
  EXPECT_EQ(ratios.I_CT_RATIO, 5.0f);
  EXPECT_EQ(ratios.Clamp, 6u);
}

TEST(SetupRecord, AShorterAnswerIsNoRecord) {
  TcdPublicClass_TypeDef record{};
  record.Measure.U_VT_RATIO = 10.0f;
  std::vector<uint8_t> answer(600, 0);
  // One byte short fails, and so does a null buffer; in both cases the record keeps its earlier
  // contents.
  EXPECT_FALSE(ReadSetupRecord(answer.data(), 587, record));
  EXPECT_FALSE(ReadSetupRecord(nullptr, 0, record));
  EXPECT_EQ(record.Measure.U_VT_RATIO, 10.0f);
  // A longer answer is accepted, and its zero bytes replace the 10.0.
  EXPECT_TRUE(ReadSetupRecord(answer.data(), answer.size(), record));
  EXPECT_EQ(record.Measure.U_VT_RATIO, 0.0f);
}

TEST(SettingValues, RatioTextReadsTheNumberOrThePartBeforeTheColonWithinItsLimits) {
  ScopedUserFormats pin(QLocale::c());
  struct Case {
    const char* text;
    float ratio;
  };
  // Text that is no number, not finite, too large for a float, zero, negative or below 1 falls
  // back to 1, and in the C locale "1,000" is no number either; values above the limit clamp to
  // it, so 9000 becomes 5000.
  const Case vt[] = {
      {"100:1", 100.0f}, {"100.0000:1", 100.0f},
      {"7.5", 7.5f},     {"abc", 1.0f},
      {"abc:1", 1.0f},   {"", 1.0f},
      {"0:1", 1.0f},     {"9000:1", 5000.0f},
      {"nan", 1.0f},     {"inf:1", 1.0f},
      {"1e39", 1.0f},    {"1e39:1", 1.0f},
      {"1,000", 1.0f},   {"-20:1", 1.0f},
      {"0.5", 1.0f},     {"5000.0000:1", 5000.0f},
  };
  for (const Case& c : vt)
    EXPECT_EQ(RatioFromText(QString::fromLatin1(c.text), cVTRatioMax), c.ratio) << c.text;
  // The CT limit is lower: 2000 clamps to 1200.
  EXPECT_EQ(RatioFromText(QStringLiteral("2000:1"), cCTRatioMax), 1200.0f);
  EXPECT_EQ(RatioFromText(QStringLiteral("1200:1"), cCTRatioMax), 1200.0f);
}

TEST(SettingValues, RatioTextFollowsTheLocale) {
  {
    ScopedUserFormats pin(QLocale::c());
    // The ratio is written with four decimals and followed by ":1".
    EXPECT_EQ(RatioText(1.0f), QStringLiteral("1.0000:1"));
    EXPECT_EQ(RatioText(100.0f), QStringLiteral("100.0000:1"));
  }
  ScopedUserFormats pin(kDeDe);
  EXPECT_EQ(RatioText(7.5f), QStringLiteral("7,5000:1"));
  EXPECT_EQ(RatioFromText(QStringLiteral("7,5000:1"), cVTRatioMax), 7.5f);
  // Under the German formats the point is no separator, so "7.5" does not parse and falls back to
  // 1.
  EXPECT_EQ(RatioFromText(QStringLiteral("7.5"), cVTRatioMax), 1.0f);
}

TEST(SettingValues, ThresholdTextKeepsFiveDigitsWithAPrefix) {
  ScopedUserFormats pin(QLocale::c());
  TValueFormatter formatter;
  struct Case {
    float value;
    const char* text;
  };
  // Values take a prefix from 1000 up and below 1, so 1500 becomes 1.5000K and 0.5 becomes 500.0m;
  // marks print as the formatter's dash and overload texts.
  const Case cases[] = {
      {40.0f, "40.000"},
      {1.0f, "1.0000"},
      {110.0f, "110.00"},
      {0.5f, "500.0m"},
      {1500.0f, "1.5000K"},
      {0.05f, "50.0m"},
      {2e6f, "2.0000M"},
      {1e20f, "100000000T"},  // the decade's power of ten needs no integer
      {0.0f, "0.0000"},
      {-5.0f, "-5.0000"},
      {-0.5f, "-500.0m"},
      {std::numeric_limits<float>::quiet_NaN(), "-"},
      {std::bit_cast<float>(0x4997E5E0u), "-"},  // the meter's no-value mark
      {std::numeric_limits<float>::infinity(), "OL"},
      {-std::numeric_limits<float>::infinity(), "-OL"},
  };
  for (const Case& c : cases) EXPECT_EQ(ThresholdText(c.value, formatter), c.text) << c.value;

  ScopedUserFormats de(kDeDe);
  EXPECT_EQ(ThresholdText(0.5f, formatter), QStringLiteral("500,0m"));
}

TEST(SettingValues, ThresholdReadsANumberOrOneWithAMilliOrKiloSuffix) {
  ScopedUserFormats pin(QLocale::c());
  struct Case {
    const char* text;
    float value;
  };
  // Only an uppercase K (× 1000) or a lowercase m (× 0.001) counts as a suffix; other letters, a
  // bare suffix, no number or a result that is not finite give 0, and "1e38K" overflows.
  const Case cases[] = {
      {"12.5", 12.5f},   {"500.0m", 0.5f},  {"1.5000K", 1500.0f}, {"2m", 0.002f},  {"-3", -3.0f},
      {"m", 0.0f},       {"2k", 0.0f},      {"2M", 0.0f},         {"abc", 0.0f},   {"", 0.0f},
      {"nan", 0.0f},     {"inf", 0.0f},     {"1e39", 0.0f},       {"1e38K", 0.0f}, {"1,000", 0.0f},
      {"40.000", 40.0f}, {"2.0000M", 0.0f}, {"-", 0.0f},          {"5mK", 0.005f},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ThresholdFromText(QString::fromLatin1(c.text)), c.value) << c.text;

  ScopedUserFormats de(kDeDe);
  EXPECT_EQ(ThresholdFromText(QStringLiteral("12,5")), 12.5f);
  EXPECT_EQ(ThresholdFromText(QStringLiteral("500,0m")), 0.5f);
}

TEST(SettingValues, ListsShowAPositionOnlyWhereTheyHaveAnItem) {
  // A position comes back only for an index inside [0, count); anything else gives −1, including
  // 0xFFFFFFFF passed as a 64-bit value.
  EXPECT_EQ(ListPosition(0, 2), 0);
  EXPECT_EQ(ListPosition(1, 2), 1);
  EXPECT_EQ(ListPosition(2, 2), -1);
  EXPECT_EQ(ListPosition(-1, 8), -1);
  EXPECT_EQ(ListPosition(int64_t{0xFFFFFFFF}, 8), -1);

  // The stored class is in tenths of a volt: 577 shows 57.7V, 2300 shows 230V, and 2309 also shows
  // 230V.
  EXPECT_EQ(VoltageClassItemText(577), QStringLiteral("57.7V"));
  EXPECT_EQ(VoltageClassItemText(2300), QStringLiteral("230V"));
  EXPECT_EQ(VoltageClassItemText(2309), QStringLiteral("230V"));
  EXPECT_EQ(VoltageClassItemText(10000), QStringLiteral("1000V"));
  // Going back, the item text gives the class: "230V" at index 9 is 2300.
  EXPECT_EQ(VoltageClassOfItem(0, QStringLiteral("57.7V")), 577u);
  EXPECT_EQ(VoltageClassOfItem(9, QStringLiteral("230V")), 2300u);
  EXPECT_EQ(VoltageClassOfItem(18, QStringLiteral("1000V")), 10000u);

  // Four levels map to positions 3 down to 0; a value not among them, like 100, gets position 0.
  const std::pair<uint32_t, int> backlight[] = {{10, 3}, {64, 2}, {128, 1}, {192, 0}, {100, 0}};
  for (const auto& [value, position] : backlight) EXPECT_EQ(BacklightPosition(value), position);
  // Each position's stored value must map back to the same position.
  for (int position = 0; position < 4; ++position)
    EXPECT_EQ(BacklightPosition(BacklightOfPosition(position)), position);
  EXPECT_EQ(BacklightOfPosition(0), 192u);
  EXPECT_EQ(BacklightOfPosition(3), 10u);
}

}  // namespace
