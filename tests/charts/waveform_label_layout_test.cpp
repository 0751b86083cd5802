#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTest>
#include <functional>
#include <vector>

#include "platform/date_time.h"
#include "tests/charts/waveform_fixture.h"
#include "tests/support/scripted_dialogs.h"

namespace {

using wavetest::Rgb;
using wavetest::ShownChart;
using wavetest::Values;

// The trend page's chart: its insets, label settings and date-time axis.
void SetUpTrendChart(TWaveform& c) {
  c.Margins() = platform::ControlMargins{70, 25, 10, 40};
  c.SetAxisXLabels(true);
  c.SetAxisYLabels(true);
  c.SetAxisXLabelIntervalMin(60);
  c.SetAxisYLabelIntervalMin(15);
  c.SetAxisXIsDatetime(true);
  c.SetAxisXDateFormat("yyyy/mm/dd");
  c.SetAxisXTimeFormat("hh:mm:ss");
  c.SetAxisYFormat("%.2f");
}

// The cells of the labels the last paint drew, each worked out from its
// text and place with the chart's font as the canvas measures it: X labels
// centred on their point, two lines 12 pixels apart on a date-time axis, Y
// labels ending at theirs.
std::vector<QRect> DrawnLabelCells(const TWaveform& c) {
  const QFontMetrics metrics(platform::ToQFont(c.Font()));
  std::vector<QRect> cells;
  for (const charts::AxisLabel& label : c.XLabelLayout().labels) {
    if (!label.shown) continue;
    QRect cell;
    int top = label.at.y();
    for (const QString& line : {label.text, label.text2}) {
      if (line.isEmpty()) break;
      const int w = metrics.horizontalAdvance(line);
      cell |= QRect(label.at.x() - w / 2, top, w, metrics.height());
      top += 12;
    }
    cells.push_back(cell);
  }
  std::vector<charts::AxisLabel> yLabels = c.YLabelLayout().labels;
  yLabels.push_back(c.YLabelLayout().zero);
  for (const charts::AxisLabel& label : yLabels) {
    if (!label.shown) continue;
    const int w = metrics.horizontalAdvance(label.text);
    cells.push_back(QRect(label.at.x() - w, label.at.y(), w, metrics.height()));
  }
  return cells;
}

// No label cut by the client area (nor drawn over its border), none over
// or against another, every white pixel (label text; nothing else in these pictures is
// white) inside a label's cell and some in each.
::testing::AssertionResult LabelsFit(const TWaveform& c) {
  const std::vector<QRect> cells = DrawnLabelCells(c);
  const QRect inside(1, 1, c.width() - 2, c.height() - 2);
  QImage allowed(c.size(), QImage::Format_Mono);
  allowed.fill(0);
  for (size_t i = 0; i < cells.size(); ++i) {
    if (!inside.contains(cells[i]))
      return ::testing::AssertionFailure()
             << "label " << i << " cut: " << cells[i].left() << ".." << cells[i].right() << ", "
             << cells[i].top() << ".." << cells[i].bottom() << " in " << c.width() << "x"
             << c.height();
    // Cells side by side may not even touch: "2014/06/012014/06/01".
    for (size_t j = i + 1; j < cells.size(); ++j)
      if (cells[i].adjusted(-1, 0, 1, 0).intersects(cells[j]))
        return ::testing::AssertionFailure() << "labels " << i << " and " << j << " run together";
    for (int y = cells[i].top(); y <= cells[i].bottom(); ++y)
      for (int x = cells[i].left(); x <= cells[i].right(); ++x) allowed.setPixel(x, y, 1);
  }
  const QImage& surface = c.Surface();
  for (int y = 0; y < surface.height(); ++y)
    for (int x = 0; x < surface.width(); ++x)
      if (surface.pixel(x, y) == Rgb(clWhite) && allowed.pixelIndex(x, y) == 0)
        return ::testing::AssertionFailure() << "text outside every label at " << x << "," << y;
  for (const QRect& cell : cells) {
    bool ink = false;
    for (int y = cell.top(); y <= cell.bottom() && !ink; ++y)
      for (int x = cell.left(); x <= cell.right() && !ink; ++x)
        ink = surface.pixel(x, y) == Rgb(clWhite);
    if (!ink) return ::testing::AssertionFailure() << "a label without text";
  }
  return ::testing::AssertionSuccess();
}

// A paint that failed reports after it; nothing here may fail.
::testing::AssertionResult NoErrorReported(const testsupport::ScriptedDialogs& dialogs) {
  QCoreApplication::processEvents();
  if (dialogs.boxes.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << dialogs.boxes[0].text.toStdString();
}

int ShownXLabels(const TWaveform& c) {
  int n = 0;
  for (const charts::AxisLabel& label : c.XLabelLayout().labels) n += label.shown;
  return n;
}

int WidestXLabel(const TWaveform& c) {
  const QFontMetrics metrics(platform::ToQFont(c.Font()));
  int widest = 0;
  for (const charts::AxisLabel& label : c.XLabelLayout().labels)
    widest = std::max(
        {widest, metrics.horizontalAdvance(label.text), metrics.horizontalAdvance(label.text2)});
  return widest;
}

enum class Inset { Kept, Widened, Half };

struct TrendCase {
  const char* name;
  int days;                             // the span of the recording
  int points;                           // spread evenly over it
  std::function<double(double)> value;  // of the time, 0 to 1 over the span
  Inset inset;
  bool allYLabels = true;  // false: some too wide even for half the chart
};

TEST(WaveformLabelLayout, TrendLabelsAreWholeAndApartAtTheTrendChartsSizes) {
  testsupport::ScriptedDialogs dialogs;
  const platform::TDateTime start = platform::EncodeDate(2014, 6, 1);
  const TrendCase cases[] = {
      {"voltage, one day at 1 s", 1, 86400, [](double t) { return 230 + 5 * t; }, Inset::Kept},
      {"voltage, 30 days at 30 s", 30, 86400, [](double t) { return 230 - 8 * t; }, Inset::Kept},
      {"energy to 1,270,500", 1, 86400, [](double t) { return 1'270'500 * t; }, Inset::Widened},
      {"energy to 10^9, 30 days", 30, 86400, [](double t) { return 1e9 * t; }, Inset::Widened},
      {"power below -10^6", 1, 86400, [](double t) { return -1.5e6 * t + 2e5; }, Inset::Widened},
      {"beyond any room", 1, 1000, [](double t) { return 1e150 * t; }, Inset::Half, false},
  };
  const QSize sizes[] = {{640, 320}, {1000, 420}, {1500, 600}};
  for (const TrendCase& trend : cases) {
    const TArrOfDouble times =
        Values(trend.points, [&](int i) { return start + double(trend.days) * i / trend.points; });
    const TArrOfDouble values =
        Values(trend.points, [&](int i) { return trend.value(double(i) / trend.points); });
    for (const QSize size : sizes) {
      SCOPED_TRACE(testing::Message()
                   << trend.name << " at " << size.width() << "x" << size.height());
      ShownChart shown(size.width(), size.height());
      TWaveform& c = shown.chart;
      SetUpTrendChart(c);
      c.MainSeries()->AddXYValues(times, values);
      shown.Paint();
      ASSERT_TRUE(NoErrorReported(dialogs));

      EXPECT_TRUE(LabelsFit(c));
      switch (trend.inset) {
        case Inset::Kept:
          EXPECT_EQ(c.PlotLeft(), 70);
          break;
        case Inset::Widened:
          EXPECT_GT(c.PlotLeft(), 70);
          break;
        case Inset::Half:
          EXPECT_EQ(c.PlotLeft(), size.width() / 2);
          break;
      }
      for (const charts::AxisLabel& label : c.YLabelLayout().labels)
        EXPECT_EQ(label.shown, trend.allYLabels) << label.text.toStdString();
      EXPECT_TRUE(c.YLabelLayout().zero.shown);
      // Labels as close as they fit: the step is the first candidate past
      // both the set minimum and the widest label plus its gap, and the
      // candidates at most double from one to the next.
      EXPECT_GE(ShownXLabels(c), 3);
      EXPECT_EQ(ShownXLabels(c), c.XLabelLayout().labels.size());
      EXPECT_LT(c.XLabelLayout().interval, 2 * std::max(60, WidestXLabel(c) + charts::kXLabelGap));
    }
  }
}

TEST(WaveformLabelLayout, WideNumbersAndATallFontStillFitOnAPlainAxis) {
  // X numbers too wide for the step the minimum gives and far wider at the
  // points of the next step searched, so that only a third search finds a
  // step they fit; in a font so tall that the lowest Y label reaches down
  // to the X labels. Then the default insets, where a date-time axis's
  // first label has no room.
  testsupport::ScriptedDialogs dialogs;
  ShownChart shown(700, 300, 3, 3, 3, 40);
  TWaveform& c = shown.chart;
  c.SetAxisXLabels(true);
  c.SetAxisYLabels(true);
  c.Font().Height = 18;
  c.MainSeries()->AddXYValues(
      Values(800, [](int i) { return i % 150 == 0 && i % 200 != 0 ? 1e12 + i : 1e6 + i; }),
      Values(800, [](int i) { return i % 50 - 20.0; }));
  shown.Paint();
  ASSERT_TRUE(NoErrorReported(dialogs));
  EXPECT_TRUE(LabelsFit(c));
  // The first would run into the lowest Y label; every other one shows.
  const charts::AxisLabels& numbers = c.XLabelLayout().labels;
  ASSERT_GE(numbers.size(), 4u);
  EXPECT_FALSE(numbers[0].shown);
  EXPECT_EQ(ShownXLabels(c), numbers.size() - 1);

  c.Font().Height = 11;
  c.SetAxisYLabels(false);
  c.SetAxisXIsDatetime(true);
  const platform::TDateTime start = platform::EncodeDate(2014, 6, 1);
  c.MainSeries()->AddXYValues(Values(1000, [&](int i) { return start + i / 1000.0; }),
                              Values(1000, [](int i) { return i % 50 - 20.0; }));
  shown.Paint();
  ASSERT_TRUE(NoErrorReported(dialogs));
  ASSERT_EQ(c.PlotLeft(), 3);
  EXPECT_TRUE(LabelsFit(c));
  ASSERT_FALSE(c.XLabelLayout().labels.empty());
  EXPECT_FALSE(c.XLabelLayout().labels[0].shown);  // half of it would stand left of the chart
  EXPECT_EQ(c.Surface().pixel(c.PlotLeft(), 300 - 40 + 2 + 4), Rgb(clYellow));  // its tick stays
  EXPECT_GE(ShownXLabels(c), 3);
}

TEST(WaveformLabelLayout, TheCursorAndTheZoomFollowAWidenedPlot) {
  ShownChart shown(600, 300, 50, 25, 10, 25);
  TWaveform& c = shown.chart;
  c.SetAxisYLabels(true);
  c.SetIndicatorShow(true);
  c.SetAllowZoom(true);
  c.MainSeries()->AddYValues(Values(100, [](int i) { return i * 1e7; }));
  shown.Paint();
  const int left = c.PlotLeft();
  ASSERT_GT(left, 60);
  const TPointArray& points = c.MainSeries()->Points();
  EXPECT_EQ(points.X(99), charts::PixelRound(99 * (600 - left - 10) / 100.0));
  EXPECT_EQ(c.Surface().pixel(left - 2, 150), Rgb(clYellow));  // the Y axis line

  QTest::mouseMove(&c, QPoint(left + points.X(30), 150));
  ASSERT_EQ(c.IndicatorIndex(), 30);
  EXPECT_EQ(c.Surface().pixel(left + points.X(30), 150), Rgb(clRed));

  const int from = left + points.X(20), to = left + points.X(40);
  QTest::mousePress(&c, Qt::LeftButton, {}, QPoint(from, 60));
  QTest::mouseMove(&c, QPoint(to, 200));
  QTest::mouseRelease(&c, Qt::LeftButton, {}, QPoint(to, 200));
  const TArrOfInteger& kept = c.MainSeries()->YValueIndexs();
  ASSERT_EQ(kept.size(), 21);
  EXPECT_EQ(kept.first(), 20);
}

}  // namespace
