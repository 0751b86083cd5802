/*
 * Decodes the 200 ms measurement record and turns it into the value and unit texts of the
 * measurement list's 27 rows. Twenty-three float fields go through the formatter, driven by a
 * table that gives each its decimal count, data format, ratio and unit. The four energy counters
 * are joined from high and low 32-bit halves. Measure200msTexts walks the formatted table and then
 * the energy table in order, so together they must follow the row order of Measure200msRows.
 */
#include "meter_console/measure200ms.h"

#include <cstring>

#include "meter_protocol/value_formatter.h"

bool ReadMeasure200msData(const uint8_t* data, std::size_t len, TmMeasure200msData_Typedef& out) {
  // The record is copied byte for byte from the start, so bytes after it are ignored; only a
  // shorter answer is refused.
  if (data == nullptr || len < MEASURE200MS_DATA_LEN) return false;
  std::memcpy(&out, data, MEASURE200MS_DATA_LEN);
  return true;
}

QString EnergyText(uint32_t high, uint32_t low) {
  // For example, high = 1 and low = 5 give 4294967301. The cast to int64_t makes bit patterns at
  // or above 2^63 negative.
  const uint64_t bits = (static_cast<uint64_t>(high) << 32) | low;
  return QString::number(static_cast<int64_t>(bits));
}

// Captions and initial texts in the order Measure200msTexts fills rows: the 23 formatted rows
// first, then WP+, WP-, WQlag and WQlead.
const std::array<TMeasureRow, MEASURE200MS_ROW_COUNT> Measure200msRows = {{
    {"Urms", "0.00", "V"},  {"Irms", "0.0", "A"},    {"P", "0.00", "KW"},
    {"S", "0.00", "KVA"},   {"Freq", "0.000", "Hz"}, {"Upk+", "0.00", "V"},
    {"Upk-", "0.00", "V"},  {"Udc", "0.00", "V"},    {"Uac", "0.00", "V"},
    {"Ipk+", "0.0", "A"},   {"Ipk-", "0.0", "A"},    {"Idc", "0.0", "A"},
    {"Iac", "0.0", "A"},    {"UthdR", "0.00", "%"},  {"IthdR", "0.00", "%"},
    {"UthdF", "0.00", "%"}, {"IthdF", "0.00", "%"},  {"KF", "0.00", ""},
    {"Q", "0.00", "KVAR"},  {"PF", "0.00", ""},      {"DPF", "0.00", ""},
    {"UCF", "0.00", ""},    {"ICF", "0.00", ""},     {"WP+", "0", "wh"},
    {"WP-", "0", "wh"},     {"WQlag", "0", "VARh"},  {"WQlead", "0", "VARh"},
}};

