#include "charts/waveform_label_layout.h"

#include <algorithm>
#include <cmath>

#include "charts/label_pattern.h"
#include "charts/waveform_labels.h"
#include "charts/waveform_scale.h"
#include "platform/text_format.h"

namespace charts {
namespace {

// A step search has converged within a round or two for any real labels;
// the bound only keeps an odd pattern from searching long, and a label it
// leaves too close to its neighbour is left out.
constexpr int kXStepRounds = 8;
// Blank pixels a widened plot leaves between the border and its widest Y
// label, besides the one of kLabelEdge.
constexpr int kYLabelRoom = 3;

bool InsideClient(const platform::Rect& cell, int clientWidth) {
  return cell.Left >= kLabelEdge && cell.Right <= clientWidth - kLabelEdge;
}

bool Overlap(const platform::Rect& a, const platform::Rect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

platform::Rect Union(const platform::Rect& a, const platform::Rect& b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

// The X labels of step `mul`, each with its cell; gives the widest text.
int XLabelTexts(const XAxisState& s, const platform::TextMeasure& measure, int mul, double interval,
                int count, AxisLabels& labels) {
  labels.assign(static_cast<size_t>(count), AxisLabel{});
  int widest = 0;
  for (int I = 0; I < count; ++I) {
    AxisLabel& label = labels[static_cast<size_t>(I)];
    label.tick = PixelRound(I * interval + s.plotLeft);
    label.at = QPoint(label.tick, s.axisY + kXLabelLine1);
    // An X array shorter than the Y values has no label for this point.
    const std::int64_t index = s.first + static_cast<std::int64_t>(I) * mul;
    if (index < 0 || index >= s.xValues.size()) continue;
    const double v = s.xValues[static_cast<qsizetype>(index)];
    label.text =
        s.dateTime ? platform::FormatDateTime(s.datePattern, v) : FormatLabel(s.numberPattern, v);
    const QSize extent = measure.Extent(label.text);
    widest = std::max(widest, extent.width());
    label.cell = platform::TextCell(label.at, extent, platform::TA_CENTER | platform::TA_TOP);
    if (!s.dateTime) continue;
    label.text2 = platform::FormatDateTime(s.timePattern, v);
    const QSize extent2 = measure.Extent(label.text2);
    widest = std::max(widest, extent2.width());
    label.cell = Union(label.cell, platform::TextCell({label.tick, s.axisY + kXLabelLine2}, extent2,
                                                      platform::TA_CENTER | platform::TA_TOP));
  }
  return widest;
}

}  // namespace

YLabelsLayout LayoutYLabels(const YAxisState& s) {
  const platform::TextMeasure measure(s.font);
  const int lineHeight = measure.Extent(QStringLiteral("0")).height();
  YLabelsLayout out;
  // Labels closer than a line would run into each other.
  const double minimum =
      std::isnan(s.intervalMin) ? s.intervalMin : std::max(s.intervalMin, double(lineHeight));
  out.mul = GetYLabelsIntervalMul(s.yStep, minimum);
  if (out.mul) {
    const double d = s.yStep * *out.mul;
    out.interval = d;
    const auto [up, down] = YLabelCounts(s.min, s.max, s.yStep, d);
    out.up = up;
    out.down = down;
    out.labels.reserve(static_cast<size_t>(up) + static_cast<size_t>(down));
    auto add = [&](int tick, double value) {
      AxisLabel& label = out.labels.emplace_back();
      label.tick = tick;
      label.text = FormatLabel(s.format, value);
    };
    for (int I = 1; I <= up; ++I) add(PixelRound(I * d), I * d / s.yStep);
    for (int I = 1; I <= down; ++I) add(-PixelRound(I * d), -I * d / s.yStep);
  }
  out.zero.text = QStringLiteral("0");

  // Each text measured once: its cell's size, placed below.
  std::vector<QSize> extents;
  extents.reserve(out.labels.size());
  int widest = 0;
  for (const AxisLabel& label : out.labels) {
    extents.push_back(measure.Extent(label.text));
    widest = std::max(widest, extents.back().width());
  }
  const QSize zeroExtent = measure.Extent(out.zero.text);
  widest = std::max(widest, zeroExtent.width());
  // Where the set inset is too narrow, the plot moves right far enough to
  // leave the widest label a few pixels from the border, but keeps at
  // least half the client area.
  const int needed = widest + kYLabelRight + kLabelEdge;
  out.plotLeft = s.margins.Left;
  if (needed > s.margins.Left)
    out.plotLeft = std::max(s.margins.Left, std::min(needed + kYLabelRoom, s.clientWidth / 2));

  const int originY = s.margins.Top + PixelRound(s.max * s.yStep);
  auto place = [&](AxisLabel& label, QSize extent) {
    label.at = QPoint(out.plotLeft - kYLabelRight, originY - (label.tick + iTextYAdjust));
    label.cell = platform::TextCell(label.at, extent, platform::TA_RIGHT | platform::TA_TOP);
    label.shown = label.cell.Left >= kLabelEdge;
  };
  for (size_t i = 0; i < out.labels.size(); ++i) place(out.labels[i], extents[i]);
  place(out.zero, zeroExtent);
  return out;
}

XLabelsLayout LayoutXLabels(const XAxisState& s) {
  const platform::TextMeasure measure(s.font);
  XLabelsLayout out;
  // The labels of a step decide whether they fit it: a wider step shows
  // other points, whose labels may be wider still, so the search runs
  // again from the widest label found until the labels fit their step.
  double minimum = s.intervalMin;
  for (int round = 0;; ++round) {
    out.mul = GetXLabelsIntervalMul(s.xStep, minimum);
    if (!out.mul) return {};
    out.interval = *out.mul * s.xStep;
    out.count = XLabelCount(s.plotWidth, out.interval);
    const int widest = XLabelTexts(s, measure, *out.mul, out.interval, out.count, out.labels);
    const double needed = widest + kXLabelGap;
    if (out.count <= 1 || out.interval >= needed || round + 1 == kXStepRounds) break;
    minimum = needed;
  }

  const platform::Rect* previous = nullptr;
  for (AxisLabel& label : out.labels) {
    label.shown = !label.text.isEmpty() && InsideClient(label.cell, s.clientWidth) &&
                  (previous == nullptr || !Overlap(*previous, label.cell)) &&
                  std::none_of(s.taken.begin(), s.taken.end(), [&](const platform::Rect& cell) {
                    return Overlap(cell, label.cell);
                  });
    if (label.shown) previous = &label.cell;
  }
  return out;
}

}  // namespace charts
