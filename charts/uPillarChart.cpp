/*
 * Draws a bar chart of percentages onto an off-screen image and copies it to the screen. Resize
 * sets the plot rectangle from the margins. Paint maps the origin to the plot's bottom left with y
 * rising, then draws the Y scale, the X scale with its bars, the hover frame and the readout.
 * DrawXLable stores each bar twice, in FValueRects (plot coordinates, for the frame) and in FRects
 * (control coordinates, for hit tests). MouseMove uses FRects to choose FActiveRect and asks for a
 * repaint; focus loss clears it and reports index -1 through FOnActiveRect.
 */
#include "charts/uPillarChart.h"

#include <QAction>
#include <algorithm>
#include <cmath>

#include "charts/chart_picture.h"

namespace {

// Trunc: toward zero.
int Trunc(double v) { return static_cast<int>(v); }

// Candidate label steps and the least pixel distance between two labels.
constexpr int kYIntervals[] = {5, 10, 20, 25, 50, 100};
// Least pixel distance between two Y labels; with a plot 300 pixels high FYStep is 3, so 5 %
// spacing (15 px) is too close and 10 % (30 px) is chosen.
constexpr double kYInterValMin = 25;
constexpr int kXIntervals[] = {1, 2, 5, 10, 20, 25, 50, 100};
constexpr double kXInterValMin = 20;

// Returns the first multiplier whose spacing reaches the minimum; when none does it falls back to
// 100, the largest candidate in both lists.
template <size_t N>
int FirstInterval(const int (&intervals)[N], double step, double minimum) {
  for (int m : intervals)
    if (step * m >= minimum) return m;
  return 100;
}

}  // namespace

TPillarChart::TPillarChart(QWidget* AOwner) : platform::CustomControl(AOwner) {
  Margins() = {50, 30, 20, 20};
  Font().Color = clWhite;
  SetColor(clBlack);
  QAction* item = CreateSavePopupMenu();
  connect(item, &QAction::triggered, this, [this, item] { miClick(item); });
}

TPillarChart::~TPillarChart() = default;

void TPillarChart::AddValues(std::span<const double> AValues) {
  FValues.insert(FValues.end(), AValues.begin(), AValues.end());
  // FRects grows with FValues; the new entries stay default rectangles until the next paint lays
  // the bars out.
  FRects.resize(FValues.size());
  Invalidate();
}

void TPillarChart::Clear() {
  FValues.clear();
  FValueRects.clear();
  FRects.clear();
  Invalidate();
}

