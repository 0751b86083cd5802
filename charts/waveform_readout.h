#pragma once
// The cursor readout's default text: "Cursor(i/n date time)  values", the
// values of every series at the cursor, each through its own pattern.

#include <QList>
#include <QString>

class TWaveformSeries;

namespace charts {

struct ReadoutFormats {
  bool axisXIsDatetime = false;
  QString axisXFormat;      // numeric X ("%.0f" when empty)
  QString axisXDateFormat;  // date-time X; empty: "yy/mm/dd" and "hh:mm:ss"
  QString axisXTimeFormat;
};

// `text` is what the readout handler left (it loses its first character, as
// the value pieces' leading comma does). Indexes outside a series' visible
// values or outside the main series' X values show nothing for that piece.
// Throws charts::FormatError or platform::EConvertError for a pattern or an
// X value that cannot be written.
QString DefaultIndicatorText(const QList<TWaveformSeries*>& series, const TWaveformSeries& main,
                             int index, const ReadoutFormats& formats, QString text = QString());

}  // namespace charts
