// The harmonics and interharmonics panels of the main window: their lists
// as created, answers through the decoders, and what the two bar charts
// show of them on their surfaces.

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QHeaderView>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <bit>
#include <memory>
#include <utility>
#include <vector>

#include "charts/uPillarChart.h"
#include "meter_console/ufrmMain.h"
#include "platform/text_format.h"
#include "tests/support/harmonic_records.h"
#include "tests/support/scripted_dialogs.h"

namespace {

using testsupport::Bytes;
using testsupport::HarmonicsRecord;
using testsupport::InterharmonicsRecord;

// Built from raw bits with std::bit_cast so the decoders receive exactly this pattern. Wherever a
// record carries it, the window shows "-" in place of that level, as in lvHarmI row 2 below.
const float kNoValue = std::bit_cast<float>(0x4997E5E0u);

// Rows are laid out one per order from row 0, so the row index is the order, or the group in the
// interharmonic lists. The row must exist, since topLevelItem returns null past the end.
QString Cell(QTreeWidget* list, int row, int column) {
  return list->topLevelItem(row)->text(column);
}

// The plot of a chart with the window's margins, in client pixels.
struct Plot {
  // Right and bottom are the last pixel column and row counted as inside the plot, taken 2 pixels
  // further in than the margins alone would give.
  int left, top, right, bottom;
  explicit Plot(const TPillarChart& chart)
      : left(chart.Margins().Left),
        top(chart.Margins().Top),
        right(chart.width() - chart.Margins().Right - 2),
        bottom(chart.height() - chart.Margins().Bottom - 2) {}
  // The middle column of bar `i` of 52.
  int BarX(int i) const {
    // Each of the 52 slots is step wide, and its bar starts a tenth of a step in and spans eight
    // tenths, both rounded. With a plot 520 pixels wide, step is 10 and bar 3 runs from 31 to 39,
    // so its middle is left + 35.
    const double step = (right - left) / 52.0;
    const int l = static_cast<int>(i * step + step / 10 + 0.5);
    const int r = static_cast<int>(l + step / 10 * 8 + 0.5);
    return left + (l + r) / 2;
  }
};

// Colour just above the axis in the middle of bar `i`.
TColor BarColor(const TPillarChart& chart, int i) {
  const Plot plot(chart);
  // Sampling 3 pixels above the bottom edge hits any bar at least that tall, while a zero bar
  // leaves the chart's black background there.
  return platform::FromQRgb(chart.Surface().pixel(plot.BarX(i), plot.bottom - 3));
}

// Whether the top line of the chart (above the middle of its top margin)
// holds exactly `texts` in white: each drawn in the chart's font,
// left-aligned, the bottom of its cell on that middle line.
::testing::AssertionResult TopLineReads(const TPillarChart& chart,
                                        const std::vector<std::pair<int, QString>>& texts) {
  // The expected line is drawn afresh, with the chart's own font, on a black image as wide as the
  // chart and half the top margin high. It is then compared pixel by pixel on whiteness alone,
  // skipping the outer one-pixel frame, and the first pixel that differs fails with its position.
  const int line = chart.Margins().Top / 2;
  QImage expected(chart.width(), line, QImage::Format_RGB32);
  expected.fill(Qt::black);
  platform::Canvas canvas(&expected);
  canvas.font = chart.Font();
  canvas.font.Color = clWhite;
  canvas.brush.Style = platform::BrushStyle::Clear;
  canvas.textAlign = platform::TA_LEFT | platform::TA_BOTTOM;
  for (const auto& [x, text] : texts) canvas.TextOut(x, line, text);
  int whites = 0;
  for (int y = 1; y < line; ++y) {
    for (int x = 1; x < chart.width() - 1; ++x) {
      const bool want = platform::FromQRgb(expected.pixel(x, y)) == clWhite;
      const bool got = platform::FromQRgb(chart.Surface().pixel(x, y)) == clWhite;
      whites += want;
      if (want != got)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs";
    }
  }
  // Without this check, an empty list, or texts drawn wholly outside the compared area, would pass
  // against a blank chart.
  if (whites == 0) return ::testing::AssertionFailure() << "nothing to read";
  return ::testing::AssertionSuccess();
}

// Each test gets a fresh window that is shown and exposed before anything is fed or painted, so
// the charts have their real sizes when bars are sampled.
class SpectrumPanels : public ::testing::Test {
 protected:
  void SetUp() override {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Ratios from 0 to 100 % are shown as numbers.
    window->FFormatter.FFloatSetup[tfPercent].UpperLimit = 100;
    // At 50 Hz the frequency column reads order × 50, so harmonic row 3 shows 150.0 and
    // interharmonic group 2.5 shows 125.0.
    window->FMeasure200msData.Freq = 50.0f;
  }
  // Feeds the record's bytes through the window's own harmonics decoder, as if the meter had
  // answered.
  void Harmonics(const HarmonicsRecord& record) {
    window->ProcessMeasure200msHarmData(record.bytes.data(), record.bytes.size());
  }
  void Interharmonics(const InterharmonicsRecord& record) {
    window->ProcessMeasure200msiHarmData(record.bytes.data(), record.bytes.size());
  }
  // Pending events run first, so a raise or a tab change has taken effect. Repaint then draws
  // straight away, so Surface holds the current picture when the caller samples it.
  static void Paint(TPillarChart* chart) {
    QCoreApplication::processEvents();
    chart->Repaint();
  }
  // Calls the chart's hover handler directly, at height 0.0 for bar `bar`. The handler writes the
  // text it would show, and an empty string means it left the text untouched.
  QString Hover(TPillarChart* chart, int bar) {
    QString text;
    chart->OnActiveRect()(chart, bar, 0.0, text);
    return text;
  }

