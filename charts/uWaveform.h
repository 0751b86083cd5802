#pragma once
// The line chart: one or more series against a shared X axis of point
// positions and a shared Y axis of values, with axis labels, a base line at
// value 0, a cursor line with a one-line readout, drag zoom and picture
// saving. The chart knows nothing of meters or files; its owners hand it
// value arrays and set its properties.

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "charts/waveform_label_layout.h"
#include "charts/waveform_line.h"
#include "charts/waveform_scale.h"
#include "charts/waveform_types.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/custom_control.h"

class TWaveform;

// The readout callback: the owner may supply the whole readout text.
// ValueStr enters empty and Handled False; Handled True shows ValueStr as
// the handler left it. IndicatorIndex counts the visible values.
using TDrawIndicatorValue =
    std::function<void(QObject* Sender, int IndicatorIndex, QString& ValueStr, bool& Handled)>;

// One curve of a chart. It has no size, takes no input and never draws
// itself: the chart it was added to scales and draws it.
class TWaveformSeries : public QObject {
  Q_OBJECT

 public:
  explicit TWaveformSeries(QObject* AOwner);
  ~TWaveformSeries() override;

  // Replace the data whole and make all of it visible; the chart repaints.
  // AddYValues numbers the points 0, 1, 2 ... as their X values.
  void AddXYValues(const TArrOfDouble& XValues, const TArrOfDouble& YValues);
  void AddYValues(const TArrOfDouble& Values);
  // Empties the data; no repaint.
  void Clear();

  // Draws the series' line (solid, one pixel, in Color) with the canvas'
  // current mapping; a value that is not finite breaks the line.
  void DrawLine(platform::Canvas& DC) const;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }

  // The pattern of this series' value in the cursor readout ("%.2f" when
  // empty).
  const QString& AxisXFormat() const { return FAxisXFormat; }
  void SetAxisXFormat(const QString& Value);

  // What the chart holds and computed at its last paint.
  const TArrOfDouble& YValues() const { return FYValues; }
  const TArrOfDouble& BackYValues() const { return FBackYValues; }
  const TArrOfDouble& XValues() const { return FXValues; }
  const TArrOfDouble& BackXValues() const { return FBackXValues; }
  const TArrOfInteger& YValueIndexs() const { return FYValueIndexs; }
  const TPointArray& Points() const { return FPoints; }

 private:
  friend class TWaveform;

  void GetStep();
  void GetPoints();
  int GetPointsIndexFromX(int X) const;
  // Visible values StartIdx .. EndIdx (as far as this series has them) and
  // all of them again.
  void ZoomTo(int StartIdx, int EndIdx);
  void Unzoom();

  TWaveform* FSeriesParent = nullptr;
  double FXStep = 0;
  double FYStep = 0;
  TArrOfDouble FBackYValues;
  TArrOfDouble FYValues;
  TArrOfDouble FBackXValues;
  TArrOfDouble FXValues;
  TPointArray FPoints;
  TArrOfInteger FYValueIndexs;
  double FAxisYMin = 0;
  double FAxisYMax = 0;
  QString FAxisXFormat;
  TColor FColor = clWindow;
  // The range and pixel columns of the visible values, kept until they
  // change.
  charts::LineColumns FColumns;
};

class TWaveform : public platform::CustomControl {
  Q_OBJECT

 public:
  explicit TWaveform(QWidget* AOwner = nullptr);
  ~TWaveform() override;

  // Lists the series for drawing and makes this chart its parent; no
  // repaint, and a series added twice is drawn twice. Null is ignored.
  void AddSeries(TWaveformSeries* ASeries);
  // Empties every listed series and forgets the cursor; no repaint.
  void Clear();
  void AxisYSetMinMax(double AMin, double AMax);
  // The X range is always automatic: this amounts to a repaint.
  void AxisXSetMinMax(double AMin, double AMax);

  // The listed series at Index; std::out_of_range outside the list. The
  // setter only replaces the list entry, and ignores null and a series
  // that was never added to this chart.
  TWaveformSeries* Series(int Index) const;
  void SetSeries(int Index, TWaveformSeries* ASeries);

  // The series that gives the X range, the X labels and the cursor's
  // points; it must be listed. Nil and the current one change nothing.
  TWaveformSeries* MainSeries() const { return FMainSeries; }
  void SetMainSeries(TWaveformSeries* Value);

  bool AxisYAuto() const { return FAxisYAuto; }
  void SetAxisYAuto(bool Value);
  double AxisYMin() const { return FAxisYMin; }
  void SetAxisYMin(double Value);
  double AxisYMax() const { return FAxisYMax; }
  void SetAxisYMax(double Value);
  bool AxisXLabels() const { return FAxisXLabels; }
  void SetAxisXLabels(bool Value);
  double AxisXLabelIntervalMin() const { return FAxisXLabelIntervalMin; }
  void SetAxisXLabelIntervalMin(double Value);
  bool AxisXIsDatetime() const { return FAxisXIsDatetime; }
  void SetAxisXIsDatetime(bool Value);
  const QString& AxisXFormat() const { return FAxisXFormat; }
  void SetAxisXFormat(const QString& Value);
  const QString& AxisXDateFormat() const { return FAxisXDateFormat; }
  void SetAxisXDateFormat(const QString& Value);
  const QString& AxisXTimeFormat() const { return FAxisXTimeFormat; }
  void SetAxisXTimeFormat(const QString& Value);
  bool AxisYLabels() const { return FAxisYLabels; }
  void SetAxisYLabels(bool Value);
  double AxisYLabelIntervalMin() const { return FAxisYLabelIntervalMin; }
  void SetAxisYLabelIntervalMin(double Value);
  const QString& AxisYFormat() const { return FAxisYFormat; }
  void SetAxisYFormat(const QString& Value) { FAxisYFormat = Value; }
  TColor IndicatorColor() const { return FIndicatorColor; }
  void SetIndicatorColor(TColor Value);
  bool AllowZoom() const { return FAllowZoom; }
  void SetAllowZoom(bool Value) { FAllowZoom = Value; }
  bool IndicatorShow() const { return FIndicatorShow; }
  void SetIndicatorShow(bool Value) { FIndicatorShow = Value; }
  bool ShowBaseLine() const { return FShowBaseLine; }
  void SetShowBaseLine(bool Value);

