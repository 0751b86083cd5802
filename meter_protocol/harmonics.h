#pragma once
// The harmonics and interharmonics answers, the records that keep them, and
// what the five spectrum lists show of them: per row the frequency, the
// level, the ratio to the fundamental (HRU, percent) and the phase.
//
// Harmonics answer: 3 channels (voltage, current, power) x 52 orders, each
// a level and a phase single. Interharmonics answer: 2 channels (voltage,
// current) x 52 elements, one level single each; element n (1..51) is the
// group at n - 0.5 times the fundamental frequency. All singles are raw:
// they may carry the meter's overload and no-value patterns.

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

#include "meter_protocol/uCommon.h"
#include "meter_protocol/uTypeDef.h"

class TValueFormatter;

// ---------------------------------------------------------------------------
// Records

// One harmonic order as the meter sends it.
struct TmComplexData {
  float r;  // level
  float i;  // phase
};
static_assert(sizeof(TmComplexData) == 8);

// The same pair with validity and text.
struct TmComplexDataEX {
  TSingleEx r;
  TSingleEx i;
};

inline constexpr int HARM_ORDER_COUNT = 52;
inline constexpr int HARM_CHANNEL_COUNT = 3;   // voltage, current, power
inline constexpr int IHARM_CHANNEL_COUNT = 2;  // voltage, current
inline constexpr int HARM_CH_U = 0;
inline constexpr int HARM_CH_I = 1;
inline constexpr int HARM_CH_P = 2;

using THarmData = std::array<std::array<TmComplexData, HARM_ORDER_COUNT>, HARM_CHANNEL_COUNT>;
using THarmDataEx = std::array<std::array<TmComplexDataEX, HARM_ORDER_COUNT>, HARM_CHANNEL_COUNT>;
using TiHarmData = std::array<std::array<float, HARM_ORDER_COUNT>, IHARM_CHANNEL_COUNT>;
using TiHarmDataEx = std::array<std::array<TSingleEx, HARM_ORDER_COUNT>, IHARM_CHANNEL_COUNT>;

// Both answers are copied byte for byte into these arrays.
inline constexpr std::size_t HARM_DATA_LEN = sizeof(THarmData);    // 1248
inline constexpr std::size_t IHARM_DATA_LEN = sizeof(TiHarmData);  // 416
static_assert(HARM_DATA_LEN == 1248 && IHARM_DATA_LEN == 416);

// Reads an answer's parameters into the raw record and its validity record.
// Only an answer of exactly the record's length is one; any other leaves
// both records as they were (false).
bool ReadHarmData(const uint8_t* Data, std::size_t Len, THarmData& Raw, THarmDataEx& Ex);
bool ReadiHarmData(const uint8_t* Data, std::size_t Len, TiHarmData& Raw, TiHarmDataEx& Ex);

// The fundamental's level of a channel (order 1) when valid, else 0: the
// 100 % of every ratio in that channel, harmonic and interharmonic.
float HarmFundamental(const THarmDataEx& Ex, int Channel);

// ---------------------------------------------------------------------------
// List texts

// The five lists, each showing one channel of one answer.
enum class THarmList { HarmU, HarmI, HarmP, iHarmU, iHarmI };

// The texts of one row: sub-items 0 to 3 of the list.
struct THarmRowTexts {
  QString Freq;
  QString Level;
  QString HRU;
  QString Phase;  // empty for good in the interharmonics lists
  bool operator==(const THarmRowTexts&) const = default;
};

// What one answer makes of a list: its row texts and, per row, the ratio to
// the fundamental in percent. The ratio is kept also where the row shows a
// limit text in its place; it is 0 where the row shows "-".
struct THarmListView {
  std::array<THarmRowTexts, HARM_ORDER_COUNT> Rows;
  std::array<double, HARM_ORDER_COUNT> HRU{};
};

// A harmonics list (HarmU, HarmI, HarmP) from the last harmonics answer.
// `Freq` is the raw frequency of the last measurement answer.
THarmListView HarmListView(THarmList List, const THarmData& Raw, const THarmDataEx& Ex, float Freq,
                           const TValueFormatter& Formatter);
// An interharmonics list (iHarmU, iHarmI) from the last interharmonics
// answer, its ratios referred to the fundamental of the same channel in the
// last harmonics answer, `HarmEx`.
THarmListView iHarmListView(THarmList List, const TiHarmData& Raw, const TiHarmDataEx& Ex,
                            const THarmDataEx& HarmEx, float Freq,
                            const TValueFormatter& Formatter);

// Everything besides an answer's own bytes that the list texts are made
// of. The same bytes made into texts with the same inputs give the same
// texts, ratios and bars.
struct THarmTextInputs {
  uint32_t FreqBits = 0;
  std::array<TcdGUI_DispFloteSetup_TypDef, cDataFormatCount> Formats{};
  float VRatio = 0;
  float ARatio = 0;
  QString DecimalSeparator;
  // The interharmonics' references: the harmonics' fundamentals.
  float FundamentalU = 0;
  float FundamentalI = 0;
  bool operator==(const THarmTextInputs&) const = default;
};
THarmTextInputs HarmTextInputs(float Freq, const TValueFormatter& Formatter);
THarmTextInputs iHarmTextInputs(float Freq, const TValueFormatter& Formatter,
                                const THarmDataEx& HarmEx);

// The texts a list shows from its creation until its first answer.
THarmRowTexts HarmInitialRow();
THarmRowTexts iHarmInitialRow();
// Row captions: the order "0" .. "51"; for the interharmonics "0.0" and then
// the group, n - 0.5, with one decimal in the user's locale.
QString HarmRowCaption(int Order);
QString iHarmRowCaption(int Element);