  // Declared before the window, so the C number formats and the scripted dialogs are in place
  // while the window is built. Members are destroyed in reverse order, so these outlive it.
  platform::ScopedUserFormats pin{QLocale::c()};
  testsupport::ScriptedDialogs dialogs;
  std::unique_ptr<TfrmMain> window = std::make_unique<TfrmMain>();
};

TEST_F(SpectrumPanels, ListsTabsAndChartsAsCreated) {
  struct List {
    QTreeWidget* list;
    const char* name;
    QTabWidget* pages;
    int tab;
    const char* level;
    bool harmonics;
  };
  // Both page controls number their tabs from 0, so the two interharmonic lists share the first
  // two captions with the harmonic lists.
  const List lists[] = {
      {window->lvHarmU, "lvHarmU", window->pcHarmList, 0, "Level(V)", true},
      {window->lvHarmI, "lvHarmI", window->pcHarmList, 1, "Level(A)", true},
      {window->lvHarmP, "lvHarmP", window->pcHarmList, 2, "Level(W)", true},
      {window->lviHarmU, "lviHarmU", window->pciHarmList, 0, "Level(V)", false},
      {window->lviHarmI, "lviHarmI", window->pciHarmList, 1, "Level(A)", false},
  };
  const char* tabs[] = {"   CH U   ", "   CH I   ", "   CH P   "};
  for (const List& l : lists) {
    SCOPED_TRACE(l.name);
    ASSERT_EQ(window->findChild<QTreeWidget*>(QString::fromLatin1(l.name)), l.list);
    EXPECT_EQ(l.pages->widget(l.tab), l.list);
    EXPECT_EQ(l.pages->tabText(l.tab), tabs[l.tab]);
    QTreeWidgetItem* header = l.list->headerItem();
    EXPECT_EQ(header->text(0), "Orders");
    EXPECT_EQ(header->text(1), "Freq(Hz)");
    EXPECT_EQ(header->text(2), l.level);
    EXPECT_EQ(header->text(3), "HRU(%)");
    EXPECT_EQ(header->text(4), QString::fromUtf16(u"Phase(\u00B0)"));
    EXPECT_EQ(l.list->columnWidth(0), 43);
    for (int column = 1; column < 5; ++column) EXPECT_EQ(l.list->columnWidth(column), 60);
    ASSERT_EQ(l.list->topLevelItemCount(), 52);
    EXPECT_EQ(l.list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(l.list->selectionBehavior(), QAbstractItemView::SelectRows);
    // Before any answer, every level and ratio shows zero with its column's decimals, and
    // interharmonic rows have no phase. Interharmonic rows are labelled by group: 0.0 for row 0
    // and n − 0.5 after it, so row 3 reads 2.5 and row 51 reads 50.5.
    const QStringList first = {l.harmonics ? "0" : "0.0", "0.0", "0.0", "0.00",
                               l.harmonics ? "0.0" : ""};
    const QStringList last = {l.harmonics ? "51" : "50.5", "0.0", "0.0", "0.00",
                              l.harmonics ? "0.0" : ""};
    for (int column = 0; column < 5; ++column) {
      EXPECT_EQ(Cell(l.list, 0, column), first[column]) << column;
      EXPECT_EQ(Cell(l.list, 51, column), last[column]) << column;
    }
    EXPECT_EQ(Cell(l.list, 3, 0), l.harmonics ? "3" : "2.5");
    EXPECT_EQ(l.list->topLevelItem(3)->textAlignment(2), Qt::AlignCenter);
  }
  EXPECT_EQ(window->pcHarmList->count(), 3);
  EXPECT_EQ(window->pciHarmList->count(), 2);
  EXPECT_EQ(window->pcHarmList->currentIndex(), 0);
  EXPECT_EQ(window->pciHarmList->currentIndex(), 0);
  // All five ratio arrays start as 52 zeros, one per row.
  for (const auto* hru : {&window->FHarmUHRU, &window->FHarmIHRU, &window->FHarmPHRU,
                          &window->FiHarmUHRU, &window->FiHarmIHRU})
    EXPECT_EQ(*hru, std::vector<double>(52, 0.0));

  // Each page control at the left of its panel, 305 pixels wide, the chart
  // filling the rest.
  struct Chart {
    TPillarChart* chart;
    const char* name;
    QDockWidget* panel;
    QTabWidget* pages;
    TColor bars;
  };
  for (const Chart& c : {Chart{window->pChartHarm, "pChartHarm", window->dpMeasure200msHarmData,
                               window->pcHarmList, clRed},
                         Chart{window->pChartiHarm, "pChartiHarm", window->dpMeasure200msiHarmData,
                               window->pciHarmList, clBlue}}) {
    SCOPED_TRACE(c.name);
    // The panels are tabbed, so each one is raised and events are processed to give its splitter
    // real geometry before widths are read.
    c.panel->raise();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->findChild<TPillarChart*>(QString::fromLatin1(c.name)), c.chart);
    auto* splitter = qobject_cast<QSplitter*>(c.panel->widget());
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->widget(0), c.pages);
    EXPECT_EQ(splitter->widget(1), c.chart);
    EXPECT_EQ(c.pages->width(), 305);
    const platform::ControlMargins& m = c.chart->Margins();
    EXPECT_EQ((std::vector<int>{m.Left, m.Top, m.Right, m.Bottom}),
              (std::vector<int>{45, 40, 20, 30}));
    EXPECT_EQ(c.chart->Color(), clBlack);
    // At creation the harmonics chart is red and the interharmonics chart blue. The later tests
    // show the colour changing with the tab only when an answer arrives.
    EXPECT_EQ(c.chart->PillarColor(), c.bars);
  }

