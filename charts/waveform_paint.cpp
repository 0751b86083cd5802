// The line chart's picture: scaling, background and border, axes with their
// labels, the series' lines and the base line; then the cursor and the
// owner's overlays.

#include "charts/uWaveform.h"
#include "charts/waveform_label_layout.h"
#include "charts/waveform_labels.h"
#include "charts/waveform_line.h"
#include "charts/waveform_scale.h"

// ---------------------------------------------------------------------------
// Scaling

void TWaveform::GetStep() {
  // The X step follows the plot's width, which the widest Y label sets, and
  // the Y labels follow the range. The series find their ranges together
  // with the pixel columns of an X step in one pass, so that pass is made at
  // the step of the plot's left edge as the last paint laid it out; only
  // when the labels move the plot are the columns found again at the new
  // step (the range stays). A repaint of unchanged values reads none.
  if (FAxisXAuto) {
    FAxisXMin = 0;
    FAxisXMax = static_cast<double>(FMainSeries->FYValues.size());
  }
  const auto xStep = [this] {
    return FAxisXMax - FAxisXMin != 0 ? PlotWidth() / (FAxisXMax - FAxisXMin) : 0.0;
  };
  FXStep = xStep();
  for (TWaveformSeries* series : FSeries) series->GetStep();
  if (FAxisYAuto) {
    FAxisYMin = 0;
    FAxisYMax = 0;
    for (const TWaveformSeries* series : FSeries) {
      if (series->FAxisYMax > FAxisYMax) FAxisYMax = series->FAxisYMax;
      if (series->FAxisYMin < FAxisYMin) FAxisYMin = series->FAxisYMin;
    }
  }
  charts::WidenEqualBounds(FAxisYMin, FAxisYMax);
  FYStep = PlotHeight() / (FAxisYMax - FAxisYMin);
  LayOutLabels();
  if (const double step = xStep(); step != FXStep) {
    FXStep = step;
    for (TWaveformSeries* series : FSeries) series->GetStep();
  }
  for (TWaveformSeries* series : FSeries) {
    series->FXStep = FXStep;
    series->FYStep = FYStep;
  }
}

void TWaveform::GetPoints() {
  GetStep();
  for (TWaveformSeries* series : FSeries) series->GetPoints();
}

// ---------------------------------------------------------------------------
// The series' line

void TWaveformSeries::DrawLine(platform::Canvas& DC) const {
  if (FPoints.isEmpty()) return;
  const platform::Pen previous = DC.pen;
  DC.pen = platform::Pen{FColor, platform::PenStyle::Solid};
  charts::Polylines lines;
  charts::ThinLine(FPoints, FColumns, lines);
  const QPoint* run = lines.points.data();
  for (const int count : lines.counts) {
    DC.Polyline(std::span<const QPoint>(run, static_cast<size_t>(count)));
    run += count;
  }
  DC.pen = previous;
}

// ---------------------------------------------------------------------------
// Paint

void TWaveform::Paint() {
  // The surface arrives erased: a column saved from the previous picture
  // must never be put back onto this one, whether the cursor is drawn again
  // or not.
  FPreIndicatorX = -1;
  platform::Canvas& screen = Canvas();
  screen.font = Font();
  screen.brush = platform::Brush{Color(), platform::BrushStyle::Solid};

  GetPoints();
  // Without points of the main series the window keeps its erased background.
  if (FMainSeries->FPoints.isEmpty()) return;

  // The picture goes straight into the screen surface: the window shows the
  // surface only once the paint is over, so it never shows half a picture.
  // The surface arrives erased in the chart's colour; a paint that fails
  // puts that erased background back, as if it had drawn nothing.
  const platform::Pen pen = screen.pen;
  const unsigned textAlign = screen.textAlign;
  auto restore = [&] {
    screen.ResetMapping();
    screen.pen = pen;
    screen.font = Font();
    screen.brush = platform::Brush{Color(), platform::BrushStyle::Solid};
    screen.textAlign = textAlign;
  };
  try {
    DrawPicture(screen);
  } catch (...) {
    restore();
    screen.FillRect(platform::Rect{0, 0, ClientWidth(), ClientHeight()});
    throw;
  }
  restore();

  if (FIndicatorShow) {
    const int column = IndicatorColumn();
    if (column != -1) {
      DrawIndicator(column, 0, false);
      DrawIndicatorValue(false);
    }
  }
  if (FOnPaint) FOnPaint(this);
}

void TWaveform::DrawPicture(platform::Canvas& DC) {
  const int CW = ClientWidth();
  const int CH = ClientHeight();
  // The background is the erased surface; the border on its outermost pixels.
  DC.brush.Style = platform::BrushStyle::Clear;
  DC.pen = platform::Pen{clActiveBorder, platform::PenStyle::Solid};
  const QPoint border[] = {{0, 0}, {CW - 1, 0}, {CW - 1, CH - 1}, {0, CH - 1}};
  DC.Polygon(border);

  if (FAxisXLabels) DrawAxisXLabels(DC);
  DC.SetMapping({PlotLeft(), Margins().Top + charts::PixelRound(FAxisYMax * FYStep)}, true);
  if (FAxisYLabels) DrawAxisYLabels(DC);
  // A plot without width has no room for a line: all its points would
  // pile up in one column.
  if (PlotWidth() > 0) {
    for (const TWaveformSeries* series : FSeries)
      if (!series->FPoints.isEmpty()) series->DrawLine(DC);
  }
  if (FShowBaseLine) DrawBaseLine(DC);
  DC.ResetMapping();
}

