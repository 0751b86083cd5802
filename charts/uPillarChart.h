#pragma once
// The bar chart: one bar per value on a fixed 0 to 100 % axis, a percent
// grid, bar-index labels, a mark over every bar above 100, and a frame and
// a text line for the bar under the mouse. Its popup menu saves the picture.

#include <QPoint>
#include <QString>
#include <functional>
#include <span>
#include <vector>

#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/custom_control.h"

// Hover text: the bar index (-1 when the chart lost the focus), its value
// (0.0 with -1) and the text to show, which enters empty.
using TActiveRectEvent =
    std::function<void(QObject* Sender, int ActiveIdx, double ActiveValue, QString& Str)>;
// Label text of the X axis, which the handler may replace.
using TChangeString = std::function<void(QObject* Sender, QString& Str)>;

class TPillarChart : public platform::CustomControl {
  Q_OBJECT

 public:
  explicit TPillarChart(QWidget* AOwner = nullptr);
  ~TPillarChart() override;

  void AddValues(std::span<const double> AValues);
  void Clear();
  // The first bar whose hit rectangle holds P (client pixels).
  bool GetActiveRect(QPoint P, int& Idx) const;

  TColor PillarColor() const { return FPillarColor; }
  void SetPillarColor(TColor Value);

  const TNotifyEvent& OnPaint() const { return FOnPaint; }
  void SetOnPaint(TNotifyEvent Value) { FOnPaint = std::move(Value); }
  const TActiveRectEvent& OnActiveRect() const { return FOnActiveRect; }
  void SetOnActiveRect(TActiveRectEvent Value) { FOnActiveRect = std::move(Value); }
  const TChangeString& OnChangeXLableString() const { return FOnChangeXLableString; }
  void SetOnChangeXLableString(TChangeString Value) { FOnChangeXLableString = std::move(Value); }

 protected:
  void Paint() override;
  void Resize() override;
  void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y) override;
  void Click() override;
  void FocusLost(Qt::FocusReason Reason) override;

 private:
  void WMKillFocus();
  void DrawYLable(platform::Canvas& DC, int W, int H);
  void DrawXLable(platform::Canvas& DC, int W);
  void DrawActiveFrame(platform::Canvas& DC);
  void DrawText(platform::Canvas& DC);
  void miClick(QObject* Sender);

  platform::Rect FRect;
  std::vector<double> FValues;
  std::vector<platform::Rect> FValueRects;
  double FYStep = 0;
  double FXStep = 0;
  bool FIsVirtual = false;
  std::vector<platform::Rect> FRects;
  int FActiveRect = -1;
  TActiveRectEvent FOnActiveRect;
  QPoint FMousePoint{0, 0};
  TNotifyEvent FOnPaint;
  TColor FPillarColor = clRed;
  TChangeString FOnChangeXLableString;
};