  // Answers are dispatched by command through FDecoders, so each command must map to its own
  // member decoder.
  EXPECT_EQ(window->FDecoders[cmdGet200msHarmData], &TfrmMain::ProcessMeasure200msHarmData);
  EXPECT_EQ(window->FDecoders[cmdGet200msiHarmData], &TfrmMain::ProcessMeasure200msiHarmData);
}

TEST_F(SpectrumPanels, AnswersFillTheListsArraysAndBarsAndOtherLengthsChangeNothing) {
  // Table 0 is voltage, 1 current and 2 power, as in the lists' tab order. Voltage ratios are
  // taken over the order-1 level: 11.5 / 230 × 100 = 5.00 at order 3, and 100.00 at order 1.
  // Current order 2 carries the no-value pattern, so it reads "-" with a ratio of 0.00.
  Harmonics(HarmonicsRecord()
                .Set(0, 1, 230.0f, 10.0f)
                .Set(0, 3, 11.5f, -20.0f)
                .Set(1, 1, 5.0f)
                .Set(1, 2, kNoValue)
                .Set(2, 1, 1150.0f));
  // Group 3 of the voltage table gives 2.3 / 230 × 100 = 1.00, and group 0 of current gives 1.0 /
  // 5.0 × 100 = 20.00.
  Interharmonics(InterharmonicsRecord().Set(0, 3, 2.3f).Set(1, 0, 1.0f));

  EXPECT_EQ(Cell(window->lvHarmU, 3, 1), "150.0");
  EXPECT_EQ(Cell(window->lvHarmU, 3, 2), "11.50");
  EXPECT_EQ(Cell(window->lvHarmU, 3, 3), "5.00");
  EXPECT_EQ(Cell(window->lvHarmU, 3, 4), "-20.0");
  EXPECT_EQ(Cell(window->lvHarmU, 1, 3), "100.00");
  EXPECT_EQ(Cell(window->lvHarmI, 2, 2), "-");
  EXPECT_EQ(Cell(window->lvHarmI, 2, 3), "0.00");
  EXPECT_EQ(Cell(window->lvHarmP, 1, 3), "100.00");
  EXPECT_EQ(window->FHarmUHRU[3], 5.0);
  EXPECT_EQ(window->FHarmUHRU[1], 100.0);
  EXPECT_EQ(window->FHarmPHRU[1], 100.0);
  // The interharmonic ratios take the harmonics' fundamental.
  EXPECT_EQ(Cell(window->lviHarmU, 3, 1), "125.0");
  EXPECT_EQ(Cell(window->lviHarmU, 3, 3), "1.00");
  // Interharmonic rows have no phase, so column 4 stays empty even after an answer.
  EXPECT_EQ(Cell(window->lviHarmU, 3, 4), "");
  EXPECT_EQ(Cell(window->lviHarmI, 0, 3), "20.00");
  EXPECT_EQ(window->FiHarmIHRU[0], 20.0);

  // Voltage tabs: blue bars of the voltage ratios.
  Paint(window->pChartHarm);
  // On the voltage tab the bars are blue, not the red set at creation. Order 2 was never set, so
  // its zero bar leaves black.
  EXPECT_EQ(BarColor(*window->pChartHarm, 1), clBlue);
  EXPECT_EQ(BarColor(*window->pChartHarm, 3), clBlue);
  EXPECT_EQ(BarColor(*window->pChartHarm, 2), clBlack);
  window->dpMeasure200msiHarmData->raise();
  Paint(window->pChartiHarm);
  EXPECT_EQ(BarColor(*window->pChartiHarm, 3), clBlue);

  // Any other length is ignored: lists, arrays and bars stay.
  const QImage bars = window->pChartHarm->Surface().copy();
  // Each of these lengths differs from the record's own and is fed from one buffer large enough
  // for the longest. Every one must be dropped without touching lists, arrays or bars.
  Bytes longer(1251, 0x42);
  for (std::size_t len : {1247u, 1249u, 1251u})
    window->ProcessMeasure200msHarmData(longer.data(), len);
  for (std::size_t len : {415u, 417u}) window->ProcessMeasure200msiHarmData(longer.data(), len);
  window->dpMeasure200msHarmData->raise();
  Paint(window->pChartHarm);
  EXPECT_EQ(Cell(window->lvHarmU, 3, 3), "5.00");
  EXPECT_EQ(Cell(window->lviHarmU, 3, 3), "1.00");
  EXPECT_EQ(window->FHarmUHRU[3], 5.0);
  // The stored raw records keep the earlier values too, not only the texts.
  EXPECT_EQ(window->FMeasure200msHarmData[0][3].r, 11.5f);
  EXPECT_EQ(window->FMeasure200msiHarmData[0][3], 2.3f);
  // The copy taken before the bad answers is detached from the chart's surface, so equality shows
  // the repaint drew exactly the same bars.
  EXPECT_EQ(window->pChartHarm->Surface(), bars);

  // An invalid voltage fundamental: every voltage ratio is "-", from the
  // interharmonics' next answer on there too.
  Harmonics(HarmonicsRecord().Set(0, 1, kNoValue).Set(0, 3, 11.5f));
  EXPECT_EQ(Cell(window->lviHarmU, 3, 3), "1.00");
  Interharmonics(InterharmonicsRecord().Set(0, 3, 2.3f));
  for (int n = 0; n < 52; ++n) {
    ASSERT_EQ(Cell(window->lvHarmU, n, 3), "-") << n;
    ASSERT_EQ(Cell(window->lviHarmU, n, 3), "-") << n;
    ASSERT_EQ(window->FHarmUHRU[n], 0.0) << n;
  }
}

