#pragma once
// What the event list and the event waveforms show of a stored event: the
// list's texts, the values handed to the charts, the texts written over
// the charts and the cursor readouts. No windows here.

#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "charts/waveform_types.h"
#include "meter_protocol/event_record.h"
#include "platform/colors.h"

class TValueFormatter;

// Event type names by EventClass, 1 to 22 (entry 0 is never shown).
using TEventStrs = std::array<QString, 23>;
// The names the main window gives the classes when it is made.
TEventStrs EventTypeNames();
// The name of class `EventClass`; an empty text for a class without one,
// also for 0 and for 23 to 255, which the meter does not write.
QString EventClassText(const TEventStrs& Strs, uint8_t EventClass);

// The list's columns.
enum TEventColumn { ecNo, ecDate, ecTime, ecEvent, ecInOut, ecColumnCount };
inline constexpr std::array<const char*, ecColumnCount> cEventColumnCaptions = {
    "No.", "Date", "Time", "Event", "IN/OUT"};
// The text of one column of the row of `Event`. Dates and times are shown
// as stored, each number zero-padded to its width and never cut.
QString EventListText(const TcdEventListItem_Typedef& Event, TEventColumn Column,
                      const TEventStrs& Strs);

// The three waveforms of an event.
enum class TEventWave { Voltage, Current, Transient };

// The values a chart draws for `Wave`: 300 voltage or current samples, or
// the first 256 transient samples. A sample the meter marks as no value
// becomes NaN, which the chart leaves out of its range and draws as a gap,
// as it does the infinities of an overload.
TArrOfDouble EventWaveValues(const TcdEventListItem_Typedef& Event, TEventWave Wave);

// One text written over a chart, in the band above its plot; X counts from
// the plot's left edge.
struct TEventOverlay {
  QString Text;
  TColor Color;
  int X;
};
// Threshold and level, and the worst level for an event of status 1, each
// written through `AxisYFormat` (the chart's value pattern); a value the
// meter marks as overload or no value shows its mark ("OL", "-OL", "-").
QList<TEventOverlay> EventOverlays(const TcdEvent_Typedef& Event, const QString& AxisYFormat);

// The readout of the cursor at the stored sample `Index` of `Wave`:
// "Cursor(007): " and the value as the formatter writes it with the
// record's ratio, followed by the prefix the formatter chose. Nothing for
// an index the waveform does not store (the chart then shows its own).
std::optional<QString> EventReadoutText(const TcdEventListItem_Typedef& Event, TEventWave Wave,
                                        int Index, const TValueFormatter& Formatter);
