/*
 * Fills the raw and validity records of the harmonics and interharmonics answers and turns them
 * into what the five spectrum lists show. The readers copy an answer byte for byte and then
 * rebuild the validity record from that copy. The list builders pick the list's rule, the
 * formatter's scaling ratio and the channel's fundamental, then make the 52 rows cell by cell. The
 * interharmonics lists take their fundamental from the harmonics validity record, so their ratios
 * follow the last harmonics answer read. The text-input functions gather every other value the
 * texts depend on, so two sets can be compared.
 */
#include "meter_protocol/harmonics.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "meter_protocol/value_formatter.h"
#include "platform/text_format.h"

bool ReadHarmData(const uint8_t* Data, std::size_t Len, THarmData& Raw, THarmDataEx& Ex) {
  if (Data == nullptr || Len != HARM_DATA_LEN) return false;
  // The copy relies on TmComplexData being two packed singles and on the asserted 1248-byte size,
  // so channel c, order n starts at byte (c * 52 + n) * 8; the current channel's fundamental sits
  // at (52 + 1) * 8 = 424.
  std::memcpy(Raw.data(), Data, HARM_DATA_LEN);
  for (int c = 0; c < HARM_CHANNEL_COUNT; ++c) {
    for (int n = 0; n < HARM_ORDER_COUNT; ++n) {
      // Ex is rebuilt for every entry after the copy, so both records describe the same answer.
      Ex[c][n].r.SetValue(Raw[c][n].r);
      Ex[c][n].i.SetValue(Raw[c][n].i);
    }
  }
  return true;
}

bool ReadiHarmData(const uint8_t* Data, std::size_t Len, TiHarmData& Raw, TiHarmDataEx& Ex) {
  if (Data == nullptr || Len != IHARM_DATA_LEN) return false;
  // One single per element: channel c, element n starts at byte (c * 52 + n) * 4, so the current
  // channel's element 1 sits at 212.
  std::memcpy(Raw.data(), Data, IHARM_DATA_LEN);
  for (int c = 0; c < IHARM_CHANNEL_COUNT; ++c)
    for (int n = 0; n < HARM_ORDER_COUNT; ++n) Ex[c][n].SetValue(Raw[c][n]);
  return true;
}

float HarmFundamental(const THarmDataEx& Ex, int Channel) {
  // Channel is not range-checked and must be HARM_CH_U, HARM_CH_I or HARM_CH_P.
  const TSingleEx& fund = Ex[Channel][1].r;
  return fund.Invalid() ? 0.0f : fund.Value();
}

