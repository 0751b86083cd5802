/*
 * Turns one stored event record into what the event list and its charts show: column texts, chart
 * samples, texts drawn over the charts and cursor readouts. The list asks EventListText for each
 * column, and that reaches EventClassText for the class name in the table that EventTypeNames
 * fills. The charts take their samples from EventWaveValues, their overlay texts from
 * EventOverlays and their cursor texts from EventReadoutText. Each sample passes through
 * GetFloatFromPByte, whose flag tells a number apart from an overload or a missing value; MarkOf
 * turns that flag into a mark, and EventWaveValues turns a missing value into NaN.
 */
#include "sd_records/event_texts.h"

#include <limits>

#include "charts/label_pattern.h"
#include "meter_protocol/uCommon.h"
#include "meter_protocol/value_formatter.h"

namespace {

// Pads with zeros up to Digits decimal digits and never cuts a longer number: Padded(7, 3) is
// "007" and Padded(12345, 4) stays "12345".
QString Padded(uint32_t Value, int Digits) {
  return QStringLiteral("%1").arg(Value, Digits, 10, QLatin1Char('0'));
}

// The mark the formatter writes for a value that is no number, or nothing.
std::optional<QString> MarkOf(float Value) {
  // The flag starts as cFlagNumber, so only a flag set to one of the three marks below gives a
  // text; any other flag gives nothing.
  uint8_t flag = cFlagNumber;
  GetFloatFromPByte(Value, flag);
  switch (flag) {
    case cFlagOverload:
      return QStringLiteral("OL");
    case cFlagNegativeOverload:
      return QStringLiteral("-OL");
    case cFlagNoValue:
      return INVALIDSTR;
    default:
      return std::nullopt;
  }
}

// A marked value skips the chart pattern and gives the label and the mark alone, for example
// "Level = OL"; otherwise the label and the pattern go to FormatLabel as one pattern.
QString LevelText(const char* Label, float Value, const QString& AxisYFormat) {
  const QString label = QString::fromLatin1(Label);
  if (const std::optional<QString> mark = MarkOf(Value)) return label + *mark;
  return charts::FormatLabel(label + AxisYFormat, static_cast<double>(Value));
}

// Where the overlay texts start, right of the plot's left edge.
constexpr int kThresholdX = 3;
constexpr int kLevelX = 133;
constexpr int kWorstX = 263;

// The meter writes the worst level only for this status.
constexpr uint8_t kStatusWithWorst = 1;

}  // namespace

TEventStrs EventTypeNames() {
  TEventStrs strs;
  // Entries not set here stay empty, so classes 0 and 8 to 20 get an empty name.
  strs[1] = QStringLiteral("TRANSIENT");
  strs[2] = QStringLiteral("SWELL");
  strs[3] = QStringLiteral("DIP");
  strs[4] = QStringLiteral("INTRPT");
  strs[5] = QStringLiteral("INRUSH");
  strs[6] = QStringLiteral("FREQ+");
  strs[7] = QStringLiteral("FREQ-");
  strs[21] = QStringLiteral("UHARM");
  strs[22] = QStringLiteral("IHARM");
  return strs;
}

QString EventClassText(const TEventStrs& Strs, uint8_t EventClass) {
  // Strs holds 23 entries, so class 22 reads the last one; 0 and every class from 23 to 255 give
  // an empty text instead of an out-of-range read.
  if (EventClass < 1 || EventClass >= Strs.size()) return {};
  return Strs[EventClass];
}

