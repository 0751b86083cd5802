// The texts over the spectrum bar charts: distortion, hover and labels.

#include "meter_protocol/harmonic_distortion.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "platform/text_format.h"
#include "tests/support/harmonic_records.h"

namespace {

using platform::ScopedUserFormats;
using testsupport::HarmonicsRecord;
using testsupport::InterharmonicsRecord;

// Bit pattern that the harmonic reader marks invalid; the distortion sums count an order holding
// it as 0.
const float kNoValue = std::bit_cast<float>(0x4997E5E0u);
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Parses a built record with the real reader and returns only the checked values; EXPECT_TRUE lets
// the test go on with whatever was read if parsing fails.
THarmDataEx Harm(const HarmonicsRecord& record) {
  THarmData raw{};
  THarmDataEx ex{};
  EXPECT_TRUE(ReadHarmData(record.bytes.data(), record.bytes.size(), raw, ex));
  return ex;
}

// Same for the interharmonics answer, whose percentages are taken against a harmonic fundamental
// passed in separately.
TiHarmDataEx iHarm(const InterharmonicsRecord& record) {
  TiHarmData raw{};
  TiHarmDataEx ex{};
  EXPECT_TRUE(ReadiHarmData(record.bytes.data(), record.bytes.size(), raw, ex));
  return ex;
}

TDistortionTexts Texts(const char* thd, const char* odd, const char* even) {
  return {QString::fromUtf8(thd), QString::fromUtf8(odd), QString::fromUtf8(even)};
}

// Each test starts with the C formats pinned, so decimals print with a point until a nested
// ScopedUserFormats switches locale.
class DistortionTest : public ::testing::Test {
 protected:
  ScopedUserFormats pin{QLocale::c()};
};

TEST_F(DistortionTest, HarmonicsSumOrdersTwoToFiftyOneAgainstTheFundamental) {
  // Channel 0: sqrt(3² + 4²) / 100 gives 5.0 % THD, order 3 alone gives 4 % odd and order 2 alone
  // 3 % even; channel 1: order 51 is odd, so 1 / 10 gives 10 % THD and odd and 0 % even.
  const THarmDataEx ex = Harm(HarmonicsRecord()
                                  .Set(0, 0, 50.0f)  // DC: not summed
                                  .Set(0, 1, 100.0f)
                                  .Set(0, 2, 3.0f)
                                  .Set(0, 3, 4.0f)
                                  .Set(0, 4, kNoValue)  // counts as 0
                                  .Set(1, 1, 10.0f)
                                  .Set(1, 51, 1.0f)
                                  .Set(2, 1, -100.0f)
                                  .Set(2, 2, 3.0f)
                                  .Set(2, 3, 4.0f));
  EXPECT_EQ(HarmDistortionTexts(ex, 0), Texts("THD: 5.0%", "Odd: 4.00%", "Even: 3.00%"));
  EXPECT_EQ(HarmDistortionTexts(ex, 1), Texts("THD: 10.0%", "Odd: 10.00%", "Even: 0.00%"));
  // The power channel has no THD, and a negative fundamental gives negative
  // percentages.
  EXPECT_EQ(HarmDistortionTexts(ex, 2), Texts("", "Odd: -4.00%", "Even: -3.00%"));

  // Overriding the pinned C formats for the rest of the test turns each decimal point into a
  // comma.
  ScopedUserFormats de(QLocale("de_DE"));
  EXPECT_EQ(HarmDistortionTexts(ex, 0), Texts("THD: 5,0%", "Odd: 4,00%", "Even: 3,00%"));
}

TEST_F(DistortionTest, EveryStepIsRoundedToASingle) {
  // In double precision, or with the square fused into the sum, the THD
  // would be 22.849999... and read 22.8.
  const THarmDataEx ex =
      Harm(HarmonicsRecord().Set(0, 1, 437.2f).Set(0, 2, 60.1f).Set(0, 3, 79.8f));
  EXPECT_EQ(HarmDistortionTexts(ex, 0).THD, "THD: 22.9%");
}

TEST_F(DistortionTest, AnInvalidOrZeroReferenceGivesTheMarks) {
  // NaN, the no-value mark and zero are each set as every channel's fundamental, including the
  // current one that the interharmonic texts divide by.
  for (float fundamental : {kNoValue, kNaN, 0.0f}) {
    const THarmDataEx ex = Harm(HarmonicsRecord()
                                    .Set(0, 1, fundamental)
                                    .Set(0, 2, 3.0f)
                                    .Set(2, 1, fundamental)
                                    .Set(1, 1, fundamental));
    EXPECT_EQ(HarmDistortionTexts(ex, 0), Texts("THD: -", "Odd: -", "Even: -")) << fundamental;
    EXPECT_EQ(HarmDistortionTexts(ex, 2), Texts("", "Odd: -", "Even: -")) << fundamental;
    // An empty interharmonics record is enough here, since the marks come from the harmonic
    // reference alone.
    EXPECT_EQ(iHarmDistortionTexts(TiHarmDataEx{}, ex, 1), Texts("THD: -", "Odd: -", "Even: -"))
        << fundamental;
  }
}

TEST_F(DistortionTest, InterharmonicsSumElementsOneToFiftyOneAgainstTheHarmonicFundamental) {
  const THarmDataEx harm = Harm(HarmonicsRecord().Set(0, 1, 200.0f).Set(1, 1, 10.0f));
  // Against the voltage fundamental 200, sqrt(6² + 8²) = 10 gives 5 % THD, index 1 gives 3 % odd,
  // index 2 gives 4 % even and the NaN at index 3 adds nothing; index 50 against the current
  // fundamental 10 gives 10 % even.
  const TiHarmDataEx ex = iHarm(InterharmonicsRecord()
                                    .Set(0, 0, 50.0f)  // below the fundamental: not summed
                                    .Set(0, 1, 6.0f)   // odd index
                                    .Set(0, 2, 8.0f)   // even index
                                    .Set(0, 3, kNaN)
                                    .Set(1, 50, 1.0f));
  EXPECT_EQ(iHarmDistortionTexts(ex, harm, 0), Texts("THD: 5.0%", "Odd: 3.00%", "Even: 4.00%"));
  EXPECT_EQ(iHarmDistortionTexts(ex, harm, 1), Texts("THD: 10.0%", "Odd: 0.00%", "Even: 10.00%"));
}

TEST(SpectrumChartTexts, HoverTextGetsAPercentSignOnlyAfterANumber) {
  struct Case {
    const char* cell;
    const char* text;
  };
  // As the cases show, the cells "-", "OL", "+OL" and "LOW-" stay as they are, while every other
  // cell, text or empty, gets the sign appended.
  for (const Case& c :
       {Case{"3.25", "3.25%"}, Case{"0.12", "0.12%"}, Case{"-", "-"}, Case{"OL", "OL"},
        Case{"+OL", "+OL"}, Case{"LOW-", "LOW-"}, Case{"HIGH", "HIGH%"}, Case{"", "%"}})
    EXPECT_EQ(HRUHoverText(QString::fromLatin1(c.cell)), QString::fromLatin1(c.text)) << c.cell;
}

TEST(SpectrumChartTexts, InterharmonicLabelsNameTheGroupUnderTheBar) {
  ScopedUserFormats pin(QLocale::c());
  struct Case {
    const char* label;
    const char* text;
  };
  // A numeric label n becomes the group n − 0.5 with one decimal, except 0, which becomes 0.0; a
  // label that is no number is left unchanged.
  for (const Case& c : {Case{"0", "0.0"}, Case{"5", "4.5"}, Case{"51", "50.5"}, Case{"x", "x"}}) {
    QString label = QString::fromLatin1(c.label);
    iHarmXLabel(label);
    EXPECT_EQ(label, QString::fromLatin1(c.text)) << c.label;
  }
  ScopedUserFormats de(QLocale("de_DE"));
  QString label = QStringLiteral("5");
  iHarmXLabel(label);
  EXPECT_EQ(label, "4,5");
}

}  // namespace