namespace {

enum class TRatioKind { Voltage, Current, Power };

// How a list writes its level and ratio cells.
struct TListRule {
  int Channel;
  int BaseDot;
  TRatioKind Ratio;
  TDataFormatIdx LevelRow0;  // the DC row
  TDataFormatIdx LevelRows;  // rows 1 to 51
  // The level record whose lower limit a ratio is also tested against.
  TDataFormatIdx HRULevel;
  // The prefix the formatting chose follows the level; the power list
  // drops it.
  bool LevelPrefix;
  // An invalid level shows "-" as its ratio; the other lists take it as 0.
  bool InvalidLevelNoRatio;
};

TListRule RuleOf(THarmList List) {
  switch (List) {
    // HarmU and iHarmU differ only in InvalidLevelNoRatio: an invalid harmonic voltage level shows
    // "-" as its ratio, while an invalid interharmonic one is taken as level 0 and goes through
    // the ratio tests.
    case THarmList::HarmU:
      return {HARM_CH_U, 2, TRatioKind::Voltage, tfUdc, tfUHarm, tfUHarm, true, true};
    case THarmList::HarmI:
      return {HARM_CH_I, 4, TRatioKind::Current, tfIdc, tfIHarm, tfIHarm, true, false};
    case THarmList::HarmP:
      return {HARM_CH_P, 2, TRatioKind::Power, tfPHarm, tfPHarm, tfPHarm, false, false};
    case THarmList::iHarmU:
      return {HARM_CH_U, 2, TRatioKind::Voltage, tfUdc, tfUHarm, tfUHarm, true, false};
    case THarmList::iHarmI:
      // iHarmI shares HarmI's rule by falling through to the return below, as does any value
      // outside the enumeration.
      break;
  }
  return {HARM_CH_I, 4, TRatioKind::Current, tfIdc, tfIHarm, tfIHarm, true, false};
}

float RatioOf(TRatioKind Kind, const TValueFormatter& Formatter) {
  switch (Kind) {
    case TRatioKind::Voltage:
      return Formatter.FVRatio;
    case TRatioKind::Current:
      return Formatter.FARatio;
    case TRatioKind::Power:
      break;
  }
  // The power list is scaled by both ratios, e.g. a VT ratio of 100 and a CT ratio of 5 give 500.
  return Formatter.FVRatio * Formatter.FARatio;  // rounded to a single
}

// Row n's frequency: `Multiple` times the fundamental frequency when that
// is a number; otherwise every row shows the frequency's own mark.
QString FreqCell(float Freq, bool FreqIsNumber, double Multiple, const TValueFormatter& Formatter) {
  // The product is taken in double and narrowed once: 50 Hz in row 3 gives 150, and with multiple
  // 2.5 gives 125. A frequency that is no number passes through unchanged for the formatter to
  // mark.
  const float value =
      FreqIsNumber ? static_cast<float>(Multiple * static_cast<double>(Freq)) : Freq;
  QString unit;
  return Formatter.GetValueStr(value, 1, 1.0f, tfNoScale, unit) + unit;
}

QString LevelCell(const TListRule& Rule, int Row, float Raw, const TSingleEx& Level, float Ratio,
                  const TValueFormatter& Formatter) {
  // Row 0 is the DC row and takes its own format record.
  if (Level.Invalid()) return INVALIDSTR;
  QString unit;
  const QString text = Formatter.GetValueStr(Raw, Rule.BaseDot, Ratio,
                                             Row == 0 ? Rule.LevelRow0 : Rule.LevelRows, unit);
  return Rule.LevelPrefix ? text + unit : text;
}

QString PhaseCell(const TListRule& Rule, float Raw, const TSingleEx& Phase, float Ratio,
                  const TValueFormatter& Formatter) {
  QString unit;
  // The power phase shows whatever the formatter writes for its marks.
  if (Rule.Ratio == TRatioKind::Power) return Formatter.GetValueStr(Raw, 1, Ratio, tfPHarm, unit);
  // Only the voltage and current lists reach this test, so only they show INVALIDSTR for an
  // invalid phase.
  if (Phase.Invalid()) return INVALIDSTR;
  const QString text = Formatter.GetValueStr(Raw, 1, Ratio, tfPhase, unit);
  return text + unit;
}

// The ratio of a level to the fundamental, its text and the value kept for
// the bar chart.
QString HRUCell(const TListRule& Rule, float Level, bool LevelInvalid, float Fundamental,
                const TValueFormatter& Formatter, double& HRU) {
  // Validity is tested before the fundamental, so with InvalidLevelNoRatio an invalid level shows
  // "-" even when the fundamental is valid.
  if (LevelInvalid) {
    if (Rule.InvalidLevelNoRatio) {
      HRU = 0;
      return INVALIDSTR;
    }
    Level = 0;
  }
  // HarmFundamental returns 0 for an invalid fundamental too, so both cases end here with a stored
  // ratio of 0.
  if (Fundamental == 0) {
    HRU = 0;
    return INVALIDSTR;
  }
  // Computed in double and made positive before narrowing, e.g. level 11.5 over fundamental 230
  // gives 5.0; a negative level thus yields a positive ratio, hence the level's own lower-limit
  // test below.
  const float h = static_cast<float>(
      std::fabs(static_cast<double>(Level) / static_cast<double>(Fundamental)) * 100.0);
  // Stored before the limit tests, so the bar chart keeps the ratio even when the cell shows a
  // limit text.
  HRU = h;
  const TcdGUI_DispFloteSetup_TypDef& percent = Formatter.FFloatSetup[tfPercent];
  if (h > percent.UpperLimit) return LimitCharText(percent.LimitCharP);
  if (h < percent.LowerLimit) return LimitCharText(percent.LimitCharM);
  // A level below its own range (a negative power, say) is out of range as
  // a ratio too.
  if (Level < Formatter.FFloatSetup[Rule.HRULevel].LowerLimit)
    return LimitCharText(percent.LimitCharM);
  return platform::FormatFixed(h, 2);
}

bool IsNumber(float Value) {
  uint8_t flag;
  GetFloatFromPByte(Value, flag);
  return flag == cFlagNumber;
}

}  // namespace