  // Raised with the chart at the end of every paint that drew the chart;
  // the handler may draw over the picture through Canvas().
  const TNotifyEvent& OnPaint() const { return FOnPaint; }
  void SetOnPaint(TNotifyEvent Value) { FOnPaint = std::move(Value); }
  const TDrawIndicatorValue& OnIndicatorValueShow() const { return FOnIndicatorValueShow; }
  void SetOnIndicatorValueShow(TDrawIndicatorValue Value) {
    FOnIndicatorValueShow = std::move(Value);
  }

  // The cursor index into the main series' visible values, -1 for none.
  int IndicatorIndex() const { return FIndicatorIndex; }

  // The client column of the plot's left edge as the last paint laid it
  // out: Margins().Left, or further right where the widest Y label needs
  // the room. The points, the cursor, the zoom and the owner's overlays go
  // by it.
  int PlotLeft() const { return FPlotLeft.value_or(Margins().Left); }
  // The axis labels the last paint drew, each with the device cell of its
  // text; a label not shown had only its tick drawn.
  const charts::XLabelsLayout& XLabelLayout() const { return FXLabels; }
  const charts::YLabelsLayout& YLabelLayout() const { return FYLabels; }

  // Draws the cursor line at client column X onto the screen surface,
  // first putting back the column saved under the previous line; with Erase
  // only the column is put back (and the one at X saved). Y is not used.
  virtual void DrawIndicator(int X, int Y, bool Erase);

 protected:
  void Paint() override;
  void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y) override;
  void Click() override;
  void KeyDown(int Key, Qt::KeyboardModifiers Shift) override;
  void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;
  void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;

 private:
  friend class TWaveformSeries;

  void CreatePopupMenu();
  void miClick();
  void GetStep();
  void GetPoints();
  // The Y labels of this paint and, from them, the plot's left edge; the X
  // labels of the previous paint are forgotten (they are laid out as they
  // are drawn, once the X step is known).
  void LayOutLabels();
  // Border, axes, lines and base line onto the erased surface.
  void DrawPicture(platform::Canvas& DC);
  void DrawAxisXLabels(platform::Canvas& DC);
  void DrawAxisYLabels(platform::Canvas& DC);
  void DrawBaseLine(platform::Canvas& DC);
  // Builds the readout text and draws it into the band above the plot, or
  // with Erase only blanks the band. Throws on a pattern it cannot write.
  void DrawIndicatorValue(bool Erase);
  // The readout outside a paint: an error goes to the error display.
  void ShowIndicatorValue(bool Erase);
  // The cursor's client column, or -1 when the cursor has no point (none,
  // or an index left over from older data).
  int IndicatorColumn() const;
  bool MainSeriesEmpty() const;
  int PlotWidth() const;
  int PlotHeight() const;

  TNotifyEvent FOnPaint;
  double FXStep = 0;
  double FYStep = 0;
  bool FAxisYAuto = true;
  double FAxisYMin = 0;
  double FAxisYMax = 0;
  int FPreIndicatorX = -1;
  QImage FIndicatorXBitmap;
  QImage FZoomSelectRect;
  QPoint FZoomSelectStartPt;
  TColor FIndicatorColor = clRed;
  int FIndicatorIndex = -1;
  bool FZooming = false;
  QPoint FZoomStartPt;
  QPoint FZoomEndPt;
  bool FAllowZoom = false;
  bool FIndicatorShow = false;
  bool FAxisXAuto = true;
  double FAxisXMin = 0;
  double FAxisXMax = 0;
  bool FAxisXLabels = false;
  double FAxisXLabelsInterval = 30;
  int FAxisXLabelsNum = 5;
  double FAxisXLabelIntervalMin = 30;
  QList<TWaveformSeries*> FSeries;
  TWaveformSeries* FMainSeries = nullptr;
  bool FAxisYLabels = false;
  double FAxisYLabelIntervalMin = 15;
  double FAxisYLabelsInterval = 0;
  int FAxisYLabelsNumUp = 0;
  int FAxisYLabelsNumDown = 0;
  bool FAxisXIsDatetime = false;
  QString FAxisXDateFormat;
  QString FAxisXTimeFormat;
  QString FAxisXFormat;
  QString FAxisYFormat;
  bool FShowBaseLine = true;
  TDrawIndicatorValue FOnIndicatorValueShow;
  std::optional<int> FPlotLeft;
  charts::XLabelsLayout FXLabels;
  charts::YLabelsLayout FYLabels;
};
