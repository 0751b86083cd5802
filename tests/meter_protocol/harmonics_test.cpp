// The harmonics and interharmonics answers and what the five lists make of
// them: frequency, level, ratio to the fundamental and phase per row.

#include "meter_protocol/harmonics.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>

#include "meter_protocol/value_formatter.h"
#include "platform/text_format.h"
#include "tests/support/harmonic_records.h"

namespace {

using platform::ScopedUserFormats;
using testsupport::Bytes;
using testsupport::HarmonicsRecord;
using testsupport::InterharmonicsRecord;

// Bit pattern the reader marks invalid; in the lists it counts as no level.
const float kNoValue = std::bit_cast<float>(0x4997E5E0u);
// The +infinity bits, shown as an overload.
const float kOverload = std::bit_cast<float>(0x7F800000u);
// The −infinity bits, shown as a negative overload.
const float kNegativeOverload = std::bit_cast<float>(0xFF800000u);
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Fills a four-char limit text: zeroed first so shorter texts end in a terminator, while a
// four-letter text like HIGH fills the buffer with none.
void SetLimitText(char (&text)[4], const char* value) {
  std::memset(text, 0, 4);
  std::memcpy(text, value, std::strlen(value));
}

// Keeps one formatter and the last harmonics and interharmonics read, so a test may read both
// answers and build any of the five lists from them.
class HarmListTest : public ::testing::Test {
 protected:
  HarmListTest() {
    // Ratios from 0 to 100 %, levels from 0 up.
    TcdGUI_DispFloteSetup_TypDef& percent = formatter.FFloatSetup[tfPercent];
    percent.UpperLimit = 100;
    percent.LowerLimit = 0;
    // These are what a ratio cell shows above the upper or below the lower limit.
    SetLimitText(percent.LimitCharP, "HIGH");
    SetLimitText(percent.LimitCharM, "LOW");
  }

  void Read(const HarmonicsRecord& record) {
    ASSERT_TRUE(ReadHarmData(record.bytes.data(), record.bytes.size(), raw, ex));
  }
  void Read(const InterharmonicsRecord& record) {
    ASSERT_TRUE(ReadiHarmData(record.bytes.data(), record.bytes.size(), iraw, iex));
  }
  // freq defaults to 0, so tests that ignore the frequency column get 0 in every row.
  THarmListView Harm(THarmList list, float freq = 0) {
    return HarmListView(list, raw, ex, freq, formatter);
  }
  // The interharmonic lists also take the harmonic values, since their ratios are taken against
  // the harmonic fundamental.
  THarmListView iHarm(THarmList list, float freq = 0) {
    return iHarmListView(list, iraw, iex, ex, freq, formatter);
  }