// The raw singles are what gets formatted; the validity record only chooses between a formatted
// cell and INVALIDSTR.
THarmListView HarmListView(THarmList List, const THarmData& Raw, const THarmDataEx& Ex, float Freq,
                           const TValueFormatter& Formatter) {
  const TListRule rule = RuleOf(List);
  const float fundamental = HarmFundamental(Ex, rule.Channel);
  const float ratio = RatioOf(rule.Ratio, Formatter);
  const bool freqIsNumber = IsNumber(Freq);
  THarmListView view;
  for (int n = 0; n < HARM_ORDER_COUNT; ++n) {
    const TmComplexData& raw = Raw[rule.Channel][n];
    const TmComplexDataEX& ex = Ex[rule.Channel][n];
    THarmRowTexts& row = view.Rows[n];
    // Row n's multiple is n itself, so row 0, the DC row, shows frequency 0 when the frequency is
    // a number.
    row.Freq = FreqCell(Freq, freqIsNumber, n, Formatter);
    row.Level = LevelCell(rule, n, raw.r, ex.r, ratio, Formatter);
    row.Phase = PhaseCell(rule, raw.i, ex.i, ratio, Formatter);
    row.HRU = HRUCell(rule, raw.r, ex.r.Invalid(), fundamental, Formatter, view.HRU[n]);
  }
  return view;
}

// Rows leave Phase empty, since the interharmonics answer carries no phase.
THarmListView iHarmListView(THarmList List, const TiHarmData& Raw, const TiHarmDataEx& Ex,
                            const THarmDataEx& HarmEx, float Freq,
                            const TValueFormatter& Formatter) {
  const TListRule rule = RuleOf(List);
  const float fundamental = HarmFundamental(HarmEx, rule.Channel);
  const float ratio = RatioOf(rule.Ratio, Formatter);
  const bool freqIsNumber = IsNumber(Freq);
  THarmListView view;
  for (int n = 0; n < HARM_ORDER_COUNT; ++n) {
    const float raw = Raw[rule.Channel][n];
    const TSingleEx& ex = Ex[rule.Channel][n];
    THarmRowTexts& row = view.Rows[n];
    // Element 1 sits at 0.5 times the frequency, element 2 at 1.5; element 0 keeps multiple 0.
    row.Freq = FreqCell(Freq, freqIsNumber, n == 0 ? 0.0 : n - 0.5, Formatter);
    row.Level = LevelCell(rule, n, raw, ex, ratio, Formatter);
    row.HRU = HRUCell(rule, raw, ex.Invalid(), fundamental, Formatter, view.HRU[n]);
  }
  return view;
}

THarmTextInputs HarmTextInputs(float Freq, const TValueFormatter& Formatter) {
  THarmTextInputs inputs;
  // Kept as bits so that == compares overload and no-value patterns exactly and a NaN frequency
  // still equals itself.
  inputs.FreqBits = std::bit_cast<uint32_t>(Freq);
  inputs.Formats = Formatter.FFloatSetup;
  inputs.VRatio = Formatter.FVRatio;
  inputs.ARatio = Formatter.FARatio;
  // The separator is part of the inputs, so a locale change counts as a change.
  inputs.DecimalSeparator = platform::UserFormats().DecimalSeparator;
  return inputs;
}

THarmTextInputs iHarmTextInputs(float Freq, const TValueFormatter& Formatter,
                                const THarmDataEx& HarmEx) {
  THarmTextInputs inputs = HarmTextInputs(Freq, Formatter);
  // Both fundamentals are taken, so one input set serves both interharmonics lists.
  inputs.FundamentalU = HarmFundamental(HarmEx, HARM_CH_U);
  inputs.FundamentalI = HarmFundamental(HarmEx, HARM_CH_I);
  return inputs;
}

// In field order: frequency "0.0", level "0.0", ratio "0.00", phase "0.0"; the interharmonics row
// leaves phase empty.
THarmRowTexts HarmInitialRow() {
  return {QStringLiteral("0.0"), QStringLiteral("0.0"), QStringLiteral("0.00"),
          QStringLiteral("0.0")};
}

THarmRowTexts iHarmInitialRow() {
  return {QStringLiteral("0.0"), QStringLiteral("0.0"), QStringLiteral("0.00"), QString()};
}

QString HarmRowCaption(int Order) { return QString::number(Order); }

QString iHarmRowCaption(int Element) {
  if (Element == 0) return QStringLiteral("0.0");
  return platform::FormatFixed(Element - 0.5, 1);
}
