#include <gtest/gtest.h>

#include <QLineEdit>
#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "tests/charts/pillar_fixture.h"
#include "tests/support/scripted_dialogs.h"

namespace {

using pillartest::kCH;
using pillartest::kCW;
using pillartest::kOx;
using pillartest::kOy;
using pillartest::PillarChartTest;

const TColor kBorder = platform::ColorToRGB(clActiveBorder);

// Rows (client y) in [top, bottom) that hold a white pixel in columns [x0, x1).
int WhiteRuns(const QImage& img, int x0, int x1, int top, int bottom) {
  int runs = 0;
  bool inRun = false;
  for (int y = top; y < bottom; ++y) {
    bool white = false;
    for (int x = x0; x < x1 && !white; ++x) white = platform::FromQRgb(img.pixel(x, y)) == clWhite;
    if (white && !inRun) ++runs;
    inRun = white;
  }
  return runs;
}

TEST_F(PillarChartTest, EmptyChartDrawsAxesGridAndFiftyTwoEmptySlots) {
  QStringList labels;
  chart.SetOnChangeXLableString([&](QObject* sender, QString& s) {
    EXPECT_EQ(sender, &chart);
    labels << s;
  });
  chart.Repaint();

  // Background and the one-pixel border on the outermost pixels.
  EXPECT_EQ(Client(0, 0), kBorder);
  EXPECT_EQ(Client(kCW - 1, 0), kBorder);
  EXPECT_EQ(Client(0, kCH - 1), kBorder);
  EXPECT_EQ(Client(kCW - 1, kCH - 1), kBorder);
  EXPECT_EQ(Client(kCW / 2, kCH - 1), kBorder);
  EXPECT_EQ(Client(5, 5), clBlack);

  // Axes: white along y = 0 and x = 0, the end points left out.
  EXPECT_EQ(At(0, 0), clWhite);
  EXPECT_EQ(At(399, 0), clWhite);
  EXPECT_EQ(At(400, 0), clBlack);
  EXPECT_EQ(At(0, 399), clWhite);

  // A 400-pixel plot: 10 % steps (5 % would be 20 pixels), ticks every 40
  // pixels, 5 pixels long, and 11 labels 0% .. 100%.
  for (int i = 0; i <= 10; ++i) {
    EXPECT_EQ(At(-4, 40 * i), clWhite) << i;
    EXPECT_EQ(At(-5, 40 * i), clBlack) << i;
  }
  int tickRows = 0;
  for (int y = 0; y < kCH; ++y) tickRows += Client(kOx - 3, y) == clWhite;
  EXPECT_EQ(tickRows, 11);
  EXPECT_EQ(WhiteRuns(chart.Surface(), 0, kOx - 6, 0, kCH), 11);
  for (int x = kOx - 6; x < kOx - 4; ++x)
    for (int y = 0; y < kCH; ++y) ASSERT_NE(Client(x, y), clWhite) << "labels end left of x = -7";

  // Grid: gray, dotted (3 on, 3 off), from x = 1, on every tick but 0.
  EXPECT_EQ(At(1, 40), clGray);
  EXPECT_EQ(At(3, 40), clGray);
  EXPECT_EQ(At(4, 40), clBlack);
  EXPECT_EQ(At(7, 40), clGray);
  EXPECT_NE(At(1, 41), clGray);

  // 52 empty slots: 7.69 pixels each, label step 5 (2 slots are 15 pixels),
  // 11 labels 0, 5, .. 50, each with a tick under its slot centre.
  EXPECT_EQ(labels, (QStringList{"0", "5", "10", "15", "20", "25", "30", "35", "40", "45", "50"}));
  const double step = 400.0 / 52;
  int tickColumns = 0;
  for (int x = 0; x < 400; ++x) tickColumns += At(x, -3) == clWhite;
  EXPECT_EQ(tickColumns, 11);
  for (int k = 0; k <= 10; ++k) {
    const int c = static_cast<int>(k * 5 * step + step / 2 + 0.5);
    EXPECT_EQ(At(c, -4), clWhite) << k;
    EXPECT_EQ(At(c, -5), clBlack) << k;
  }
  // Nothing above the axis but grid: no bar, no frame, no text.
  for (int x = 1; x < 400; ++x)
    for (int y = 1; y < 400; ++y) {
      const TColor c = At(x, y);
      ASSERT_TRUE(c == clBlack || c == clGray) << x << "," << y;
    }
  int idx = -1;
  EXPECT_FALSE(chart.GetActiveRect({kOx + 5, kOy - 5}, idx));
}

TEST_F(PillarChartTest, FiftyValuesGetLabelStepFiveAndBarsOfEightTenthsOfTheirSlot) {
  QStringList labels;
  chart.SetOnChangeXLableString([&](QObject*, QString& s) { labels << s; });
  std::vector<double> values(50, 0.0);
  values[3] = 50;
  SetValues(values);
  EXPECT_EQ(labels, (QStringList{"0", "5", "10", "15", "20", "25", "30", "35", "40", "45"}));

  // Slot 3 of 8 pixels: bar from x 25 to 31 (31 left out), height 200.
  EXPECT_EQ(At(25, 1), clRed);
  EXPECT_EQ(At(30, 200), clRed);
  EXPECT_EQ(At(24, 100), clBlack);
  EXPECT_EQ(At(31, 100), clBlack);
  EXPECT_EQ(At(27, 201), clBlack);
  EXPECT_EQ(At(27, 0), clWhite);  // the axis stays under the bar

  // The hit table spans the bar's columns over the full plot height.
  int idx = -1;
  EXPECT_TRUE(chart.GetActiveRect({kOx + 25, 30}, idx));
  EXPECT_EQ(idx, 3);
  EXPECT_FALSE(chart.GetActiveRect({kOx + 31, 200}, idx));
  EXPECT_FALSE(chart.GetActiveRect({kOx + 25, kOy}, idx));
  EXPECT_TRUE(chart.GetActiveRect({kOx + 30, kOy - 1}, idx));
}

TEST_F(PillarChartTest, RewrittenLabelsAreDrawnCentredUnderTheirSlot) {
  chart.SetOnChangeXLableString([](QObject*, QString& s) { s = QStringLiteral("WWWW") + s; });
  SetValues(std::vector<double>(50, 10.0));
  // The wider text still centres on the slot: white on both sides of tick 5.
  const int c = static_cast<int>(5 * 5 * 8 + 4 + 0.5);
  bool left = false, right = false;
  for (int y = -8; y > -30; --y)
    for (int d = 3; d < 20; ++d) {
      left |= At(c - d, y) == clWhite;
      right |= At(c + d, y) == clWhite;
    }
  EXPECT_TRUE(left && right);
}

TEST_F(PillarChartTest, BarsAtAndAboveOneHundredNegativeAndNotANumber) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  // Slots of 8 pixels: bar i covers x 8i+1 .. 8i+6, its middle is 8i+4.
  const std::vector<double> values = {100,  101, -5,   std::nan(""), -inf, inf,
                                      1e300, -1e300, 0.1, 0,            0,    0};
  std::vector<double> padded = values;
  padded.resize(50, 0.0);
  SetValues(padded);
  auto mid = [](int i) { return 8 * i + 4; };
  auto markPixels = [&](int i) {
    int n = 0;
    for (int y = 401; y < 430; ++y)
      for (int x = 8 * i + 1; x <= 8 * i + 6; ++x) n += At(x, y) == clRed;
    return n;
  };
  // 100 reaches the top of the plot and has no mark.
  EXPECT_EQ(At(mid(0), 400), clRed);
  EXPECT_EQ(markPixels(0), 0);
  // Above 100: the same bar, and the mark above it, 2 % high, 1 pixel up.
  EXPECT_EQ(At(mid(1), 400), clRed);
  EXPECT_EQ(At(mid(1), 401), clBlack);
  EXPECT_EQ(At(mid(1), 402), clRed);
  EXPECT_EQ(At(mid(1), 408), clRed);
  EXPECT_EQ(At(mid(1), 409), clBlack);
  EXPECT_GT(markPixels(1), 0);
  // Negative: downward from the axis, 19.5 pixels truncated toward zero.
  EXPECT_EQ(At(mid(2), 0), clRed);
  EXPECT_EQ(At(mid(2), -18), clRed);
  EXPECT_EQ(At(mid(2), -19), clBlack);
  EXPECT_EQ(At(mid(2), 1), clBlack);
  // Not a number: no bar at all.
  EXPECT_EQ(At(mid(3), 1), clBlack);
  EXPECT_EQ(At(mid(3), 0), clWhite);
  // Minus infinity and huge negatives run to the bottom of the control.
  for (int i : {4, 7}) {
    EXPECT_EQ(Client(kOx + mid(i), kCH - 1), clRed) << i;
    EXPECT_EQ(At(mid(i), 1), clBlack) << i;
  }
  // Plus infinity and huge values count as above 100.
  for (int i : {5, 6}) {
    EXPECT_EQ(At(mid(i), 400), clRed) << i;
    EXPECT_GT(markPixels(i), 0) << i;
  }
  // 0.1 % is 0.4 + 0.5 pixels: no visible bar.
  EXPECT_EQ(At(mid(8), 1), clBlack);
}

