/*
 * Tests for the TWaveform chart and its series, each driven through a ShownChart whose Paint
 * returns the painted surface and whose At reads a client pixel for comparison with Rgb of a
 * colour. They cover the constructor defaults, which series the chart accepts, which setters leave
 * a paint pending, how the Y range is chosen, where points land and are clipped, the axis ticks,
 * labels and base line, the label pattern fallbacks, and paints with bad patterns, non-finite or
 * huge values and any client size. Cases in one test share a single chart and run in order, and
 * each AddYValues replaces a series' values, so later cases start from what earlier ones left.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <functional>
#include <limits>
#include <stdexcept>

#include "tests/charts/waveform_fixture.h"
#include "tests/support/scripted_dialogs.h"

namespace {

using wavetest::Rgb;
using wavetest::ShownChart;
using wavetest::Values;

// Values the automatic range must skip and that must break the drawn line rather than join it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A chart that is never shown, so only constructor state is read; a series made without a chart
// has an empty X format, unlike the chart's "%.0f".
TEST(WaveformChart, StartsWithOneLimeMainSeriesAndTheDocumentedProperties) {
  TWaveform chart;
  ASSERT_NE(chart.MainSeries(), nullptr);
  EXPECT_EQ(chart.Series(0), chart.MainSeries());
  // Only the main series exists at first, so index 1 is already past the list.
  EXPECT_THROW(chart.Series(1), std::out_of_range);
  EXPECT_EQ(chart.MainSeries()->Color(), clLime);
  EXPECT_EQ(chart.MainSeries()->parent(), &chart);
  EXPECT_EQ(chart.size(), QSize(105, 105));
  EXPECT_TRUE(chart.AxisYAuto());
  EXPECT_FALSE(chart.AxisXLabels());
  EXPECT_FALSE(chart.AxisYLabels());
  EXPECT_EQ(chart.AxisXLabelIntervalMin(), 30);
  EXPECT_EQ(chart.AxisYLabelIntervalMin(), 15);
  EXPECT_EQ(chart.AxisXFormat(), QStringLiteral("%.0f"));
  EXPECT_EQ(chart.AxisXDateFormat(), QStringLiteral("yyyy/mm/dd"));
  EXPECT_EQ(chart.AxisXTimeFormat(), QStringLiteral("hh:mm:ss"));
  EXPECT_EQ(chart.AxisYFormat(), QStringLiteral("%.2f"));
  EXPECT_EQ(chart.IndicatorColor(), clRed);
  EXPECT_FALSE(chart.AllowZoom());
  EXPECT_FALSE(chart.IndicatorShow());
  EXPECT_TRUE(chart.ShowBaseLine());
  EXPECT_EQ(chart.IndicatorIndex(), -1);
  EXPECT_EQ(chart.Margins().Left, 3);
  EXPECT_EQ(chart.PopupMenu()->actions().value(0)->objectName(), QStringLiteral("miSave"));
  EXPECT_EQ(TWaveformSeries(nullptr).AxisXFormat(), QString());
}

// AddSeries(nullptr) adds nothing, and SetSeries refuses null, a series with no chart and one
// owned by another chart, each time leaving slot 1 holding `added`.
TEST(WaveformChart, NullAndForeignSeriesAreIgnored) {
  ShownChart shown(120, 80);
  TWaveform& c = shown.chart;
  c.AddSeries(nullptr);
  EXPECT_THROW(c.Series(1), std::out_of_range);
  auto* added = new TWaveformSeries(&c);
  c.AddSeries(added);
  TWaveformSeries loose(nullptr);
  TWaveform other;
  auto* foreign = new TWaveformSeries(&other);
  other.AddSeries(foreign);
  // The cast gives the braced list one element type.
  for (TWaveformSeries* series : {static_cast<TWaveformSeries*>(nullptr), &loose, foreign}) {
    c.SetSeries(1, series);
    EXPECT_EQ(c.Series(1), added);
  }
  c.SetSeries(1, c.MainSeries());  // a series of this chart may stand anywhere
  EXPECT_EQ(c.Series(1), c.MainSeries());
  // The automatic range holds zero, so three values of 3 give 0 .. 3 and put the line on the top
  // row; point 0 sits at the left inset, hence client (3, 3).
  c.MainSeries()->AddYValues({3, 3, 3});  // on the plot's top row
  shown.Paint();
  EXPECT_EQ(shown.At(3, 3), Rgb(clLime));
}

// Each entry's `same` stores the current value and must leave nothing pending; `other` changes it
// and must leave a paint pending exactly when `repaints` is true. Entries run in order on one
// chart, so each `same` value is what earlier entries left, and entries with an empty `same` check
// only the change.
TEST(WaveformChart, SettersCompareBeforeTheyStoreAndRepaintOnlyWhereTheyShould) {
  ShownChart shown(200, 100);
  TWaveform& c = shown.chart;
  struct Setter {
    const char* name;
    std::function<void()> same, other;
    bool repaints;
  } setters[] = {
      {"AxisYAuto", [&] { c.SetAxisYAuto(true); }, [&] { c.SetAxisYAuto(false); }, true},
      {"AxisYMin", [&] { c.SetAxisYMin(c.AxisYMin()); }, [&] { c.SetAxisYMin(-7); }, false},
      {"AxisYMax", [&] { c.SetAxisYMax(c.AxisYMax()); }, [&] { c.SetAxisYMax(7); }, false},
      {"AxisXLabels", [&] { c.SetAxisXLabels(false); }, [&] { c.SetAxisXLabels(true); }, true},
      {"AxisXLabelIntervalMin", [&] { c.SetAxisXLabelIntervalMin(30); },
       [&] { c.SetAxisXLabelIntervalMin(40); }, true},
      {"AxisXIsDatetime", [&] { c.SetAxisXIsDatetime(false); }, [&] { c.SetAxisXIsDatetime(true); },
       true},
      {"AxisXFormat", [&] { c.SetAxisXFormat("%.0f"); }, [&] { c.SetAxisXFormat("%.1f"); }, true},
      {"AxisXDateFormat", [&] { c.SetAxisXDateFormat("yyyy/mm/dd"); },
       [&] { c.SetAxisXDateFormat("dd"); }, true},
      {"AxisXTimeFormat", [&] { c.SetAxisXTimeFormat("hh:mm:ss"); },
       [&] { c.SetAxisXTimeFormat("hh"); }, true},
      {"AxisYLabels", [&] { c.SetAxisYLabels(false); }, [&] { c.SetAxisYLabels(true); }, true},
      {"AxisYLabelIntervalMin", [&] { c.SetAxisYLabelIntervalMin(15); },
       [&] { c.SetAxisYLabelIntervalMin(20); }, true},
      {"AxisYFormat", [&] { c.SetAxisYFormat("%.2f"); }, [&] { c.SetAxisYFormat("%.3f"); }, false},
      {"IndicatorColor", [&] { c.SetIndicatorColor(clRed); }, [&] { c.SetIndicatorColor(clBlue); },
       false},
      {"AllowZoom", [&] { c.SetAllowZoom(false); }, [&] { c.SetAllowZoom(true); }, false},
      {"IndicatorShow", [&] { c.SetIndicatorShow(false); }, [&] { c.SetIndicatorShow(true); },
       false},
      {"ShowBaseLine", [&] { c.SetShowBaseLine(true); }, [&] { c.SetShowBaseLine(false); }, true},
      {"series AxisXFormat", [&] { c.MainSeries()->SetAxisXFormat(""); },
       [&] { c.MainSeries()->SetAxisXFormat("%.1f"); }, true},
      {"MainSeries nil", [&] { c.SetMainSeries(nullptr); }, [&] { c.SetMainSeries(nullptr); },
       false},
      {"Clear", [&] { c.Clear(); }, [&] { c.Clear(); }, false},
      {"AxisYSetMinMax", [] {}, [&] { c.AxisYSetMinMax(1, 2); }, true},
      {"AxisXSetMinMax", [] {}, [&] { c.AxisXSetMinMax(5, 20); }, true},
      {"AddYValues", [] {},
       [&] {
         // The only entry that gives the main series values, so the Clear entries above ran on a
         // chart with no values and asked for no paint.
         c.MainSeries()->AddYValues({1, 2});
       },
       true},
  };
  for (const Setter& s : setters) {
    // Update is expected to flush a pending paint, so each entry's checks start with none pending.
    c.Update();
    s.same();
    EXPECT_FALSE(c.PaintPending()) << s.name << " with its current value";
    s.other();
    EXPECT_EQ(c.PaintPending(), s.repaints) << s.name;
  }
  // AxisYAuto was switched off by its entry, so no paint recomputes these bounds after
  // AxisYSetMinMax(1, 2).
  EXPECT_EQ(c.AxisYMin(), 1);  // AxisYSetMinMax stores both bounds
  EXPECT_EQ(c.AxisYMax(), 2);
}

// Both series count toward the range. The range stretches to include zero (5 .. 10 gives 0 .. 10,
// -3 .. -1 gives -3 .. 0), an all-zero range widens to -1 .. 1, and infinities and NaN are left
// out, so 2, inf, NaN, -inf gives 0 .. 2.
TEST(WaveformChart, AutomaticRangeCoversEveryVisibleFiniteValueAndHoldsZero) {
  ShownChart shown(206, 106);
  TWaveform& c = shown.chart;
  auto* second = new TWaveformSeries(&c);
  c.AddSeries(second);
  struct Case {
    TArrOfDouble main, other;
    double min, max;
  } cases[] = {
      {{5, 10, 7}, {}, 0, 10},
      {{-3, -1}, {}, -3, 0},
      {{0, 0}, {}, -1, 1},
      {{5, 10}, {-3, 1}, -3, 10},
      {{2, kInf, kNaN, -kInf}, {}, 0, 2},
  };
  for (const Case& k : cases) {
    c.MainSeries()->AddYValues(k.main);
    second->AddYValues(k.other);
    shown.Paint();
    EXPECT_EQ(c.AxisYMin(), k.min);
    EXPECT_EQ(c.AxisYMax(), k.max);
  }
}

// With the automatic range off, bounds are drawn as set unless they are equal: 4 .. 4 becomes -4
// .. 4 and 0 .. 0 becomes -1 .. 1.
TEST(WaveformChart, ManualRangeIsDrawnAsSetWithEqualBoundsWidened) {
  ShownChart shown(206, 106);
  TWaveform& c = shown.chart;
  c.SetAxisYAuto(false);
  c.MainSeries()->AddYValues({1, 2, 3});
  struct Case {
    double min, max, wantMin, wantMax;
  } cases[] = {{4, 4, -4, 4}, {0, 0, -1, 1}, {-300, 800, -300, 800}};
  for (const Case& k : cases) {
    c.AxisYSetMinMax(k.min, k.max);
    shown.Paint();
    EXPECT_EQ(c.AxisYMin(), k.wantMin);
    EXPECT_EQ(c.AxisYMax(), k.wantMax);
  }
}

// 10 values over a 500-pixel plot give a step of 50, so point i stands at x = 50 * i; the X range
// set to 5 .. 20 does not move them.
TEST(WaveformChart, PointsSpreadNStepsAcrossThePlotWhateverTheXRangeWasSetTo) {
  ShownChart shown(506, 106);  // plot 500 pixels wide
  TWaveform& c = shown.chart;
  c.MainSeries()->AddYValues(Values(10, [](int) { return 1.0; }));
  c.AxisXSetMinMax(5, 20);
  shown.Paint();
  const TPointArray& points = c.MainSeries()->Points();
  ASSERT_EQ(points.size(), 10);
  EXPECT_EQ(points[0].x(), 0);
  EXPECT_EQ(points[1].x(), 50);
  EXPECT_EQ(points[9].x(), 450);

  // Replacing the values resets the X values and Y indexes to 0 .. n-1 and empties the point list.
  c.MainSeries()->AddYValues({7, 8});
  EXPECT_EQ(c.MainSeries()->XValues(), (TArrOfDouble{0, 1}));
  EXPECT_EQ(c.MainSeries()->YValueIndexs(), (TArrOfInteger{0, 1}));
  EXPECT_TRUE(c.MainSeries()->Points().isEmpty());  // until the next paint
}

// With the 3-pixel insets the plot is 100 x 50, so the 12-point series puts point 10 at plot x
// 100, client x 103, past the plot's right edge but still drawn.
TEST(WaveformChart, ALongerSeriesRunsPastThePlotAndIsClippedByTheControl) {
  ShownChart shown(106, 56);  // plot 100 x 50
  TWaveform& c = shown.chart;
  c.SetShowBaseLine(false);
  c.MainSeries()->AddYValues(Values(10, [](int) { return 1.0; }));
  auto* longer = new TWaveformSeries(&c);
  longer->SetColor(clFuchsia);
  c.AddSeries(longer);
  longer->AddYValues(Values(12, [](int) { return -1.0; }));
  shown.Paint();
  // Value -1 on the range -1 .. 1, 25 pixels per unit: Trunc(-25 + 0.5) is
  // -24, one row above the plot's bottom (y = 28 + 24).
  EXPECT_EQ(shown.At(103, 52), Rgb(clFuchsia));  // point 10 sits at x = 103
  // Point 11 would stand at client x 113, beyond the 106-pixel control; the flat segment toward it
  // still colours x 104 before the control clips it.
  EXPECT_EQ(shown.At(104, 52), Rgb(clFuchsia));
}

// While the main series is empty nothing is drawn, neither the border nor another series that has
// values, and OnPaint is not raised; once the main series has values the border appears and
// OnPaint runs once.
TEST(WaveformChart, EmptyMainSeriesLeavesTheErasedBackgroundAndRaisesNoOnPaint) {
  ShownChart shown(120, 80);
  TWaveform& c = shown.chart;
  int paints = 0;
  c.SetOnPaint([&](QObject* sender) {
    EXPECT_EQ(sender, &c);
    ++paints;
  });
  auto* other = new TWaveformSeries(&c);
  c.AddSeries(other);
  other->AddYValues({1, 5, 2});
  const QImage& surface = shown.Paint();
  // Sampling every seventh pixel is enough to find any line or border left on the black
  // background.
  for (int y = 0; y < surface.height(); y += 7)
    for (int x = 0; x < surface.width(); x += 7) ASSERT_EQ(shown.At(x, y), Rgb(clBlack));
  EXPECT_EQ(paints, 0);

  c.MainSeries()->AddYValues({1, 2});
  shown.Paint();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(shown.At(0, 0), Rgb(platform::ColorToRGB(clActiveBorder)));
  EXPECT_EQ(shown.At(119, 79), Rgb(platform::ColorToRGB(clActiveBorder)));
}

// The case of the label tables: range -3 .. 10 on a plot 450 x 260 (Y step
// 20, label step 0.8, 16 pixels apart) with 100 points (X step 4.5, a label
// every 10 points, 45 pixels apart).
class LabelledChart : public ::testing::Test {
 protected:
  // Margins in the order ShownChart takes them after width and height: left, top, right, bottom.
  static constexpr int kLeft = 50, kTop = 20, kRight = 10, kBottom = 20;
  static constexpr int kOriginY = kTop + 200;  // the value-0 row: 10 * 20 below the top inset
  LabelledChart()
      : shown_(kLeft + 450 + kRight, kTop + 260 + kBottom, kLeft, kTop, kRight, kBottom) {
    chart().SetAxisXLabels(true);
    chart().SetAxisYLabels(true);
    chart().MainSeries()->AddYValues(Values(100, [](int i) {
      // Point 0 at -3 and point 1 at 10 fix the automatic range at exactly -3 .. 10, 13 units over
      // 260 pixels.
      return i == 0 ? -3.0 : i == 1 ? 10.0 : 5.0;
    }));
  }
  TWaveform& chart() { return shown_.chart; }
  QRgb At(int x, int y) const { return shown_.At(x, y); }
  bool AnyWhite(int left, int top, int right, int bottom) const {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (At(x, y) == Rgb(clWhite)) return true;
    return false;
  }
  ShownChart shown_;
};

// Label steps of 0.8 units are 16 pixels: 12 steps fit above zero (9.6 <= 10, 10.4 does not) and 3
// below (2.4 <= 3, 3.2 does not), and the zero tick alone is red.
TEST_F(LabelledChart, YTicksStandAtEveryLabelStepWithTheRedZeroTick) {
  shown_.Paint();
  const int tickX = kLeft - 4;  // ticks run from x = -2 to -7 (end left out)
  for (int i = 1; i <= 12; ++i) {
    EXPECT_EQ(At(tickX, kOriginY - 16 * i), Rgb(clYellow)) << "up " << i;
    EXPECT_TRUE(AnyWhite(0, kOriginY - 16 * i - 6, kLeft - 12, kOriginY - 16 * i + 6))
        << "up " << i;
  }
  EXPECT_NE(At(tickX, kOriginY - 16 * 13), Rgb(clYellow));
  // Half a step up: no tick between label steps.
  EXPECT_NE(At(tickX, kOriginY - 8), Rgb(clYellow));
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(At(tickX, kOriginY + 16 * i), Rgb(clYellow)) << "down " << i;
  EXPECT_NE(At(tickX, kOriginY + 16 * 4), Rgb(clYellow));
  EXPECT_EQ(At(tickX, kOriginY), Rgb(clRed));
  EXPECT_TRUE(AnyWhite(0, kOriginY - 6, kLeft - 12, kOriginY + 6));  // the "0"
  // The axis line two pixels left of the plot.
  EXPECT_EQ(At(kLeft - 2, kOriginY - 100), Rgb(clYellow));
}

// y0 is the X axis row, 2 pixels under the plot; ticks stand under points 0, 10, .. 90, 45 pixels
// apart.
TEST_F(LabelledChart, XTicksStandUnderEveryTenthPointWithTheirLabels) {
  shown_.Paint();
  const int y0 = kTop + 260 + 2;
  EXPECT_EQ(At(kLeft - 2, y0), Rgb(clYellow));
  EXPECT_EQ(At(kLeft + 449, y0), Rgb(clYellow));
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(At(kLeft + 45 * i, y0 + 4), Rgb(clYellow)) << i;
    EXPECT_TRUE(AnyWhite(kLeft + 45 * i - 15, y0 + 7, kLeft + 45 * i + 15, y0 + 18)) << i;
  }
  // Point 100 does not exist, so no tick at the plot's right end.
  EXPECT_NE(At(kLeft + 450, y0 + 4), Rgb(clYellow));
  EXPECT_NE(At(kLeft + 22, y0 + 4), Rgb(clYellow));
}

// The count starts 60 pixels in, past where the line from -3 to 10 crosses the zero row; dotted
// means about half the remaining 390 pixels are blue.
TEST_F(LabelledChart, BaseLineIsDottedBlueAlongTheZeroRowAndCanBeSwitchedOff) {
  shown_.Paint();
  int blue = 0, black = 0;
  for (int x = kLeft + 60; x < kLeft + 450; ++x) {
    const QRgb p = At(x, kOriginY);
    if (p == Rgb(clBlue)) ++blue;
    if (p == Rgb(clBlack)) ++black;
  }
  EXPECT_EQ(blue + black, 390);
  EXPECT_NEAR(blue, 195, 3);
  EXPECT_NE(At(kLeft + 450, kOriginY), Rgb(clBlue));  // ends at the plot's right edge

  chart().SetShowBaseLine(false);
  shown_.Paint();
  for (int x = kLeft + 60; x < kLeft + 450; ++x) ASSERT_NE(At(x, kOriginY), Rgb(clBlue));
  // Without the base line the zero tick is still drawn red.
  EXPECT_EQ(At(kLeft - 4, kOriginY), Rgb(clRed));
}

// A range of 0 .. 10 puts zero on the plot's bottom row, so no yellow tick stands below it.
TEST_F(LabelledChart, ARangeFromZeroHasNoLabelsBelowItAndZeroAtThePlotBottom) {
  chart().MainSeries()->AddYValues(Values(100, [](int i) { return i == 1 ? 10.0 : 5.0; }));
  shown_.Paint();
  const int bottom = kTop + 260;
  EXPECT_EQ(At(kLeft - 4, bottom), Rgb(clRed));
  for (int y = bottom + 1; y < bottom + 20; ++y) EXPECT_NE(At(kLeft - 4, y), Rgb(clYellow)) << y;
}

// Pictures compare whole, so no test depends on a font's glyphs.
QImage Picture(const std::function<void(TWaveform&)>& setup) {
  // X values near 45000 give labels that differ between numeric and date patterns; Y values cycle
  // 0 .. 4.
  ShownChart shown(420, 120, 40, 10, 20, 40);
  shown.chart.SetAxisXLabels(true);
  shown.chart.MainSeries()->AddXYValues(Values(20, [](int i) { return 45000.25 + i; }),
                                        Values(20, [](int i) { return i % 5; }));
  setup(shown.chart);
  return shown.Paint().copy();
}

TEST(WaveformChartLabels, EmptyPatternsFallBackToTheirDefaults) {
  // An empty numeric pattern draws the same as "%.0f" and differently from "%.1f".
  const QImage numeric = Picture([](TWaveform& c) { c.SetAxisXFormat(""); });
  EXPECT_EQ(numeric, Picture([](TWaveform& c) { c.SetAxisXFormat("%.0f"); }));
  EXPECT_NE(numeric, Picture([](TWaveform& c) { c.SetAxisXFormat("%.1f"); }));

  // An empty date pattern writes the day before the month (and the time as
  // hh:mm:ss whatever the time pattern says).
  const QImage dayFirst = Picture([](TWaveform& c) {
    c.SetAxisXIsDatetime(true);
    c.SetAxisXDateFormat("");
    c.SetAxisXTimeFormat("hh");
  });
  EXPECT_EQ(dayFirst, Picture([](TWaveform& c) {
              c.SetAxisXIsDatetime(true);
              c.SetAxisXDateFormat("yyyy/dd/mm");
              c.SetAxisXTimeFormat("hh:mm:ss");
            }));
  // The default date pattern puts the month first, so it draws differently from the day-first
  // fallback.
  EXPECT_NE(dayFirst, Picture([](TWaveform& c) { c.SetAxisXIsDatetime(true); }));
}

TEST(WaveformChartLabels, ALabelIntervalOfNothingStillPaints) {
  // A million points and a range of a million, labelled as closely as the
  // minimums allow: one label per pixel, not one per point or per unit.
  ShownChart shown(606, 206, 60, 3, 3, 40);
  TWaveform& c = shown.chart;
  bool painted = false;
  c.SetOnPaint([&](QObject*) { painted = true; });
  c.SetAxisXLabels(true);
  c.SetAxisYLabels(true);
  // A negative and a zero minimum interval must still yield a finite number of labels.
  c.SetAxisXLabelIntervalMin(-1);
  c.SetAxisYLabelIntervalMin(0);
  c.MainSeries()->AddYValues(Values(1'000'000, [](int i) { return i; }));
  shown.Paint();
  EXPECT_TRUE(painted);
}

// "%d" cannot format a double, so the paint stops before OnPaint and leaves the surface black; the
// error box is queued and shows only once events are processed, with this text and the Error type.
TEST(WaveformChartLabels, ABadPatternEndsThePaintAndIsReportedAfterIt) {
  testsupport::ScriptedDialogs dialogs;
  ShownChart shown(200, 100);
  TWaveform& c = shown.chart;
  bool painted = false;
  c.SetOnPaint([&](QObject*) { painted = true; });
  c.SetAxisYLabels(true);
  c.SetAxisYFormat("%d");
  c.MainSeries()->AddYValues({1, 2, 3});
  const QImage& surface = shown.Paint();
  EXPECT_FALSE(painted);
  EXPECT_TRUE(dialogs.boxes.empty());  // never from inside the paint
  for (int y = 0; y < surface.height(); y += 5)
    for (int x = 0; x < surface.width(); x += 5) ASSERT_EQ(shown.At(x, y), Rgb(clBlack));
  QCoreApplication::processEvents();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text,
            QStringLiteral("Format '%d' invalid or incompatible with argument"));
  EXPECT_EQ(dialogs.boxes[0].type, platform::MsgType::Error);
}

TEST(WaveformChartValues, NonFiniteValuesBreakTheLineAndHugeOnesAreClamped) {
  ShownChart shown(106, 56);  // 10 points 10 pixels apart
  TWaveform& c = shown.chart;
  c.SetShowBaseLine(false);
  c.MainSeries()->AddYValues({1, 1, 1, 1, kNaN, 1, 1, kInf, 1, 1});
  shown.Paint();
  // With 10 points 10 pixels apart, NaN at point 4 and infinity at point 7 leave gaps from x 31 to
  // 49 and from 61 to 79, while the segments either side stay lime.
  const int top = 3;  // the range is 0 .. 1, so value 1 lies on the plot's top row
  EXPECT_EQ(shown.At(3 + 25, top), Rgb(clLime));
  for (int x = 3 + 31; x < 3 + 50; ++x) EXPECT_NE(shown.At(x, top), Rgb(clLime)) << x;
  EXPECT_EQ(shown.At(3 + 55, top), Rgb(clLime));
  for (int x = 3 + 61; x < 3 + 80; ++x) EXPECT_NE(shown.At(x, top), Rgb(clLime)) << x;

  c.SetAxisYAuto(false);
  c.AxisYSetMinMax(-1, 1);
  // Values of plus and minus 1e300 on a manual range of -1 .. 1 are clamped, so the line still
  // draws more than a few pixels.
  c.MainSeries()->AddYValues({1e300, -1e300, 1e300, 0});
  const QImage& surface = shown.Paint();  // must neither hang nor overflow
  int lime = 0;
  for (int y = 0; y < surface.height(); ++y)
    for (int x = 0; x < surface.width(); ++x) lime += shown.At(x, y) == Rgb(clLime);
  EXPECT_GT(lime, 10);
}

TEST(WaveformChartValues, AnyClientSizePaintsWithoutHangingOrCrashing) {
  ShownChart shown(300, 200, 50, 20, 10, 20);
  TWaveform& c = shown.chart;
  c.SetAxisXLabels(true);
  c.SetAxisYLabels(true);
  c.SetIndicatorShow(true);
  // The End key moves the shown indicator to the last point before each resize, and Home moves it
  // back after each paint, so indicator moves are tried at empty and tiny sizes too.
  c.MainSeries()->AddYValues(Values(1000, [](int i) { return i % 17 - 8.0; }));
  shown.Paint();
  QTest::keyClick(&c, Qt::Key_End);
  for (const QSize size : {QSize(0, 0), QSize(10, 10), QSize(71, 51), QSize(300, 200)}) {
    c.resize(size);
    QCoreApplication::processEvents();
    shown.Paint();
    // An empty size gives an empty surface; any other size gives a surface of exactly that size.
    EXPECT_EQ(c.Surface().size(), size.isEmpty() ? QSize(0, 0) : size);
    QTest::keyClick(&c, Qt::Key_Home);
  }
}

}  // namespace
