#pragma once
// The meter's 200 ms measurement answer and the rows of the measurement
// list that show it.

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

#include "meter_protocol/uTypeDef.h"

constexpr std::size_t MEASURE200MS_DATA_LEN = sizeof(TmMeasure200msData_Typedef);

// Reads one record from an answer's parameters. An answer shorter than the
// record is not a measurement: false, and `out` keeps what it held.
bool ReadMeasure200msData(const uint8_t* data, std::size_t len, TmMeasure200msData_Typedef& out);

// The energy counters: high half * 2^32 + low half, written as a signed
// 64-bit number (so both halves all ones read -1).
QString EnergyText(uint32_t high, uint32_t low);

// One row of the measurement list: caption and the texts it shows before
// the first answer.
struct TMeasureRow {
  const char* Caption;
  const char* Value;
  const char* Unit;
};

constexpr int MEASURE200MS_ROW_COUNT = 27;
extern const std::array<TMeasureRow, MEASURE200MS_ROW_COUNT> Measure200msRows;

class TValueFormatter;

// What each row shows for one record: value text and unit text, written
// through the formatter with its data formats and ratios.
struct TMeasureRowTexts {
  QString Value;
  QString Unit;
};
std::array<TMeasureRowTexts, MEASURE200MS_ROW_COUNT> Measure200msTexts(
    const TmMeasure200msData_Typedef& Data, const TValueFormatter& Formatter);