namespace {

// Which of the formatter's ratios scales a row: none, FVRatio, FARatio, or their product.
enum class TRatio { One, Voltage, Current, Power };
// Whether the unit is set before formatting (and so shows the prefix the
// formatting chose) or after it (no prefix shown).
enum class TUnitWhen { Before, After };

// One formatted row: a member pointer to its float field, the decimal count passed as base, the
// data format, the ratio kind, the unit and when that unit is set.
struct TFormattedRow {
  float TmMeasure200msData_Typedef::*Field;
  int BaseDot;
  TDataFormatIdx DataFormat;
  TRatio Ratio;
  const char* Unit;
  TUnitWhen When;
};

using M = TmMeasure200msData_Typedef;
// Entry k fills row k of the list, so moving an entry here means moving its row in
// Measure200msRows too.
constexpr std::array<TFormattedRow, 23> kFormattedRows = {{
    {&M::Urms, 2, tfUrms, TRatio::Voltage, "V", TUnitWhen::Before},
    {&M::Irms, 3, tfIrms, TRatio::Current, "A", TUnitWhen::Before},
    {&M::P, 1, tfPower, TRatio::Power, "W", TUnitWhen::Before},
    {&M::S, 1, tfPower, TRatio::Power, "VA", TUnitWhen::Before},
    {&M::Freq, 3, tfFreq, TRatio::One, "Hz", TUnitWhen::Before},
    {&M::Upkmax, 2, tfUdc, TRatio::Voltage, "V", TUnitWhen::Before},
    {&M::Upkmin, 2, tfUdc, TRatio::Voltage, "V", TUnitWhen::Before},
    {&M::Udc, 2, tfUdc, TRatio::Voltage, "V", TUnitWhen::Before},
    {&M::Uac, 2, tfUrms, TRatio::Voltage, "V", TUnitWhen::Before},
    {&M::Ipkmax, 3, tfIdc, TRatio::Current, "A", TUnitWhen::Before},
    {&M::Ipkmin, 3, tfIdc, TRatio::Current, "A", TUnitWhen::Before},
    {&M::Idc, 3, tfIdc, TRatio::Current, "A", TUnitWhen::Before},
    {&M::Iac, 3, tfIrms, TRatio::Current, "A", TUnitWhen::Before},
    {&M::Uthd_R, 2, tfTHD_R, TRatio::One, "%", TUnitWhen::After},
    {&M::Ithd_R, 2, tfPercent, TRatio::One, "%", TUnitWhen::After},
    {&M::Uthd_F, 2, tfTHD_F, TRatio::One, "%", TUnitWhen::After},
    {&M::Ithd_F, 2, tfPercent, TRatio::One, "%", TUnitWhen::After},
    {&M::KF, 2, tfKF, TRatio::One, "", TUnitWhen::After},
    {&M::Q, 1, tfPower, TRatio::Power, "VAR", TUnitWhen::Before},
    {&M::PF, 3, tfKF, TRatio::One, "", TUnitWhen::After},
    {&M::DPF, 3, tfKF, TRatio::One, "", TUnitWhen::After},
    {&M::CFU, 2, tfKF, TRatio::One, "", TUnitWhen::After},
    {&M::CF, 2, tfKF, TRatio::One, "", TUnitWhen::After},
}};

// Member pointers to one counter's high and low 32-bit halves, and its fixed unit.
struct TEnergyRow {
  uint32_t TmMeasure200msData_Typedef::*High;
  uint32_t TmMeasure200msData_Typedef::*Low;
  const char* Unit;
};

constexpr std::array<TEnergyRow, 4> kEnergyRows = {{
    {&M::WP_plusH, &M::WP_plus, "Wh"},
    {&M::WP_minusH, &M::WP_minus, "Wh"},
    {&M::WQLagH, &M::WQLag, "VARh"},
    {&M::WQLeadH, &M::WQLead, "VARh"},
}};

// The loops write rows 0 to 22 and then 23 to 26. Tables of another total length would leave rows
// unset or index past the array.
static_assert(kFormattedRows.size() + kEnergyRows.size() == MEASURE200MS_ROW_COUNT);

}  // namespace

std::array<TMeasureRowTexts, MEASURE200MS_ROW_COUNT> Measure200msTexts(
    const TmMeasure200msData_Typedef& Data, const TValueFormatter& Formatter) {
  std::array<TMeasureRowTexts, MEASURE200MS_ROW_COUNT> texts;
  // The power ratio is rounded to a single before it is passed.
  const float power = Formatter.FVRatio * Formatter.FARatio;
  QString unit;  // carried from row to row
  std::size_t row = 0;
  for (const TFormattedRow& r : kFormattedRows) {
    float ratio = 1.0f;
    switch (r.Ratio) {
      case TRatio::One:
        ratio = 1.0f;
        break;
      case TRatio::Voltage:
        ratio = Formatter.FVRatio;
        break;
      case TRatio::Current:
        ratio = Formatter.FARatio;
        break;
      case TRatio::Power:
        ratio = power;
        break;
    }
    // A Before row hands its base unit in, and what the formatter leaves in unit is what the row
    // shows.
    if (r.When == TUnitWhen::Before) unit = QString::fromLatin1(r.Unit);
    texts[row].Value = Formatter.GetValueStr(Data.*(r.Field), r.BaseDot, ratio, r.DataFormat, unit);
    // An After row is formatted with the unit the previous row left, then shows its own fixed
    // unit. The Uthd_R row, for example, is formatted with whatever the Iac row left and shows
    // "%".
    if (r.When == TUnitWhen::After) unit = QString::fromLatin1(r.Unit);
    texts[row].Unit = unit;
    ++row;
  }
  for (const TEnergyRow& r : kEnergyRows) {
    // Energy counters skip the formatter and every ratio; the row shows the raw 64-bit count with
    // its fixed unit.
    texts[row].Value = EnergyText(Data.*(r.High), Data.*(r.Low));
    texts[row].Unit = QString::fromLatin1(r.Unit);
    ++row;
  }
  return texts;
}