TEST_F(PillarChartTest, PillarColorRepaintsOnlyOnChange) {
  int paints = 0;
  chart.SetOnPaint([&](QObject* sender) {
    EXPECT_EQ(sender, &chart);
    ++paints;
  });
  SetValues(std::vector<double>(50, 50.0));
  ASSERT_EQ(paints, 1);
  chart.SetPillarColor(clRed);
  Settle();
  EXPECT_EQ(paints, 1);
  chart.SetPillarColor(clBlue);
  Settle();
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(At(4, 10), clBlue);
}

TEST_F(PillarChartTest, OnPaintDrawsOverTheFinishedPicture) {
  chart.SetOnPaint([&](QObject*) {
    platform::Canvas& c = chart.Canvas();
    c.font.Color = clWhite;
    c.brush.Style = platform::BrushStyle::Clear;  // a transparent background
    c.textAlign = platform::TA_LEFT | platform::TA_BOTTOM;
    c.TextOut(chart.Margins().Left + 100, chart.Margins().Top / 2, QStringLiteral("THD: 5.0%"));
  });
  SetValues(std::vector<double>(52, 0.0));
  int white = 0;
  for (int x = 150; x < 250; ++x)
    for (int y = 0; y < 15; ++y) white += Client(x, y) == clWhite;
  EXPECT_GT(white, 0);
}

