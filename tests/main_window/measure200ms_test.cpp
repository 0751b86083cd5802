/*
 * Checks the decoding of the 200 ms measurement answer and the row texts built from it.
 * ReadMeasure200msData copies a little-endian byte answer of at least 160 bytes into a
 * TmMeasure200msData_Typedef and fails on anything shorter. EnergyText joins a high and a low
 * 32-bit half into one signed number. Measure200msTexts turns a record and a TValueFormatter into
 * the value and unit of each list row. Answers are built byte by byte with PutU32, and special
 * float patterns are compared by their bits.
 */
#include "meter_console/measure200ms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "meter_protocol/value_formatter.h"

namespace {

// Writes the value lowest byte first; offset + 3 must lie inside the vector.
void PutU32(std::vector<uint8_t>& bytes, std::size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(Measure200msRecord, FieldsSitAtTheirOffsetsLittleEndian) {
  std::vector<uint8_t> answer(160, 0);
  PutU32(answer, 0, 0x42480000);    // Freq 50.0
  PutU32(answer, 40, 5);            // WP_plus
  PutU32(answer, 72, 0x01020304);   // WQLeadH
  PutU32(answer, 112, 1);           // WP_plusH
  PutU32(answer, 148, 0x7F800000);  // Idc: overload pattern kept as it came
  PutU32(answer, 156, 0x4997E5E0);  // UstMin: the no-value mark
  TmMeasure200msData_Typedef record{};
  // Special patterns are compared through memcpy, because comparing such floats as values would
  // not show whether the bits were kept as they came.
  ASSERT_TRUE(ReadMeasure200msData(answer.data(), answer.size(), record));
  EXPECT_EQ(record.Freq, 50.0f);
  EXPECT_EQ(record.WP_plus, 5u);
  EXPECT_EQ(record.WQLeadH, 0x01020304u);
  EXPECT_EQ(record.WP_plusH, 1u);
  uint32_t bits = 0;
  std::memcpy(&bits, &record.Idc, 4);
  EXPECT_EQ(bits, 0x7F800000u);
  std::memcpy(&bits, &record.UstMin, 4);
  EXPECT_EQ(bits, 0x4997E5E0u);
}

TEST(Measure200msRecord, ShortAnswerLeavesTheRecordAndLongerOneIsReadForItsFirst160Bytes) {
  TmMeasure200msData_Typedef record{};
  record.Urms = 230.0f;
  std::vector<uint8_t> answer(200, 0xFF);
  // 159 bytes, one short, makes the read fail and leaves the record untouched.
  EXPECT_FALSE(ReadMeasure200msData(answer.data(), 159, record));
  EXPECT_EQ(record.Urms, 230.0f);
  EXPECT_FALSE(ReadMeasure200msData(nullptr, 0, record));
  // The answer is 200 bytes of 0xFF, and the read succeeds using only the first 160.
  EXPECT_TRUE(ReadMeasure200msData(answer.data(), answer.size(), record));
  EXPECT_TRUE(std::isnan(record.UstMin)) << "all ones is a NaN pattern";
}

// The high half is shifted up 32 bits, the low half is ORed in, and the result is read as signed.
// So 1 and 5 give 4294967296 + 5 = 4294967301, and all ones gives −1.
TEST(Measure200msRecord, EnergyTextJoinsHalvesAsSigned64Bit) {
  struct Case {
    uint32_t high, low;
    const char* text;
  };
  for (const Case& c :
       {Case{1, 5, "4294967301"}, Case{0xFFFFFFFF, 0xFFFFFFFF, "-1"}, Case{0, 0, "0"},
        Case{0, 0xFFFFFFFF, "4294967295"}, Case{0x80000000, 0, "-9223372036854775808"}}) {
    EXPECT_EQ(EnergyText(c.high, c.low), QString::fromLatin1(c.text)) << c.high << ":" << c.low;
  }
}

}  // namespace

namespace {

float FromBits(uint32_t bits) {
  // Copies the bits into a float without breaking the aliasing rules.
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

TEST(Measure200msTexts, RowsFollowTheirFormatsRatiosAndUnits) {
  TValueFormatter formatter;
  formatter.FFloatSetup[tfUrms].AutoScaleEn = 1;
  formatter.FFloatSetup[tfKF].AutoScaleEn = 1;
  formatter.FVRatio = 100;
  TmMeasure200msData_Typedef record{};
  record.Urms = 23000.0f;
  record.PF = 0.95f;
  record.Freq = FromBits(0x4997E5E0);  // the meter's no-value mark
  record.P = 1234.5f;
  record.Uthd_R = 3.5f;
  record.WP_plusH = 1;
  record.WP_plus = 5;
  record.WP_minusH = 0xFFFFFFFF;
  record.WP_minus = 0xFFFFFFFF;

  // Energy rows join their halves as EnergyText does: WP+ 1:5 reads 4294967301 and WP− all ones
  // reads −1, both in Wh.
  const auto texts = Measure200msTexts(record, formatter);
  struct Row {
    int index;
    const char* value;
    const char* unit;
  };
  for (const Row& r : {
           Row{0, "23.000", "KV"},  // decimals 2 lowered by 2 for the ratio, plus 3 for the prefix
           Row{4, "-", "Hz"},
           Row{13, "3.50", "%"},
           Row{17, "0.00", ""},  // a zero with prefix scaling keeps its decimals
           Row{19, "950", ""},   // PF with prefix scaling: no prefix shown
           Row{22, "0.00", ""},
           Row{23, "4294967301", "Wh"},
           Row{24, "-1", "Wh"},
           Row{25, "0", "VARh"},
       }) {
    EXPECT_EQ(texts[r.index].Value, QString::fromLatin1(r.value)) << "row " << r.index;
    EXPECT_EQ(texts[r.index].Unit, QString::fromLatin1(r.unit)) << "row " << r.index;
  }
  // P passes the power ratio 100 x 0 = 0, which counts as 1.
  EXPECT_EQ(texts[2].Value, QStringLiteral("1234.5"));
  EXPECT_EQ(texts[2].Unit, QStringLiteral("W"));

  // Row 19 follows the KF format's auto-scaling; without it, a PF of 0.95 shows plainly with three
  // decimals.
  formatter.FFloatSetup[tfKF].AutoScaleEn = 0;
  EXPECT_EQ(Measure200msTexts(record, formatter)[19].Value, QStringLiteral("0.950"));
}

TEST(Measure200msTexts, BeforeTheFirstSetupAnswerTheRatiosCountAsOne) {
  TValueFormatter formatter;
  TmMeasure200msData_Typedef record{};
  record.P = 1234.5f;
  record.S = 1234.5f;
  record.Q = -1234.5f;
  // A fresh formatter has no ratios set. The zero ratios count as one, so P, S and Q keep their
  // values and Q keeps its sign.
  const auto texts = Measure200msTexts(record, formatter);
  EXPECT_EQ(texts[2].Value, QStringLiteral("1234.5"));
  EXPECT_EQ(texts[3].Value, QStringLiteral("1234.5"));
  EXPECT_EQ(texts[18].Value, QStringLiteral("-1234.5"));
  EXPECT_EQ(texts[18].Unit, QStringLiteral("VAR"));
}

}  // namespace
