// The line chart's picture: scaling, background and border, axes with their
// labels, the series' lines and the base line; then the cursor and the
// owner's overlays.

#include <cstdint>

#include "charts/label_pattern.h"
#include "charts/uWaveform.h"
#include "charts/waveform_labels.h"
#include "charts/waveform_line.h"
#include "charts/waveform_scale.h"
#include "platform/text_format.h"

// ---------------------------------------------------------------------------
// Scaling

void TWaveform::GetStep() {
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
  FXStep = 0;
  FYStep = PlotHeight() / (FAxisYMax - FAxisYMin);
  if (FAxisXAuto) {
    FAxisXMin = 0;
    FAxisXMax = static_cast<double>(FMainSeries->FYValues.size());
  }
  if (FAxisXMax - FAxisXMin != 0) FXStep = PlotWidth() / (FAxisXMax - FAxisXMin);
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
  charts::ThinLine(FPoints, lines);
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
  DC.SetMapping({Margins().Left, Margins().Top + charts::PixelRound(FAxisYMax * FYStep)}, true);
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

void TWaveform::DrawAxisXLabels(platform::Canvas& DC) {
  const int CW = ClientWidth();
  const int CH = ClientHeight();
  const platform::ControlMargins& m = Margins();
  const std::optional<int> mul = GetXLabelsIntervalMul(FXStep, FAxisXLabelIntervalMin);
  UseAxisStyle(DC, Font(), platform::TA_CENTER | platform::TA_TOP);

  const int y0 = CH - m.Bottom + 2;
  DC.MoveTo(m.Left - 2, y0);
  DC.LineTo(CW - m.Right, y0);

  // No usable step (a plot without width, an unusable minimum): no labels.
  if (mul) {
    FAxisXLabelsInterval = *mul * FXStep;
    FAxisXLabelsNum = charts::XLabelCount(PlotWidth(), FAxisXLabelsInterval);
    const TArrOfDouble& xValues = FMainSeries->FBackXValues;
    const std::int64_t first = FMainSeries->FYValueIndexs.value(0);
    const bool dateTime = FAxisXIsDatetime;
    const QString datePattern =
        FAxisXDateFormat.isEmpty() ? QStringLiteral("yyyy/dd/mm") : FAxisXDateFormat;
    const QString timePattern =
        FAxisXDateFormat.isEmpty() ? QStringLiteral("hh:mm:ss") : FAxisXTimeFormat;
    const QString numberPattern = FAxisXFormat.isEmpty() ? QStringLiteral("%.0f") : FAxisXFormat;
    for (int I = 0; I < FAxisXLabelsNum; ++I) {
      const int x = charts::PixelRound(I * FAxisXLabelsInterval + m.Left);
      DC.MoveTo(x, y0);
      DC.LineTo(x, y0 + 5);
      // An X array shorter than the Y values has no label for this point.
      const std::int64_t index = first + static_cast<std::int64_t>(I) * *mul;
      if (index < 0 || index >= xValues.size()) continue;
      const double v = xValues[static_cast<qsizetype>(index)];
      if (dateTime) {
        DC.TextOut(x, y0 + 7, platform::FormatDateTime(datePattern, v));
        DC.TextOut(x, y0 + 19, platform::FormatDateTime(timePattern, v));
      } else {
        DC.TextOut(x, y0 + 7, charts::FormatLabel(numberPattern, v));
      }
    }
  }
}

void TWaveform::DrawAxisYLabels(platform::Canvas& DC) {
  const std::optional<double> mul = GetYLabelsIntervalMul(FYStep, FAxisYLabelIntervalMin);
  UseAxisStyle(DC, Font(), platform::TA_RIGHT | platform::TA_TOP);

  DC.MoveTo(-2, charts::PixelRound(FYStep * FAxisYMax));
  DC.LineTo(-2, charts::PixelRound(FYStep * FAxisYMin) - 3);

  // No usable step (a plot without height, a range without a finite
  // step): only the value-0 label below.
  if (mul) {
    const double d = FYStep * *mul;
    FAxisYLabelsInterval = d;
    const auto [up, down] = charts::YLabelCounts(FAxisYMin, FAxisYMax, FYStep, d);
    FAxisYLabelsNumUp = up;
    FAxisYLabelsNumDown = down;
    for (int I = 1; I <= up; ++I) {
      const int y = charts::PixelRound(I * d);
      DC.MoveTo(-2, y);
      DC.LineTo(-7, y);
      DC.TextOut(-12, y + iTextYAdjust, charts::FormatLabel(FAxisYFormat, I * d / FYStep));
    }
    for (int I = 1; I <= down; ++I) {
      const int y = -charts::PixelRound(I * d);
      DC.MoveTo(-2, y);
      DC.LineTo(-7, y);
      DC.TextOut(-12, y + iTextYAdjust, charts::FormatLabel(FAxisYFormat, -I * d / FYStep));
    }
  }

  DC.pen = platform::Pen{clRed, platform::PenStyle::Solid};
  DC.MoveTo(-2, 0);
  DC.LineTo(-7, 0);
  DC.TextOut(-12, 6, QStringLiteral("0"));
}

void TWaveform::DrawBaseLine(platform::Canvas& DC) {
  const platform::Pen previous = DC.pen;
  DC.pen = platform::Pen{clBlue, platform::PenStyle::Dot};
  DC.MoveTo(-2, 0);
  DC.LineTo(PlotWidth(), 0);
  DC.pen = previous;
}
