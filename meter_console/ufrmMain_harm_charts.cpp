// The two spectrum bar charts: which ratios and bar colour follow which tab,
// the hover text, the interharmonic labels and the distortion texts drawn
// over each chart after it has painted itself.

#include <QTabWidget>
#include <QTreeWidget>
#include <array>

#include "charts/uPillarChart.h"
#include "meter_console/ufrmMain.h"
#include "meter_protocol/harmonic_distortion.h"

namespace {

// The ratio column of the spectrum lists.
constexpr int kHRUColumn = 3;

// The bars of one tab: the list's ratios and their colour.
struct TTabBars {
  std::vector<double> TfrmMain::*Values;
  TColor Color;
};

constexpr std::array<TTabBars, 3> kHarmBars = {{
    {&TfrmMain::FHarmUHRU, clBlue},
    {&TfrmMain::FHarmIHRU, clRed},
    {&TfrmMain::FHarmPHRU, clYellow},
}};
constexpr std::array<TTabBars, 2> kiHarmBars = {{
    {&TfrmMain::FiHarmUHRU, clBlue},
    {&TfrmMain::FiHarmIHRU, clRed},
}};

template <std::size_t N>
void Refill(TfrmMain& Window, TPillarChart& Chart, int Tab, const std::array<TTabBars, N>& Bars,
            int& BarsTab) {
  BarsTab = Tab;
  Chart.Clear();
  if (Tab < 0 || Tab >= static_cast<int>(N)) return;
  Chart.SetPillarColor(Bars[Tab].Color);
  Chart.AddValues(Window.*(Bars[Tab].Values));
}

// The ratio cell of the hovered bar's row in the active tab's list. A bar
// beyond the list's rows leaves the text alone.
void HoverText(std::initializer_list<QTreeWidget*> Lists, int Tab, int ActiveIdx, QString& Str) {
  if (ActiveIdx < 0 || Tab < 0 || Tab >= static_cast<int>(Lists.size())) return;
  QTreeWidget* list = Lists.begin()[Tab];
  if (ActiveIdx >= list->topLevelItemCount()) return;
  Str = HRUHoverText(list->topLevelItem(ActiveIdx)->text(kHRUColumn));
}

// White, over the chart without a background, the bottom of each text on
// the middle of the top margin, beside the chart's own hover text.
void DrawDistortion(TPillarChart& Chart, const TDistortionTexts& Texts) {
  platform::Canvas& canvas = Chart.Canvas();
  canvas.font = Chart.Font();
  canvas.font.Color = clWhite;
  canvas.brush.Style = platform::BrushStyle::Clear;
  canvas.textAlign = platform::TA_LEFT | platform::TA_BOTTOM;
  const platform::ControlMargins& m = Chart.Margins();
  const int y = m.Top / 2;
  if (!Texts.THD.isEmpty()) canvas.TextOut(m.Left + 100, y, Texts.THD);
  canvas.TextOut(m.Left + 200, y, Texts.Odd);
  canvas.TextOut(m.Left + 300, y, Texts.Even);
}

}  // namespace

void TfrmMain::DrawChartHarm() {
  Refill(*this, *pChartHarm, pcHarmList->currentIndex(), kHarmBars, FHarmBarsTab);
}

void TfrmMain::DrawChartiHarm() {
  Refill(*this, *pChartiHarm, pciHarmList->currentIndex(), kiHarmBars, FiHarmBarsTab);
}

void TfrmMain::pChartHarmActiveRect(QObject*, int ActiveIdx, double, QString& Str) {
  HoverText({lvHarmU, lvHarmI, lvHarmP}, pcHarmList->currentIndex(), ActiveIdx, Str);
}

void TfrmMain::pChartiHarmActiveRect(QObject*, int ActiveIdx, double, QString& Str) {
  HoverText({lviHarmU, lviHarmI}, pciHarmList->currentIndex(), ActiveIdx, Str);
}

void TfrmMain::pChartiHarmChangeXLableString(QObject*, QString& Str) { iHarmXLabel(Str); }

void TfrmMain::DetachHarmCharts() {
  // Destroying the widgets moves the focus, and a chart losing it reports
  // to its hover handler.
  for (TPillarChart* chart : {pChartHarm, pChartiHarm}) {
    chart->SetOnPaint(nullptr);
    chart->SetOnActiveRect(nullptr);
    chart->SetOnChangeXLableString(nullptr);
  }
}

void TfrmMain::pChartHarmPaint(QObject*) {
  const int channel = pcHarmList->currentIndex();
  if (channel < 0 || channel >= HARM_CHANNEL_COUNT) return;
  DrawDistortion(*pChartHarm, HarmDistortionTexts(FMeasure200msHarmDataEx, channel));
}

void TfrmMain::pChartiHarmPaint(QObject*) {
  const int channel = pciHarmList->currentIndex();
  if (channel < 0 || channel >= IHARM_CHANNEL_COUNT) return;
  DrawDistortion(*pChartiHarm,
                 iHarmDistortionTexts(FMeasure200msiHarmDataEx, FMeasure200msHarmDataEx, channel));
}
