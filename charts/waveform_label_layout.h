#pragma once
// Where the line chart's axis labels go, worked out before any is drawn, so
// that no label is cut by the client area or runs into another:
//  - the plot's left inset grows from Margins.Left until the widest Y label
//    fits left of the axis (up to half the client width; a Y label that
//    would still be cut is left out), and Y labels stand at least a line of
//    text apart;
//  - the X label step grows until the widest X label of that step plus a
//    gap fits between neighbours;
//  - an X label that would stick out of the client area at either end, or
//    run into a Y label (a tall font at the plot's lower left corner), is
//    left out; its tick stays.
// Labels that fit keep the places the chart has always given them. Plain
// functions of a chart's state and font, so the rules can be checked
// without painting.

#include <QPoint>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "charts/waveform_types.h"
#include "platform/canvas.h"
#include "platform/custom_control.h"

namespace charts {

// A Y label's right end stands this far left of the plot.
inline constexpr int kYLabelRight = 12;
// An X label's first line stands this far below the X axis line, the
// second line (the time on a date-time axis) this far.
inline constexpr int kXLabelLine1 = 7;
inline constexpr int kXLabelLine2 = 19;
// Label cells stay inside the chart's one-pixel border.
inline constexpr int kLabelEdge = 1;
// Pixels at least between the cells of two neighbouring X labels, a space
// of the chart's usual font. Labels that far apart keep their step.
inline constexpr int kXLabelGap = 3;

struct AxisLabel {
  // X: client column of the tick; Y: plot y of the tick.
  int tick = 0;
  // The device point the text is placed against, its top at it: an X label
  // centred on it, a Y label ending at it.
  QPoint at;
  QString text;   // empty: no value for this tick
  QString text2;  // the time under the date on a date-time axis
  // The device pixels the text covers (both lines).
  platform::Rect cell;
  // Whether the text is drawn; the tick is drawn either way.
  bool shown = false;
};
using AxisLabels = std::vector<AxisLabel>;

// The Y axis of one paint.
struct YAxisState {
  platform::Font font;
  platform::ControlMargins margins;
  int clientWidth = 0;
  double min = 0, max = 0;  // the range drawn
  double yStep = 0;         // pixels per value unit
  double intervalMin = 0;   // AxisYLabelIntervalMin
  QString format;           // AxisYFormat
};

struct YLabelsLayout {
  int plotLeft = 0;           // client column of the plot's left edge
  std::optional<double> mul;  // value step between labels; none: only "0"
  double interval = 0;        // pixels between labels
  int up = 0, down = 0;
  AxisLabels labels;  // 1 .. up above the value-0 line, then 1 .. down below
  AxisLabel zero;     // the "0" at the value-0 line
};

// Throws FormatError for a format that does not take one floating value.
YLabelsLayout LayoutYLabels(const YAxisState& s);

// The X axis of one paint.
struct XAxisState {
  platform::Font font;
  int clientWidth = 0;
  int plotLeft = 0;
  int plotWidth = 0;
  int axisY = 0;           // device row of the X axis line
  double xStep = 0;        // pixels per point
  double intervalMin = 0;  // AxisXLabelIntervalMin
  TArrOfDouble xValues;    // the main series' stored X values
  std::int64_t first = 0;  // stored index of the first visible point
  bool dateTime = false;
  QString datePattern, timePattern;   // date-time axis
  QString numberPattern;              // otherwise
  std::vector<platform::Rect> taken;  // cells of the Y labels drawn
};

struct XLabelsLayout {
  std::optional<int> mul;  // points between labels; none: no labels
  double interval = 0;     // pixels between labels
  int count = 0;
  AxisLabels labels;
};

// Throws FormatError for a number pattern that does not take one floating
// value.
XLabelsLayout LayoutXLabels(const XAxisState& s);

}  // namespace charts