// A linear scan in which the first rectangle containing P wins.
bool TPillarChart::GetActiveRect(QPoint P, int& Idx) const {
  for (size_t i = 0; i < FRects.size(); ++i) {
    if (FRects[i].Contains(P)) {
      Idx = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

void TPillarChart::SetPillarColor(TColor Value) {
  if (FPillarColor == Value) return;
  FPillarColor = Value;
  Invalidate();
}

void TPillarChart::Resize() {
  const platform::ControlMargins& m = Margins();
  FRect = {m.Left, m.Top, ClientWidth() - m.Right - 2, ClientHeight() - m.Bottom - 2};
}

void TPillarChart::Paint() {
  const int CW = ClientWidth();
  const int CH = ClientHeight();
  // Off screen first, then one block onto the screen.
  QImage bitmap;
  // Only a positive client size gets a real image to draw on.
  if (CW > 0 && CH > 0) bitmap = QImage(CW, CH, QImage::Format_RGB32);
  platform::Canvas dc(&bitmap);
  dc.font = Font();
  dc.brush = {Color(), platform::BrushStyle::Solid};
  dc.pen = {clActiveBorder, platform::PenStyle::Solid};
  dc.FillRect({0, 0, CW, CH});
  const QPoint border[] = {{0, 0}, {CW - 1, 0}, {CW - 1, CH - 1}, {0, CH - 1}};
  dc.Polygon(border);

  const int W = FRect.Right - FRect.Left;
  const int H = FRect.Bottom - FRect.Top;
  if (W > 0 && H > 0) {
    // From here on, coordinates are relative to the plot's bottom-left corner, with y counted
    // upward; ResetMapping returns to control coordinates before DrawText, which places its text
    // by the margins.
    dc.SetMapping({FRect.Left, FRect.Bottom}, true);
    DrawYLable(dc, W, H);
    DrawXLable(dc, W);
    DrawActiveFrame(dc);
    dc.ResetMapping();
    DrawText(dc);
  } else {
    // No plot to scale to: nothing is laid out, so nothing can be hovered.
    FValueRects.clear();
    std::fill(FRects.begin(), FRects.end(), platform::Rect{});
  }

  Canvas().Draw(0, 0, bitmap);
  if (FOnPaint) FOnPaint(this);
}

void TPillarChart::DrawYLable(platform::Canvas& DC, int W, int H) {
  DC.pen = {clWhite, platform::PenStyle::Solid};
  DC.MoveTo(0, 0);
  DC.LineTo(0, H);

  FYStep = H / 100.0;
  const int m = FirstInterval(kYIntervals, FYStep, kYInterValMin);
  const double s = FYStep * m;
  // Number of gridlines above the axis: H = 300 gives s = 30 and n = 10, so the labels run 0 % to
  // 100 %.
  const int n = Trunc(H / s);
  const int th = DC.TextHeight(QStringLiteral("100%"));
  DC.font.Color = Font().Color;
  DC.brush.Style = platform::BrushStyle::Clear;
  DC.textAlign = platform::TA_RIGHT | platform::TA_TOP;
  for (int i = 0; i <= n; ++i) {
    const int y = Trunc(i * s + 0.5);
    DC.pen = {clWhite, platform::PenStyle::Solid};
    DC.MoveTo(0, y);
    DC.LineTo(-5, y);
    // The label's top is raised by half a text height so that the text centres on its tick.
    DC.TextOut(-7, Trunc(i * s + th / 2.0 + 0.5), QStringLiteral("%1%").arg(i * m));
    DC.pen = {clGray, platform::PenStyle::Dot};
    DC.MoveTo(1, y);
    DC.LineTo(W - 1, y);
  }
}

void TPillarChart::DrawXLable(platform::Canvas& DC, int W) {
  DC.pen = {clWhite, platform::PenStyle::Solid};
  DC.MoveTo(0, 0);
  DC.LineTo(W, 0);

  // With no values, 52 empty slots are laid out so that the axis still carries a scale.
  FIsVirtual = FValues.empty();
  const size_t N = FIsVirtual ? 52 : FValues.size();
  FXStep = W / static_cast<double>(N);
  const int m = FirstInterval(kXIntervals, FXStep, kXInterValMin);
  const double s = FXStep * m;
  // With W = 520 and 52 slots, FXStep is 10, m is 2 and s is 20, so n = Trunc(510 / 20) = 25 and
  // ticks mark 0 to 50 at every second slot's centre.
  const int n = Trunc((W - FXStep) / s);
  DC.font.Color = Font().Color;
  DC.brush.Style = platform::BrushStyle::Clear;
  DC.textAlign = platform::TA_RIGHT | platform::TA_TOP;
  for (int k = 0; k <= n; ++k) {
    const double c = k * s + FXStep / 2;
    DC.MoveTo(Trunc(c + 0.5), 0);
    DC.LineTo(Trunc(c + 0.5), -5);
    QString text = QString::number(Trunc(k * m + 0.5));
    // The owner may rewrite each tick label before it is measured and drawn.
    if (FOnChangeXLableString) FOnChangeXLableString(this, text);
    const int tw = DC.TextWidth(text);
    DC.TextOut(Trunc(c + tw / 2.0 + 0.5), -7, text);
  }

  FValueRects.clear();
  // Each bar fills 80 % of its slot, starting a tenth in: with FXStep 10, slot 3 runs from
  // Trunc(31.5) = 31 to Trunc(39.5) = 39.
  auto slotLeft = [this](size_t i) { return Trunc(i * FXStep + FXStep / 10 + 0.5); };
  auto slotRight = [this](int L) { return Trunc(L + FXStep / 10 * 8 + 0.5); };
  // Placeholder slots get zero-height rectangles and touch no FRects, which are empty when there
  // are no values.
  if (FIsVirtual) {
    for (size_t i = 0; i < N; ++i) {
      const int L = slotLeft(i);
      FValueRects.push_back({L, 0, slotRight(L), 0});
    }
    return;
  }

  // Bars reaching below the control are cut there: the height must stay a
  // number a pixel coordinate can hold.
  const double lowest = -static_cast<double>(ClientHeight()) - 2;
  DC.brush = {FPillarColor, platform::BrushStyle::Solid};
  for (size_t i = 0; i < N; ++i) {
    const double v = FValues[i];
    // Values over 100 are drawn at 100 with a triangle beneath the bar's top, and NaN is drawn
    // with zero height.
    const bool over = v > 100;
    double drawn = over ? 100 : v;
    if (std::isnan(drawn)) drawn = 0;
    const int L = slotLeft(i);
    // Negative values reach below the axis; with a client height of 400 they stop at -402.
    const int T = Trunc(std::max(FYStep * drawn + 0.5, lowest));
    const int R = slotRight(L);
    DC.FillRect({L, T, R, 0});
    if (over) {
      DC.pen = {FPillarColor, platform::PenStyle::Clear};
      const QPoint mark[] = {{L - 1, T + 1}, {R + 1, T + 1}, {L + (R - L) / 2, T + 1 + Trunc(FYStep * 2)}};
      DC.Polygon(mark);
    }
    // The hit rectangle spans the whole plot height in control coordinates, so hovering anywhere
    // in the bar's column counts.
    FRects[i] = {FRect.Left + L, FRect.Top, FRect.Left + R, FRect.Bottom};
    FValueRects.push_back({L, T, R, 0});
  }
}

void TPillarChart::DrawActiveFrame(platform::Canvas& DC) {
  int idx = -1;
  // The hovered bar is found again from FMousePoint against the current layout, which may have
  // changed since the mouse moved.
  if (FActiveRect < 0 || !GetActiveRect(FMousePoint, idx)) return;
  if (idx >= static_cast<int>(FValueRects.size())) return;
  const platform::Rect r = FValueRects[idx];
  DC.pen = {clYellow, platform::PenStyle::Solid};
  const QPoint frame[] = {{r.Left, r.Top + 1},
                          {r.Left, r.Bottom + 1},
                          {r.Right, r.Bottom + 1},
                          {r.Right, r.Top + 1},
                          {r.Left, r.Top + 1}};
  DC.Polyline(frame);
}

void TPillarChart::DrawText(platform::Canvas& DC) {
  int idx = -1;
  if (FActiveRect < 0 || !GetActiveRect(FMousePoint, idx) || !FOnActiveRect) return;
  if (idx >= static_cast<int>(FValues.size())) return;
  QString str;
  FOnActiveRect(this, idx, FValues[idx], str);
  DC.font.Color = clWhite;
  DC.brush.Style = platform::BrushStyle::Clear;
  DC.textAlign = platform::TA_LEFT | platform::TA_BOTTOM;
  DC.TextOut(Margins().Left, Margins().Top / 2, QStringLiteral("Cursor: ") + str);
}

// A repaint is asked only when the pointer enters a different bar; leaving all bars keeps the last
// active one.
void TPillarChart::MouseMove(Qt::KeyboardModifiers, int X, int Y) {
  if (!hasFocus()) TakeFocus();
  int idx = -1;
  if (GetActiveRect({X, Y}, idx) && idx != FActiveRect) {
    FActiveRect = idx;
    FMousePoint = {X, Y};
    Invalidate();
  }
}

void TPillarChart::Click() { TakeFocus(); }

void TPillarChart::FocusLost(Qt::FocusReason Reason) {
  // The chart's own popup menu takes the focus only while it is open; the
  // hover frame must stay for the picture that menu saves.
  if (IsPopupFocusLoss(Reason)) return;
  WMKillFocus();
}

// Clears the hover without a repaint and tells the owner, through index -1 and value 0, that no
// bar is active.
void TPillarChart::WMKillFocus() {
  FActiveRect = -1;
  if (FOnActiveRect) {
    QString dropped;
    FOnActiveRect(this, -1, 0.0, dropped);
  }
}

// Handler of the popup menu's Save item, connected in the constructor.
void TPillarChart::miClick(QObject*) { charts::SaveChartPicture(*this); }