  ScopedUserFormats pin{QLocale::c()};
  TValueFormatter formatter;
  THarmData raw{};
  THarmDataEx ex{};
  TiHarmData iraw{};
  TiHarmDataEx iex{};
};

TEST(HarmonicsAnswer, OnlyTheExactLengthIsReadAndEachValueSitsAtItsOffset) {
  HarmonicsRecord record;
  // Order 0 of channel 1 gets the +infinity bits, to show that the raw copy keeps them while the
  // checked copy flags them.
  record.Set(0, 1, 230.0f, 10.0f).Set(2, 51, -5.0f, 3.0f).Set(1, 0, kOverload);
  THarmData raw{};
  THarmDataEx ex{};
  ASSERT_TRUE(ReadHarmData(record.bytes.data(), record.bytes.size(), raw, ex));
  EXPECT_EQ(raw[0][1].r, 230.0f);
  EXPECT_EQ(raw[0][1].i, 10.0f);
  EXPECT_EQ(raw[2][51].r, -5.0f);
  EXPECT_EQ(raw[2][51].i, 3.0f);
  EXPECT_EQ(std::bit_cast<uint32_t>(raw[1][0].r), 0x7F800000u) << "kept byte for byte";
  EXPECT_TRUE(ex[1][0].r.Invalid());
  EXPECT_FALSE(ex[0][1].r.Invalid());
  EXPECT_EQ(ex[0][1].r.Value(), 230.0f);
  EXPECT_EQ(ex[2][51].i.Value(), 3.0f);

  // Any other length is not a harmonics answer: nothing changes.
  const THarmData before = raw;
  // A harmonics answer is 3 channels × 52 orders × 2 floats × 4 bytes = 1248 bytes, so one byte
  // more or less is rejected even when the buffer holds that many.
  Bytes longer(1300, 0x41);
  for (std::size_t len : {0u, 1247u, 1249u, 1251u}) {
    EXPECT_FALSE(ReadHarmData(longer.data(), len, raw, ex)) << len;
    // A rejected answer must leave both the raw and the checked arrays as they were.
    EXPECT_EQ(std::memcmp(&raw, &before, sizeof raw), 0) << len;
    EXPECT_EQ(ex[0][1].r.Value(), 230.0f) << len;
  }
  EXPECT_FALSE(ReadHarmData(nullptr, 1248, raw, ex));

  // The interharmonics answer is 2 channels × 52 values × 4 bytes = 416 bytes; 415, 417 and the
  // harmonics length are all rejected.
  InterharmonicsRecord irecord;
  irecord.Set(0, 0, 1.0f).Set(1, 51, 2.5f).Set(1, 3, kNoValue);
  TiHarmData iraw{};
  TiHarmDataEx iex{};
  ASSERT_TRUE(ReadiHarmData(irecord.bytes.data(), irecord.bytes.size(), iraw, iex));
  EXPECT_EQ(iraw[0][0], 1.0f);
  EXPECT_EQ(iraw[1][51], 2.5f);
  EXPECT_TRUE(iex[1][3].Invalid());
  for (std::size_t len : {415u, 417u, 1248u})
    EXPECT_FALSE(ReadiHarmData(longer.data(), len, iraw, iex)) << len;
  EXPECT_EQ(iraw[1][51], 2.5f);
}

TEST_F(HarmListTest, VoltageRatiosLevelsAndPhases) {
  Read(HarmonicsRecord()
           .Set(0, 0, 2000.0f)  // DC: the DC voltage record's limit, not the harmonic one's
           .Set(0, 1, 230.0f, 12.34f)
           .Set(0, 3, 11.5f, kNaN)
           .Set(0, 5, kNoValue, 7.0f));
  // Ratios are level / fundamental × 100: 11.5 / 230 gives 5 %, and the fundamental row itself 100
  // %.
  const THarmListView u = Harm(THarmList::HarmU);
  EXPECT_EQ(u.HRU[1], 100.0);
  EXPECT_EQ(u.HRU[3], 5.0);
  EXPECT_EQ(u.Rows[1].HRU, "100.00");
  EXPECT_EQ(u.Rows[3].HRU, "5.00");
  EXPECT_EQ(u.Rows[2].HRU, "0.00");
  EXPECT_EQ(u.HRU[2], 0.0);

  // 2000 is above the DC voltage record's creation limit of 1555.4, so the DC row shows the
  // overload text.
  EXPECT_EQ(u.Rows[0].Level, "+OL");
  EXPECT_EQ(u.Rows[1].Level, "230.00");
  EXPECT_EQ(u.Rows[3].Level, "11.50");
  // The phase keeps one decimal: 12.34 prints 12.3.
  EXPECT_EQ(u.Rows[1].Phase, "12.3");
  EXPECT_EQ(u.Rows[3].Phase, "-") << "an invalid phase is the mark alone";

  // An invalid voltage level has no ratio at all.
  EXPECT_EQ(u.Rows[5].Level, "-");
  EXPECT_EQ(u.Rows[5].HRU, "-");
  EXPECT_EQ(u.HRU[5], 0.0);
  EXPECT_EQ(u.Rows[5].Phase, "7.0");
}

TEST_F(HarmListTest, AnInvalidLevelInTheOtherListsCountsAsZero) {
  Read(HarmonicsRecord().Set(1, 1, 5.0f).Set(1, 2, kNoValue).Set(2, 1, 100.0f).Set(2, 2, kNaN));
  // This Read fills only the interharmonic arrays, so the harmonics read just before stay in place
  // for both list kinds.
  Read(InterharmonicsRecord().Set(1, 2, kOverload));
  // Current, power and interharmonic current all turn an invalid level into a 0 ratio, where the
  // voltage list shows the mark.
  for (const THarmListView& view :
       {Harm(THarmList::HarmI), Harm(THarmList::HarmP), iHarm(THarmList::iHarmI)}) {
    EXPECT_EQ(view.HRU[2], 0.0);
    EXPECT_EQ(view.Rows[2].HRU, "0.00");
  }
  EXPECT_EQ(Harm(THarmList::HarmI).Rows[2].Level, "-");
  EXPECT_EQ(iHarm(THarmList::iHarmI).Rows[2].Level, "-");
}

TEST_F(HarmListTest, AnInvalidOrZeroFundamentalLeavesEveryRatioOut) {
  for (float fundamental : {kNoValue, kNaN, kOverload, 0.0f}) {
    HarmonicsRecord record;
    InterharmonicsRecord irecord;
    // Every channel gets the bad fundamental and 1.0 in orders 2 to 51, and every interharmonic
    // value is 1.0, so only the reference can keep the ratios out.
    for (int c = 0; c < 3; ++c) {
      record.Set(c, 1, fundamental);
      for (int n = 2; n < 52; ++n) record.Set(c, n, 1.0f);
    }
    for (int c = 0; c < 2; ++c)
      for (int n = 0; n < 52; ++n) irecord.Set(c, n, 1.0f);
    Read(record);
    Read(irecord);
    for (const THarmListView& view :
         {Harm(THarmList::HarmU), Harm(THarmList::HarmI), Harm(THarmList::HarmP),
          iHarm(THarmList::iHarmU), iHarm(THarmList::iHarmI)}) {
      // Even row 1 and the DC row show the mark, and the chart gets 0 for each.
      for (int n = 0; n < 52; ++n) {
        ASSERT_EQ(view.Rows[n].HRU, "-") << fundamental << " row " << n;
        ASSERT_EQ(view.HRU[n], 0.0) << fundamental << " row " << n;
      }
    }
  }
}

TEST_F(HarmListTest, FrequencyIsTheOrderOrGroupTimesTheLastMeasuredFrequency) {
  Read(HarmonicsRecord());
  Read(InterharmonicsRecord());
  THarmListView u = Harm(THarmList::HarmU, 50.0f);
  THarmListView iu = iHarm(THarmList::iHarmU, 50.0f);
  // Harmonic row n shows n × 50: row 3 is 150.0 and row 51 is 2550.0, in the power list too.
  EXPECT_EQ(u.Rows[0].Freq, "0.0");
  EXPECT_EQ(u.Rows[3].Freq, "150.0");
  EXPECT_EQ(u.Rows[51].Freq, "2550.0");
  EXPECT_EQ(Harm(THarmList::HarmP, 50.0f).Rows[3].Freq, "150.0");
  // Interharmonic row n sits between orders at (n − 0.5) × 50: row 1 is 25.0, row 3 is 125.0, row
  // 51 is 2525.0, while row 0 stays 0.0.
  EXPECT_EQ(iu.Rows[0].Freq, "0.0");
  EXPECT_EQ(iu.Rows[1].Freq, "25.0");
  EXPECT_EQ(iu.Rows[3].Freq, "125.0");
  EXPECT_EQ(iHarm(THarmList::iHarmI, 50.0f).Rows[51].Freq, "2525.0");

  // A frequency that is no number shows its mark in every row.
  struct Mark {
    float freq;
    const char* text;
  };
  // The no-value mark shows "-", +infinity "OL" and −infinity "-OL" in every row of both list
  // kinds.
  for (const Mark& m :
       {Mark{kNoValue, "-"}, Mark{kOverload, "OL"}, Mark{kNegativeOverload, "-OL"}}) {
    u = Harm(THarmList::HarmU, m.freq);
    iu = iHarm(THarmList::iHarmU, m.freq);
    for (int n = 0; n < 52; ++n) {
      ASSERT_EQ(u.Rows[n].Freq, m.text) << n;
      ASSERT_EQ(iu.Rows[n].Freq, m.text) << n;
    }
  }

  ScopedUserFormats de(QLocale("de_DE"));
  EXPECT_EQ(Harm(THarmList::HarmU, 50.0f).Rows[3].Freq, "150,0");
  EXPECT_EQ(iHarm(THarmList::iHarmU, 50.0f).Rows[3].Freq, "125,0");
}

TEST_F(HarmListTest, RatioLimitTextsAndTheKeptRatio) {
  // With tfUHarm's lower limit at −1000 the −5 voltage level stays inside its range; with
  // tfPHarm's at 0 the −10 power level falls below it.
  formatter.FFloatSetup[tfUHarm].LowerLimit = -1000;
  formatter.FFloatSetup[tfPHarm].LowerLimit = 0;
  Read(HarmonicsRecord()
           .Set(0, 1, 10.0f)
           .Set(0, 2, 15.0f)  // 150 %: above the percent range
           .Set(0, 3, -5.0f)  // |ratio| 50 %, the level inside its own range
           .Set(2, 1, 100.0f)
           .Set(2, 2, -10.0f));  // a negative power: below its level range
  THarmListView u = Harm(THarmList::HarmU);
  // 15 / 10 is 150 %, above the percent record's 100, so the cell shows the upper text while the
  // chart value is unchanged.
  EXPECT_EQ(u.Rows[2].HRU, "HIGH");
  EXPECT_EQ(u.HRU[2], 150.0) << "the chart still gets the ratio";
  // −5 / 10 prints as 50.00: the cell gets the ratio's size without its sign.
  EXPECT_EQ(u.Rows[3].HRU, "50.00");
  const THarmListView p = Harm(THarmList::HarmP);
  // The power level below its own range puts the lower text on the ratio cell, though |−10 / 100|
  // × 100 = 10 lies inside 0 to 100; the chart keeps 10.
  EXPECT_EQ(p.Rows[2].HRU, "LOW");
  EXPECT_EQ(p.HRU[2], 10.0);

  // Raising the percent lower limit to 60 puts the 50 % ratio below it.
  formatter.FFloatSetup[tfPercent].LowerLimit = 60;
  EXPECT_EQ(Harm(THarmList::HarmU).Rows[3].HRU, "LOW");

  // Before the data formats arrive the percent record is all zeros: any
  // ratio above 0 shows its (empty) upper limit text.
  formatter.FFloatSetup[tfPercent] = {};
  u = Harm(THarmList::HarmU);
  EXPECT_EQ(u.Rows[3].HRU, "");
  // Row 4 has ratio 0, equal to the zeroed upper limit, so it still prints as a number.
  EXPECT_EQ(u.Rows[4].HRU, "0.00");
}

TEST_F(HarmListTest, LevelsAndPhasesTakeTheirListsFormatsAndRatios) {
  // Only the current and power harmonic records get autoscale, so voltage levels keep plain
  // decimals without a prefix.
  formatter.FVRatio = 1;
  formatter.FARatio = 10;
  formatter.FFloatSetup[tfIHarm].AutoScaleEn = 1;
  formatter.FFloatSetup[tfPHarm].AutoScaleEn = 1;
  Read(HarmonicsRecord()
           .Set(0, 2, 1.0f, kOverload)
           .Set(1, 2, 0.5f, 45.6f)
           .Set(2, 2, 1234.5f, kOverload)
           .Set(2, 3, 1.0f, kNoValue));
  const THarmListView u = Harm(THarmList::HarmU);
  const THarmListView i = Harm(THarmList::HarmI);
  const THarmListView p = Harm(THarmList::HarmP);
  // Current: 4 decimals less one for the ratio 10, scaled to milli; the
  // prefix follows the level.
  EXPECT_EQ(i.Rows[2].Level, "500m");
  // With the current ratio 10 the phase loses its one decimal, so 45.6 prints as 46.
  EXPECT_EQ(i.Rows[2].Phase, "46") << "the phase takes the current ratio";
  // Power: ratio 1 x 10; the prefix is dropped.
  EXPECT_EQ(p.Rows[2].Level, "1.2345");
  // The power phase shows the formatter's own text for a mark.
  EXPECT_EQ(p.Rows[2].Phase, "OL");
  EXPECT_EQ(p.Rows[3].Phase, "-");
  // The voltage phase shows only the dash for an overload, where the power phase writes OL.
  EXPECT_EQ(u.Rows[2].Phase, "-");

  // Row 0 is checked against the DC voltage record's limit and row 1 against the harmonic one, so
  // the same 2000 prints differently.
  Read(InterharmonicsRecord().Set(0, 0, 2000.0f).Set(0, 1, 2000.0f).Set(1, 4, 0.5f));
  const THarmListView iu = iHarm(THarmList::iHarmU);
  EXPECT_EQ(iu.Rows[0].Level, "+OL") << "row 0 is the DC part";
  EXPECT_EQ(iu.Rows[1].Level, "2000.00");
  EXPECT_EQ(iHarm(THarmList::iHarmI).Rows[4].Level, "500m");
  // No interharmonic row has a phase text.
  for (const THarmRowTexts& row : iu.Rows) ASSERT_TRUE(row.Phase.isEmpty());
}

TEST(HarmRows, CaptionsAndTextsBeforeTheFirstAnswer) {
  ScopedUserFormats pin(QLocale::c());
  // Harmonic captions are the order itself; interharmonic captions are the group, n − 0.5 with one
  // decimal, except 0.0 for row 0.
  EXPECT_EQ(HarmRowCaption(0), "0");
  EXPECT_EQ(HarmRowCaption(51), "51");
  EXPECT_EQ(iHarmRowCaption(0), "0.0");
  EXPECT_EQ(iHarmRowCaption(1), "0.5");
  EXPECT_EQ(iHarmRowCaption(51), "50.5");
  // The interharmonic start row differs only by its empty last text, the phase column that
  // interharmonic rows never fill.
  EXPECT_EQ(HarmInitialRow(), (THarmRowTexts{"0.0", "0.0", "0.00", "0.0"}));
  EXPECT_EQ(iHarmInitialRow(), (THarmRowTexts{"0.0", "0.0", "0.00", ""}));
  ScopedUserFormats de(QLocale("de_DE"));
  EXPECT_EQ(iHarmRowCaption(5), "4,5");
}

}  // namespace