TEST_F(SpectrumPanels, DistortionTextsAreDrawnOverTheCharts) {
  // The voltage fundamental is 100, with order 2 at 3 and order 3 at 4. That gives Odd 4.00 %,
  // Even 3.00 % and THD √(3² + 4²) = 5.0 %, the THD shown with one decimal. The current
  // fundamental is invalid, and the power table has only order 2.
  Harmonics(HarmonicsRecord()
                .Set(0, 1, 100.0f)
                .Set(0, 2, 3.0f)
                .Set(0, 3, 4.0f)
                .Set(1, 1, kNoValue)
                .Set(2, 1, 100.0f)
                .Set(2, 2, 3.0f));
  Interharmonics(InterharmonicsRecord().Set(0, 1, 6.0f).Set(0, 2, 8.0f));
  Paint(window->pChartHarm);
  // The texts start 100 pixels apart at 145, 245 and 345; x = 45, the left margin, holds the
  // cursor text in the hover test.
  EXPECT_TRUE(TopLineReads(*window->pChartHarm,
                           {{145, "THD: 5.0%"}, {245, "Odd: 4.00%"}, {345, "Even: 3.00%"}}));

  // The overlay follows the tab at the next paint; the bars only at the
  // next answer.
  window->pcHarmList->setCurrentIndex(1);
  Paint(window->pChartHarm);
  // An invalid fundamental turns every distortion value to "-".
  EXPECT_TRUE(
      TopLineReads(*window->pChartHarm, {{145, "THD: -"}, {245, "Odd: -"}, {345, "Even: -"}}));
  window->pcHarmList->setCurrentIndex(2);
  Paint(window->pChartHarm);
  // On the power tab only Odd and Even are drawn, so any THD text would leave unexpected white
  // pixels and fail. Order 3 is unset, which gives Odd 0.00 %.
  EXPECT_TRUE(TopLineReads(*window->pChartHarm, {{245, "Odd: 0.00%"}, {345, "Even: 3.00%"}}));
  // The bars still show the voltage table in blue, since no answer has come since the tab changed.
  EXPECT_EQ(BarColor(*window->pChartHarm, 1), clBlue);

  window->dpMeasure200msiHarmData->raise();
  Paint(window->pChartiHarm);
  // Groups 1 and 2, at 6 and 8 over the voltage fundamental of 100, give a THD of √(36 + 64) =
  // 10.0 %.
  EXPECT_TRUE(TopLineReads(*window->pChartiHarm,
                           {{145, "THD: 10.0%"}, {245, "Odd: 6.00%"}, {345, "Even: 8.00%"}}));
}