// ---------------------------------------------------------------------------
// Axes

namespace {

// Yellow axis lines and ticks, white label text in the control's font over
// a transparent background (a hollow brush). Paint puts the canvas state
// back afterwards.
void UseAxisStyle(platform::Canvas& DC, const platform::Font& font, unsigned textAlign) {
  DC.pen = platform::Pen{clYellow, platform::PenStyle::Solid};
  DC.font = font;
  DC.font.Color = clWhite;
  DC.textAlign = textAlign;
  DC.brush.Style = platform::BrushStyle::Clear;
}

}  // namespace

void TWaveform::LayOutLabels() {
  FXLabels = {};
  FYLabels = {};
  FYLabels.plotLeft = Margins().Left;
  if (FAxisYLabels && !FMainSeries->FYValues.isEmpty()) {
    FYLabels = charts::LayoutYLabels({Font(), Margins(), ClientWidth(), FAxisYMin, FAxisYMax,
                                      FYStep, FAxisYLabelIntervalMin, FAxisYFormat});
  }
  FPlotLeft = FYLabels.plotLeft;
}

void TWaveform::DrawAxisXLabels(platform::Canvas& DC) {
  const int CW = ClientWidth();
  const int left = PlotLeft();
  UseAxisStyle(DC, Font(), platform::TA_CENTER | platform::TA_TOP);

  const int y0 = ClientHeight() - Margins().Bottom + 2;
  DC.MoveTo(left - 2, y0);
  DC.LineTo(CW - Margins().Right, y0);

  charts::XAxisState axis;
  axis.font = Font();
  axis.clientWidth = CW;
  axis.plotLeft = left;
  axis.plotWidth = PlotWidth();
  axis.axisY = y0;
  axis.xStep = FXStep;
  axis.intervalMin = FAxisXLabelIntervalMin;
  axis.xValues = FMainSeries->FBackXValues;
  axis.first = FMainSeries->FYValueIndexs.value(0);
  axis.dateTime = FAxisXIsDatetime;
  axis.datePattern = FAxisXDateFormat.isEmpty() ? QStringLiteral("yyyy/dd/mm") : FAxisXDateFormat;
  axis.timePattern = FAxisXDateFormat.isEmpty() ? QStringLiteral("hh:mm:ss") : FAxisXTimeFormat;
  axis.numberPattern = FAxisXFormat.isEmpty() ? QStringLiteral("%.0f") : FAxisXFormat;
  if (FAxisYLabels) {
    for (const charts::AxisLabel& label : FYLabels.labels)
      if (label.shown) axis.taken.push_back(label.cell);
    if (FYLabels.zero.shown) axis.taken.push_back(FYLabels.zero.cell);
  }
  FXLabels = charts::LayoutXLabels(axis);

  // No usable step (a plot without width, an unusable minimum): no labels.
  if (!FXLabels.mul) return;
  FAxisXLabelsInterval = FXLabels.interval;
  FAxisXLabelsNum = FXLabels.count;
  for (const charts::AxisLabel& label : FXLabels.labels) {
    DC.MoveTo(label.tick, y0);
    DC.LineTo(label.tick, y0 + 5);
    if (!label.shown) continue;
    DC.TextOut(label.tick, y0 + charts::kXLabelLine1, label.text);
    if (FAxisXIsDatetime) DC.TextOut(label.tick, y0 + charts::kXLabelLine2, label.text2);
  }
}

void TWaveform::DrawAxisYLabels(platform::Canvas& DC) {
  UseAxisStyle(DC, Font(), platform::TA_RIGHT | platform::TA_TOP);

  DC.MoveTo(-2, charts::PixelRound(FYStep * FAxisYMax));
  DC.LineTo(-2, charts::PixelRound(FYStep * FAxisYMin) - 3);

  // No usable step (a plot without height, a range without a finite
  // step): only the value-0 label below.
  if (FYLabels.mul) {
    FAxisYLabelsInterval = FYLabels.interval;
    FAxisYLabelsNumUp = FYLabels.up;
    FAxisYLabelsNumDown = FYLabels.down;
  }
  auto draw = [&](const charts::AxisLabel& label) {
    DC.MoveTo(-2, label.tick);
    DC.LineTo(-7, label.tick);
    if (label.shown) DC.TextOut(-charts::kYLabelRight, label.tick + iTextYAdjust, label.text);
  };
  for (const charts::AxisLabel& label : FYLabels.labels) draw(label);
  DC.pen = platform::Pen{clRed, platform::PenStyle::Solid};
  draw(FYLabels.zero);
}

void TWaveform::DrawBaseLine(platform::Canvas& DC) {
  const platform::Pen previous = DC.pen;
  DC.pen = platform::Pen{clBlue, platform::PenStyle::Dot};
  DC.MoveTo(-2, 0);
  DC.LineTo(PlotWidth(), 0);
  DC.pen = previous;
}
