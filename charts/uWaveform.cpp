// The line chart's construction, properties and series data. Painting is in
// waveform_paint.cpp, the cursor, zoom and keys in waveform_input.cpp.

#include "charts/uWaveform.h"

#include <QAction>
#include <stdexcept>

#include "charts/chart_picture.h"
#include "charts/waveform_cursor.h"
#include "charts/waveform_scale.h"

// ---------------------------------------------------------------------------
// TWaveformSeries

TWaveformSeries::TWaveformSeries(QObject* AOwner) : QObject(AOwner) {}

TWaveformSeries::~TWaveformSeries() = default;

// Clear resets the points, steps and cached columns first. The Back copies keep the full data for
// Unzoom, and FYValueIndexs maps each visible value to its position in the full data, starting as
// 0, 1, 2 … The repaint happens only once the series belongs to a chart.
void TWaveformSeries::AddXYValues(const TArrOfDouble& XValues, const TArrOfDouble& YValues) {
  Clear();
  FYValues = YValues;
  FBackYValues = YValues;
  FColumns.Forget();
  FXValues = XValues;
  FBackXValues = XValues;
  FYValueIndexs.resize(YValues.size());
  for (qsizetype i = 0; i < FYValueIndexs.size(); ++i) FYValueIndexs[i] = static_cast<int>(i);
  if (FSeriesParent != nullptr) FSeriesParent->Invalidate();
}

// The X values are the positions themselves: three values become X values 0, 1 and 2.
void TWaveformSeries::AddYValues(const TArrOfDouble& Values) {
  TArrOfDouble positions(Values.size());
  for (qsizetype i = 0; i < positions.size(); ++i) positions[i] = static_cast<double>(i);
  AddXYValues(positions, Values);
}

void TWaveformSeries::Clear() {
  // Given back, not emptied in place: clear() keeps a buffer of the old
  // length (a fresh one where the buffer is shared).
  FYValues = TArrOfDouble();
  FBackYValues = TArrOfDouble();
  FXValues = TArrOfDouble();
  FBackXValues = TArrOfDouble();
  FPoints = TPointArray();
  FYValueIndexs = TArrOfInteger();
  // Forgetting the columns makes the next GetStep recompute the range instead of reusing a range
  // found for the old data.
  FColumns.Forget();
  FXStep = 0;
  FYStep = 0;
}

void TWaveformSeries::SetAxisXFormat(const QString& Value) {
  if (FAxisXFormat == Value) return;
  FAxisXFormat = Value;
  if (FSeriesParent != nullptr) FSeriesParent->Invalidate();
}

// This runs only with an automatic Y axis. It reads the chart's X step, so the chart must have set
// that step first. The min and max found become this series' own Y range.
void TWaveformSeries::GetStep() {
  if (FSeriesParent == nullptr || !FSeriesParent->AxisYAuto()) return;
  // Found with the columns the line is drawn from, in one pass; unchanged
  // visible values keep what was found last time.
  FColumns.Find(FYValues, FSeriesParent->FXStep);
  FAxisYMin = FColumns.Min();
  FAxisYMax = FColumns.Max();
}

void TWaveformSeries::GetPoints() {
  // The parent is read without a check, so this needs a series that was added to a chart. Pixel
  // positions come from the chart's X step and this series' own Y step.
  FPoints = charts::ScaledPoints(FYValues, FSeriesParent->FXStep, FYStep);
}

// The plot's right edge is the client width minus the right margin. The result can be -1 when X
// lies right of the last point.
int TWaveformSeries::GetPointsIndexFromX(int X) const {
  const TWaveform* chart = FSeriesParent;
  return charts::NearestPointIndex(FPoints, X, chart->PlotLeft(),
                                   chart->ClientWidth() - chart->Margins().Right);
}

// The indexes are relative to the values visible now, so a second zoom narrows the first. With 100
// visible values, ZoomTo(10, 19) keeps indexes 10..19, and a following ZoomTo(2, 4) keeps 12..14.
// The X values are not cut.
void TWaveformSeries::ZoomTo(int StartIdx, int EndIdx) {
  // A series shorter than the main series keeps what it has of the span.
  FYValues = FYValues.mid(StartIdx, EndIdx - StartIdx + 1);
  FYValueIndexs = FYValueIndexs.mid(StartIdx, EndIdx - StartIdx + 1);
  FColumns.Forget();
}

void TWaveformSeries::Unzoom() {
  FYValues = FBackYValues;
  FColumns.Forget();
  // Unzoom rebuilds the visible-to-full mapping as the identity, the same way AddXYValues does.
  FYValueIndexs.resize(FYValues.size());
  for (qsizetype i = 0; i < FYValueIndexs.size(); ++i) FYValueIndexs[i] = static_cast<int>(i);
}

// ---------------------------------------------------------------------------
// TWaveform