class PillarHoverTest : public PillarChartTest {
 protected:
  void SetUp() override {
    host.resize(kCW + 40, kCH + 80);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&edit);
    chart.setFixedSize(kCW, kCH);
    layout->addWidget(&chart);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    edit.setFocus();
    chart.SetOnActiveRect([this](QObject* sender, int idx, double value, QString& s) {
      EXPECT_EQ(sender, &chart);
      EXPECT_TRUE(s.isEmpty());
      calls.push_back({idx, value});
      s = QStringLiteral("%1 V").arg(value);
    });
    std::vector<double> values(50, 0.0);
    values[3] = 50;
    values[4] = 20;
    SetValues(values);
    calls.clear();
  }
  void TearDown() override { layout_cleanup(); }
  void layout_cleanup() {
    chart.setParent(nullptr);
    edit.setParent(nullptr);
  }
  void Move(int x, int y) {
    // Qt drops a move to where the pointer already is (an earlier test's
    // window stood at the same place): step through a neutral point.
    QTest::mouseMove(&chart, QPoint(x == 1 ? 2 : 1, 1));
    QTest::mouseMove(&chart, QPoint(x, y));
    Settle();
  }
  bool TopTextShown() const {
    for (int x = kOx; x < kCW; ++x)
      for (int y = 0; y < 15; ++y)
        if (Client(x, y) == clWhite) return true;
    return false;
  }

  QWidget host;
  QLineEdit edit;
  std::vector<std::pair<int, double>> calls;
};

TEST_F(PillarHoverTest, HoverFramesTheBarTakesTheFocusAndAsksForTheText) {
  ASSERT_FALSE(chart.hasFocus());
  Move(kOx + 27, 300);
  EXPECT_TRUE(chart.hasFocus());
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), std::make_pair(3, 50.0));
  EXPECT_TRUE(TopTextShown());
  // The text stands on the background: no cell in the brush's colour.
  for (int y = 1; y < 15; ++y)
    for (int x = 1; x < kCW - 1; ++x)
      ASSERT_TRUE(Client(x, y) == clWhite || Client(x, y) == clBlack) << x << "," << y;
  // The yellow outline of the bar (x 25..31, height 200), raised 1 pixel.
  EXPECT_EQ(At(25, 100), clYellow);
  EXPECT_EQ(At(31, 100), clYellow);
  EXPECT_EQ(At(28, 1), clYellow);
  EXPECT_EQ(At(28, 201), clYellow);
  EXPECT_EQ(At(28, 100), clRed);

  // Into the gap between bars 3 and 4: nothing changes, nothing repaints.
  const QImage before = chart.Surface().copy();
  calls.clear();
  Move(kOx + 32, 300);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(chart.Surface(), before);

  // Onto bar 4: the frame follows.
  Move(kOx + 36, 40);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), std::make_pair(4, 20.0));
  EXPECT_EQ(At(33, 50), clYellow);
  EXPECT_EQ(At(25, 100), clRed);
}