TEST_F(SpectrumPanels, BarsAndTheirColourFollowTheTabAtTheNextAnswerTheHoverAtOnce) {
  // Voltage order 2 over 100 is 3 %, and current order 2 over 10 is 50 %.
  const HarmonicsRecord record =
      HarmonicsRecord().Set(0, 1, 100.0f).Set(0, 2, 3.0f).Set(1, 1, 10.0f).Set(1, 2, 5.0f);
  Harmonics(record);
  EXPECT_EQ(Hover(window->pChartHarm, 2), "3.00%");

  window->pcHarmList->setCurrentIndex(1);
  // The hover reads the newly chosen tab at once, before any answer.
  EXPECT_EQ(Hover(window->pChartHarm, 2), "50.00%");
  Paint(window->pChartHarm);
  EXPECT_EQ(BarColor(*window->pChartHarm, 1), clBlue);
  Harmonics(record);
  Paint(window->pChartHarm);
  // This answer, taken on the current tab, redraws the bars in red from the current ratios: 100 %
  // at order 1 and 50 % at order 2.
  EXPECT_EQ(BarColor(*window->pChartHarm, 1), clRed);
  EXPECT_EQ(BarColor(*window->pChartHarm, 2), clRed) << "50 % of the current fundamental";

  window->pcHarmList->setCurrentIndex(2);
  // The record has no order-1 power level, so there is no reference: no bars are drawn and the
  // hover reads "-".
  Harmonics(record);
  Paint(window->pChartHarm);
  EXPECT_EQ(BarColor(*window->pChartHarm, 1), clBlack) << "no power fundamental, no bars";
  EXPECT_EQ(window->pChartHarm->PillarColor(), clYellow);
  EXPECT_EQ(Hover(window->pChartHarm, 2), "-");

  window->pciHarmList->setCurrentIndex(1);
  // On the interharmonic current tab, group 4 at 10 over the current fundamental of 10 from the
  // last harmonic answer is 100 %, drawn in red.
  Interharmonics(InterharmonicsRecord().Set(1, 4, 10.0f));
  window->dpMeasure200msiHarmData->raise();
  Paint(window->pChartiHarm);
  EXPECT_EQ(window->pChartiHarm->PillarColor(), clRed);
  EXPECT_EQ(BarColor(*window->pChartiHarm, 4), clRed);
  EXPECT_EQ(Hover(window->pChartiHarm, 4), "100.00%");
}