TWaveform::TWaveform(QWidget* AOwner) : platform::CustomControl(AOwner) {
  FMainSeries = new TWaveformSeries(this);
  FMainSeries->SetColor(clLime);
  // The main series is listed first, so Series(0) returns it until SetSeries replaces that entry.
  AddSeries(FMainSeries);
  resize(105, 105);
  FAxisXDateFormat = QStringLiteral("yyyy/mm/dd");
  FAxisXTimeFormat = QStringLiteral("hh:mm:ss");
  FAxisXFormat = QStringLiteral("%.0f");
  FAxisYFormat = QStringLiteral("%.2f");
  CreatePopupMenu();
  Clear();
}

TWaveform::~TWaveform() = default;

void TWaveform::CreatePopupMenu() {
  QAction* item = CreateSavePopupMenu();
  // The menu's save action writes the chart's picture through charts::SaveChartPicture.
  connect(item, &QAction::triggered, this, [this] { miClick(); });
}

void TWaveform::miClick() { charts::SaveChartPicture(*this); }

void TWaveform::AddSeries(TWaveformSeries* ASeries) {
  if (ASeries == nullptr) return;
  // The parent is set before listing, and there is no duplicate check.
  ASeries->FSeriesParent = this;
  FSeries.append(ASeries);
}

void TWaveform::Clear() {
  for (TWaveformSeries* series : FSeries) series->Clear();
  // A value of -1 tells DrawIndicator there is no saved pixel column to put back.
  FPreIndicatorX = -1;
  FIndicatorIndex = -1;
}

void TWaveform::AxisYSetMinMax(double AMin, double AMax) {
  FAxisYMin = AMin;
  FAxisYMax = AMax;
  Invalidate();
}

void TWaveform::AxisXSetMinMax(double AMin, double AMax) {
  FAxisXMin = AMin;
  FAxisXMax = AMax;
  Invalidate();
}

TWaveformSeries* TWaveform::Series(int Index) const {
  // Valid indexes run from 0 to the number of listed series minus 1.
  if (Index < 0 || Index >= FSeries.size())
    throw std::out_of_range(
        QStringLiteral("List index out of bounds (%1)").arg(Index).toStdString());
  return FSeries[Index];
}

void TWaveform::SetSeries(int Index, TWaveformSeries* ASeries) {
  if (Index < 0 || Index >= FSeries.size())
    throw std::out_of_range(
        QStringLiteral("List index out of bounds (%1)").arg(Index).toStdString());
  // Only a series added to this chart can be scaled by it: it reaches the
  // chart through its parent.
  if (ASeries == nullptr || ASeries->FSeriesParent != this) return;
  FSeries[Index] = ASeries;
}

void TWaveform::SetMainSeries(TWaveformSeries* Value) {
  if (Value == nullptr || Value == FMainSeries) return;
  // There is no repaint; the new main series takes effect at the next paint.
  FMainSeries = Value;
}

namespace {

// Compare, store, repaint.
template <typename T>
void Change(TWaveform* chart, T& field, const T& value) {
  // Storing an equal value returns early, so setting a property to its current value never
  // repaints.
  if (field == value) return;
  field = value;
  chart->Invalidate();
}

}  // namespace

void TWaveform::SetAxisYAuto(bool Value) { Change(this, FAxisYAuto, Value); }
// Unlike AxisYSetMinMax, the single-bound setters store the value without a repaint.
void TWaveform::SetAxisYMin(double Value) { FAxisYMin = Value; }
void TWaveform::SetAxisYMax(double Value) { FAxisYMax = Value; }
void TWaveform::SetAxisXLabels(bool Value) { Change(this, FAxisXLabels, Value); }
void TWaveform::SetAxisXLabelIntervalMin(double Value) {
  Change(this, FAxisXLabelIntervalMin, Value);
}
void TWaveform::SetAxisXIsDatetime(bool Value) { Change(this, FAxisXIsDatetime, Value); }
void TWaveform::SetAxisXFormat(const QString& Value) { Change(this, FAxisXFormat, Value); }
void TWaveform::SetAxisXDateFormat(const QString& Value) { Change(this, FAxisXDateFormat, Value); }
void TWaveform::SetAxisXTimeFormat(const QString& Value) { Change(this, FAxisXTimeFormat, Value); }
void TWaveform::SetAxisYLabels(bool Value) { Change(this, FAxisYLabels, Value); }
void TWaveform::SetAxisYLabelIntervalMin(double Value) {
  Change(this, FAxisYLabelIntervalMin, Value);
}
// There is no repaint; the colour applies from the next cursor line drawn.
void TWaveform::SetIndicatorColor(TColor Value) { FIndicatorColor = Value; }
void TWaveform::SetShowBaseLine(bool Value) { Change(this, FShowBaseLine, Value); }

// While this is true, the mouse handlers return at once.
bool TWaveform::MainSeriesEmpty() const { return FMainSeries->FYValues.isEmpty(); }

// For example, a client width of 400, a PlotLeft of 50 and a right margin of 10 give 340.
int TWaveform::PlotWidth() const { return ClientWidth() - PlotLeft() - Margins().Right; }

int TWaveform::PlotHeight() const { return ClientHeight() - Margins().Top - Margins().Bottom; }