TEST_F(PillarHoverTest, NoTextWithoutAHandlerButTheFrameStays) {
  chart.SetOnActiveRect(nullptr);
  Move(kOx + 27, 300);
  EXPECT_FALSE(TopTextShown());
  EXPECT_EQ(At(25, 100), clYellow);
}

TEST_F(PillarHoverTest, FocusLossReportsMinusOneAndLeavesThePictureUntilTheNextPaint) {
  Move(kOx + 27, 300);
  ASSERT_EQ(At(25, 100), clYellow);
  calls.clear();
  edit.setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(-1, 0.0));
  EXPECT_EQ(At(25, 100), clYellow);  // no repaint asked for
  chart.Repaint();
  EXPECT_EQ(At(25, 100), clRed);
  EXPECT_FALSE(TopTextShown());
}

TEST_F(PillarHoverTest, ItsOwnPopupMenuDoesNotCountAsFocusLoss) {
  Move(kOx + 27, 300);
  calls.clear();
  QTest::mouseClick(&chart, Qt::RightButton, {}, QPoint(kOx + 27, 300));
  ASSERT_TRUE(chart.PopupMenu()->isVisible());
  QCoreApplication::processEvents();
  EXPECT_TRUE(calls.empty() || calls.back().first != -1);
  chart.Repaint();  // new data while the menu is open keeps the frame
  EXPECT_EQ(At(25, 100), clYellow);
  chart.PopupMenu()->hide();
}

TEST_F(PillarHoverTest, TheSavedPictureHoldsTheHoverFrameAndText) {
  QTemporaryDir dir;
  testsupport::ScriptedDialogs dialogs;
  dialogs.fileAnswers.push_back(dir.filePath("hover.bmp"));
  Move(kOx + 27, 300);
  QTest::mouseClick(&chart, Qt::RightButton, {}, QPoint(kOx + 27, 300));
  ASSERT_TRUE(chart.PopupMenu()->isVisible());
  chart.PopupMenu()->actions().at(0)->trigger();
  chart.PopupMenu()->hide();
  const QImage saved(dir.filePath("hover.bmp"));
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(platform::FromQRgb(saved.pixel(kOx + 25, kOy - 100)), clYellow);
  bool text = false;
  for (int x = kOx; x < kCW && !text; ++x)
    for (int y = 0; y < 15 && !text; ++y) text = platform::FromQRgb(saved.pixel(x, y)) == clWhite;
  EXPECT_TRUE(text);
}

TEST_F(PillarHoverTest, ClickTakesTheFocusAndNewDataKeepsTheRememberedBar) {
  QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(chart.hasFocus());
  Move(kOx + 27, 300);
  calls.clear();
  std::vector<double> values(50, 0.0);
  values[3] = 75;
  SetValues(values);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), std::make_pair(3, 75.0));
  EXPECT_EQ(At(25, 250), clYellow);
}

TEST_F(PillarChartTest, TinyAndEmptySizesDrawOnlyBackgroundAndBorder) {
  SetValues(std::vector<double>(52, 50.0));
  int idx = -1;
  ASSERT_TRUE(chart.GetActiveRect({kOx + 4, 200}, idx));
  for (QSize size : {QSize(0, 0), QSize(10, 10), QSize(71, 51), QSize(72, 52), QSize(73, 53)}) {
    chart.resize(size);
    Settle();
    chart.Repaint();
    ASSERT_EQ(chart.Surface().size(), size.isEmpty() ? QSize(0, 0) : size);
    QTest::mouseMove(&chart, QPoint(size.width() / 2, size.height() / 2));
    Settle();
    if (size == QSize(10, 10) || size == QSize(71, 51) || size == QSize(72, 52)) {
      EXPECT_FALSE(chart.GetActiveRect({kOx + 4, 200}, idx)) << size.width();
      EXPECT_EQ(Client(0, 0), kBorder);
      EXPECT_EQ(Client(size.width() - 1, size.height() - 1), kBorder);
      for (int y = 1; y < size.height() - 1; ++y)
        for (int x = 1; x < size.width() - 1; ++x) ASSERT_EQ(Client(x, y), clBlack) << x << "," << y;
    }
  }
}

}  // namespace
