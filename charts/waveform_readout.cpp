/*
 * Builds the cursor readout line from every series' value at one index and the main series' X at
 * that index. Each value piece is written with a leading comma and a trailing space. The first
 * character of the joined text is then dropped.
 */
#include "charts/waveform_readout.h"

#include "charts/label_pattern.h"
#include "charts/uWaveform.h"
#include "platform/text_format.h"

namespace charts {

QString DefaultIndicatorText(const QList<TWaveformSeries*>& series, const TWaveformSeries& main,
                             int index, const ReadoutFormats& formats, QString text) {
  for (const TWaveformSeries* s : series) {
    const TArrOfDouble& values = s->YValues();
    if (values.isEmpty() || index < 0 || index >= values.size()) continue;
    const QString format = s->AxisXFormat().isEmpty() ? QStringLiteral("%.2f") : s->AxisXFormat();
    // With the default pattern, the piece pattern is ",%.2f ", so values 1.5 and 2.25 give ",1.50
    // ,2.25 ", and the removal below leaves "1.50 ,2.25 ".
    text += FormatLabel(QStringLiteral(",") + format + QStringLiteral(" "), values[index]);
  }
  if (!text.isEmpty()) text.remove(0, 1);

  // The stored X of the point under the cursor, also while zoomed in.
  QString text1;
  QString text2;
  // YValueIndexs maps a visible index to a position in BackXValues, so both the visible index and
  // the mapped position are range-checked before the read.
  const TArrOfInteger& indexes = main.YValueIndexs();
  const TArrOfDouble& xValues = main.BackXValues();
  if (index >= 0 && index < indexes.size() && indexes[index] >= 0 &&
      indexes[index] < xValues.size()) {
    const double x = xValues[indexes[index]];
    // A datetime X fills both parts. A numeric X fills only text1 and leaves text2 empty, so the
    // line keeps a doubled space there.
    if (formats.axisXIsDatetime) {
      const bool own = !formats.axisXDateFormat.isEmpty();
      text1 =
          platform::FormatDateTime(own ? formats.axisXDateFormat : QStringLiteral("yy/mm/dd"), x);
      text2 =
          platform::FormatDateTime(own ? formats.axisXTimeFormat : QStringLiteral("hh:mm:ss"), x);
    } else {
      text1 = FormatLabel(
          formats.axisXFormat.isEmpty() ? QStringLiteral("%.0f") : formats.axisXFormat, x);
    }
  }
  // The index is shown one-based against the main series' full X count: index 4 of 100 points
  // gives "Cursor(5/100 ...".
  return QStringLiteral("Cursor(%1/%2 %3 %4)  %5")
      .arg(index + 1)
      .arg(main.XValues().size())
      .arg(text1, text2, text);
}

}  // namespace charts
