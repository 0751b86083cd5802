#pragma once
// The one formatter of measured values: the meter's twenty data-format
// records, the voltage and current ratios, and the text of a raw single
// with its engineering prefix or fixed decimals. The main window owns one
// instance; the live lists, the event-setup edits and the waveform readouts
// all write through it. Main thread only.

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

#include "meter_protocol/uCommon.h"
#include "meter_protocol/uTypeDef.h"

// The three fields of the meter's setup record that set the ratios.
struct TMeasureRatioFields {
  float U_VT_RATIO = 0;
  float I_CT_RATIO = 0;
  uint32_t Clamp = 0;  // index into the clamp list
};

class TValueFormatter {
 public:
  // Zero records, except the DC voltage and current limits the meter uses
  // until its first data-format answer.
  TValueFormatter();

  // The display text of the raw single `Value`. `Unit_` comes in with the
  // unit text and goes out with the engineering prefix, if one was chosen.
  QString GetValueStr(float Value, int BaseDot, float Ratio, TDataFormatIdx DataFormat,
                      QString& Unit_) const;

  // Prefix scaling: `AValue` comes back scaled, `DotOffset` is the prefix
  // index (-4 "T" .. 4 "p").
  static QString GetStrFromFloat(float& AValue, int BaseDot, float Ratio, int& DotOffset);

  // The answer to the data-format read: twenty 28-byte records. An answer
  // shorter than that keeps the records as they are (false).
  bool ProcessDataFormat(const uint8_t* Data, size_t Len);

  // Refresh FVRatio and FARatio from a new setup record.
  void GetVDot(const TMeasureRatioFields& Measure);
  void GetADot(const TMeasureRatioFields& Measure);

  // Read by the lists beside GetValueStr (limits of the harmonics records).
  std::array<TcdGUI_DispFloteSetup_TypDef, cDataFormatCount> FFloatSetup{};
  float FVRatio = 0;  // the VT ratio as the meter sends it
  float FARatio = 0;  // a power of ten from the CT ratio and the clamp
};

inline constexpr size_t cDataFormatAnswerSize =
    cDataFormatCount * TcdGUI_DispFloteSetup_TypDef::WireSize;  // 560