QString EventListText(const TcdEventListItem_Typedef& Event, TEventColumn Column,
                      const TEventStrs& Strs) {
  const TcdTimeDate_Typedef& t = Event.time;
  switch (Column) {
    case ecNo:
      // The number wraps in 32 bits, as the meter counts.
      return QString::number(static_cast<uint32_t>(Event.index + 1u));
    case ecDate:
      return QStringLiteral("%1/%2/%3")
          .arg(Padded(t.year, 4), Padded(t.month, 2), Padded(t.day, 2));
    case ecTime:
      return QStringLiteral("%1:%2:%3.%4")
          .arg(Padded(t.hour, 2), Padded(t.minute, 2), Padded(t.second, 2), Padded(t.ms, 3));
    case ecEvent:
      return EventClassText(Strs, Event.Event.EventClass);
    case ecInOut:
      // Every status other than 0 reads OUT.
      return Event.Event.EventStatus == 0 ? QStringLiteral("IN") : QStringLiteral("OUT");
    default:
      return {};
  }
}

TArrOfDouble EventWaveValues(const TcdEventListItem_Typedef& Event, TEventWave Wave) {
  const auto sample = [](float v) {
    uint8_t flag = cFlagNumber;
    GetFloatFromPByte(v, flag);
    // Only the no-value flag becomes NaN; an overloaded sample is passed on as stored.
    return flag == cFlagNoValue ? std::numeric_limits<double>::quiet_NaN() : static_cast<double>(v);
  };
  TArrOfDouble values;
  if (Wave == TEventWave::Transient) {
    // The chart draws cEventAuxDrawnPoints samples, while EventReadoutText accepts indexes up to
    // cEventAuxPoints.
    values.resize(cEventAuxDrawnPoints);
    for (int k = 0; k < cEventAuxDrawnPoints; ++k) values[k] = sample(Event.AuxData[k]);
    return values;
  }
  values.resize(cEventWaveformPoints);
  for (int j = 0; j < cEventWaveformPoints; ++j)
    values[j] = sample(Wave == TEventWave::Voltage ? Event.data[j].U : Event.data[j].I);
  return values;
}

QList<TEventOverlay> EventOverlays(const TcdEvent_Typedef& Event, const QString& AxisYFormat) {
  QList<TEventOverlay> overlays{
      {LevelText("Threshold = ", Event.EventThreshold, AxisYFormat), clMenuHighlight, kThresholdX},
      {LevelText("Level = ", Event.EventOccur, AxisYFormat), clYellow, kLevelX},
  };
  // Threshold and level are always drawn; the worst level is added only for this status.
  if (Event.EventStatus == kStatusWithWorst)
    overlays.append({LevelText("Worst = ", Event.WorstOccur, AxisYFormat), clYellow, kWorstX});
  return overlays;
}

std::optional<QString> EventReadoutText(const TcdEventListItem_Typedef& Event, TEventWave Wave,
                                        int Index, const TValueFormatter& Formatter) {
  // The voltage ratio and a base dot of 2 serve voltage and transient readouts; only the current
  // case replaces both.
  float value = 0;
  float ratio = Event.U_VT_RATIO;
  int baseDot = 2;
  switch (Wave) {
    case TEventWave::Voltage:
      if (Index < 0 || Index >= cEventWaveformPoints) return std::nullopt;
      value = Event.data[Index].U;
      break;
    case TEventWave::Current:
      if (Index < 0 || Index >= cEventWaveformPoints) return std::nullopt;
      value = Event.data[Index].I;
      // A ratio that comes out 0, negative or not finite counts as 1 in
      // the formatter.
      ratio = Event.I_CT_RATIO * Event.Clamp;
      baseDot = 3;
      break;
    case TEventWave::Transient:
      // All stored samples can be read out, also those the chart leaves out.
      if (Index < 0 || Index >= cEventAuxPoints) return std::nullopt;
      value = Event.AuxData[Index];
      break;
  }
  // Every readout uses the DC voltage's data format, the current too.
  QString unit;
  // GetValueStr fills unit as an out parameter, and the unit is written after the text.
  const QString text = Formatter.GetValueStr(value, baseDot, ratio, tfUdc, unit);
  // Every branch above rejects negative indexes, so the cast keeps the value: index 7 gives
  // "Cursor(007): ", and 1000 keeps all four digits.
  return QStringLiteral("Cursor(%1): %2").arg(Padded(static_cast<uint32_t>(Index), 3), text + unit);
}