TEST_F(SpectrumPanels, HoverOverAnInterharmonicBarShowsItsRatioCell) {
  Harmonics(HarmonicsRecord().Set(0, 1, 100.0f));
  // 0.12 over the voltage fundamental of 100 is 0.12 %.
  Interharmonics(InterharmonicsRecord().Set(0, 5, 0.12f));
  ASSERT_EQ(Cell(window->lviHarmU, 5, 3), "0.12");
  window->dpMeasure200msiHarmData->raise();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  TPillarChart* chart = window->pChartiHarm;
  Paint(chart);

  const Plot plot(*chart);
  // A first move to a corner makes the second move a real change of position, over bar 5 and
  // midway up the plot.
  QTest::mouseMove(chart, QPoint(1, 1));
  QTest::mouseMove(chart, QPoint(plot.BarX(5), (plot.top + plot.bottom) / 2));
  Paint(chart);
  // The cursor text sits at the left margin, ahead of the distortion texts. The THD of the single
  // 0.12 % group rounds to 0.1 % with one decimal.
  EXPECT_TRUE(TopLineReads(
      *chart,
      {{45, "Cursor: 0.12%"}, {145, "THD: 0.1%"}, {245, "Odd: 0.12%"}, {345, "Even: 0.00%"}}));

  // Losing the focus, and a bar beyond the list's rows, leave the text.
  EXPECT_EQ(Hover(chart, -1), "");
  // Bars run from 0 to 51, so 52 and 1000 lie beyond the rows and, like −1, give no text.
  EXPECT_EQ(Hover(chart, 52), "");
  EXPECT_EQ(Hover(window->pChartHarm, 1000), "");
}

TEST_F(SpectrumPanels, AnAnswerLikeTheLastShowsAnewWhatItsTextsAreMadeOfChanged) {
  // Each step changes one input of the texts and sends the same two answers again. The lists must
  // show the new texts even though the bytes did not change.
  const HarmonicsRecord harmonics = HarmonicsRecord().Set(0, 1, 200.0f).Set(0, 3, 10.0f);
  const InterharmonicsRecord groups = InterharmonicsRecord().Set(0, 3, 2.0f);
  const auto both = [&] {
    Harmonics(harmonics);
    Interharmonics(groups);
  };
  both();
  EXPECT_EQ(Cell(window->lvHarmU, 3, 1), "150.0");
  EXPECT_EQ(Cell(window->lvHarmU, 3, 3), "5.00");
  EXPECT_EQ(Cell(window->lviHarmU, 3, 3), "1.00");

  // At 60 Hz, harmonic order 3 reads 3 × 60 = 180.0 and interharmonic group 2.5 reads 150.0.
  window->FMeasure200msData.Freq = 60.0f;
  both();
  EXPECT_EQ(Cell(window->lvHarmU, 3, 1), "180.0");
  EXPECT_EQ(Cell(window->lviHarmU, 3, 1), "150.0");

  // A percent upper limit of 4 blanks the harmonic ratio of 5.00, while the interharmonic 1.00
  // lies under the limit and stays.
  window->FFormatter.FFloatSetup[tfPercent].UpperLimit = 4;
  both();
  EXPECT_EQ(Cell(window->lvHarmU, 3, 3), "");
  EXPECT_EQ(Cell(window->lviHarmU, 3, 3), "1.00");

  // With a voltage ratio of 10, the same levels show one decimal fewer: 10.0 for the harmonic and
  // 2.0 for the group.
  window->FFormatter.FVRatio = 10;
  both();
  EXPECT_EQ(Cell(window->lvHarmU, 3, 2), "10.0");
  EXPECT_EQ(Cell(window->lviHarmU, 3, 2), "2.0");

  {
    // German formats hold only for this block, so the decimal separator turns to a comma.
    platform::ScopedUserFormats de(QLocale("de_DE"));
    both();
    EXPECT_EQ(Cell(window->lvHarmU, 3, 1), "180,0");
    EXPECT_EQ(Cell(window->lviHarmU, 3, 1), "150,0");
  }
  // After the block the C formats are back, and this answer writes the lists in them again.
  both();

  // A new harmonic fundamental is a new reference for the same groups.
  Harmonics(HarmonicsRecord().Set(0, 1, 100.0f));
  // With the new fundamental of 100, group 3's level of 2.0 becomes a 2.00 % ratio, though its
  // bytes are those of the earlier answers.
  Interharmonics(groups);
  EXPECT_EQ(Cell(window->lviHarmU, 3, 3), "2.00");

  // A tab changed since the last answer takes its bars at the next one.
  window->pciHarmList->setCurrentIndex(1);
  Interharmonics(groups);
  // Tab 1 is current, whose bars are red, and the colour is taken at this answer.
  EXPECT_EQ(window->pChartiHarm->PillarColor(), clRed);
}

TEST_F(SpectrumPanels, InterharmonicBarsAreLabelledWithTheirGroups) {
  // Through the interharmonics chart's label handler, the x-axis label of bar 5 becomes its group,
  // 4.5. The harmonics chart has no such handler.
  QString label = QStringLiteral("5");
  window->pChartiHarm->OnChangeXLableString()(window->pChartiHarm, label);
  EXPECT_EQ(label, "4.5");
  EXPECT_FALSE(window->pChartHarm->OnChangeXLableString()) << "the orders stand as they are";
}

}  // namespace
