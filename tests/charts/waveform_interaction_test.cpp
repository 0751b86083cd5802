/*
 * Tests of the waveform chart's cursor, readout, zoom and saved picture, run on shown charts. The
 * CursorChart fixture builds a 506 x 103 chart whose 20-pixel top inset holds the readout band.
 * Its handler records the index of every readout the chart asks for, and Fill paints the data so
 * that point columns exist. Each test then drives the chart with QTest mouse and key events. It
 * checks the cursor index, the recorded readouts, the series' kept values and pixels of the
 * surface against copies taken earlier.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "charts/waveform_readout.h"
#include "tests/charts/waveform_fixture.h"
#include "tests/support/scripted_dialogs.h"

namespace {

using wavetest::Differences;
using wavetest::Rgb;
using wavetest::ShownChart;
using wavetest::Values;

// A plot 500 x 80 below a 20-pixel band for the readout.
class CursorChart : public ::testing::Test {
 protected:
  static constexpr int kLeft = 3, kTop = 20;
  // Insets 3, 20, 3, 3 leave a plot of 500 x 80, covering columns 3 to 502 and rows 20 to 99.
  CursorChart() : shown_(506, 103, kLeft, kTop, 3, 3) {
    chart().SetIndicatorShow(true);
    // Each readout must reach the handler with an empty text and handled still false, so readouts_
    // counts exactly how often the chart asked.
    chart().SetOnIndicatorValueShow(
        [this](QObject* sender, int index, QString& text, bool& handled) {
          EXPECT_EQ(sender, &chart());
          EXPECT_TRUE(text.isEmpty());
          EXPECT_FALSE(handled);
          readouts_ << index;
        });
  }
  TWaveform& chart() { return shown_.chart; }
  const TPointArray& points() { return chart().MainSeries()->Points(); }
  // Points hold plot-relative X, so the left inset is added to get a surface column. With 10
  // points, 50 pixels apart, Column(2) is 3 + 100 = 103.
  int Column(int index) { return kLeft + points()[index].x(); }
  void Fill(int n) {
    // Values cycle through -3 to 3. The paint lays out the points that Column reads.
    chart().MainSeries()->AddYValues(Values(n, [](int i) { return (i % 7) - 3.0; }));
    shown_.Paint();
  }
  // Row 60 lies inside the plot rows 20 to 99.
  void MoveTo(int x, int y = 60) { QTest::mouseMove(&chart(), QPoint(x, y)); }
  void Drag(QPoint from, QPoint to) {
    QTest::mousePress(&chart(), Qt::LeftButton, {}, from);
    QTest::mouseMove(&chart(), to);
    QTest::mouseRelease(&chart(), Qt::LeftButton, {}, to);
  }

  ShownChart shown_;
  QList<int> readouts_;
};

// A cursor move may change only the cursor's own column and the readout band. Moving again
// restores the column that was saved under the line.
TEST_F(CursorChart, AMoveRedrawsOnlyTheCursorColumnsAndTheReadoutBand) {
  Fill(10);  // points 50 pixels apart
  const QImage clean = chart().Surface().copy();
  MoveTo(kLeft + 101);
  ASSERT_EQ(chart().IndicatorIndex(), 2);
  EXPECT_EQ(readouts_, QList<int>{2});
  const QImage first = chart().Surface().copy();
  EXPECT_EQ(first.pixel(Column(2), 60), Rgb(clRed));
  bool bandText = false;
  for (const QPoint& p : Differences(clean, first)) {
    // The band is rows 2 to 19 across the plot's width; any other changed pixel must be in the
    // cursor column.
    const bool inBand = p.y() >= 2 && p.y() < kTop && p.x() >= kLeft && p.x() < 503;
    ASSERT_TRUE(p.x() == Column(2) || inBand) << p.x() << "," << p.y();
    bandText |= inBand && first.pixel(p) == Rgb(clLime);
  }
  EXPECT_TRUE(bandText);

  // The next move puts the saved column back exactly.
  MoveTo(kLeft + 310);
  ASSERT_EQ(chart().IndicatorIndex(), 6);
  const QImage second = chart().Surface().copy();
  // Every plot row of the old column must match the picture from before any cursor was drawn.
  for (int y = kTop; y < 100; ++y) ASSERT_EQ(second.pixel(Column(2), y), clean.pixel(Column(2), y));
  EXPECT_EQ(second.pixel(Column(6), 60), Rgb(clRed));
  // The same index again draws nothing new.
  MoveTo(kLeft + 305);
  // Column(6) is 303, so x 308 still picks index 6. The surface stays as it was, and no third
  // readout is recorded.
  EXPECT_EQ(chart().Surface(), second);
  EXPECT_EQ(readouts_, (QList<int>{2, 6}));
}

// The table runs in order, so a step that causes no move keeps the index left by the step before
// it.
TEST_F(CursorChart, TheMouseColumnChoosesThePoint) {
  Fill(10);
  struct Step {
    int x, index;
  } steps[] = {
      {1, 0},                              // left of the plot: the first point
      {505, 9},                            // right of it: the last point
      {kLeft + 100, 2}, {kLeft + 480, 2},  // between the last point and the plot's edge: no move
      {kLeft + 75, 1},                     // exactly between two points: the left one
  };
  // With 10 points, the last point stands at surface column 453 and the plot ends at 502. x = 78
  // lies halfway between columns 53 and 103.
  for (const Step& s : steps) {
    MoveTo(s.x);
    EXPECT_EQ(chart().IndicatorIndex(), s.index) << s.x;
  }
}

// A paint draws the cursor line again. After new data, an index beyond the new points draws no
// line and restores no saved column.
TEST_F(CursorChart, APaintRedrawsTheCursorAndAnIndexLeftFromOlderDataDrawsNothing) {
  Fill(300);
  QTest::keyClick(&chart(), Qt::Key_End);
  ASSERT_EQ(chart().IndicatorIndex(), 299);
  shown_.Paint();
  EXPECT_EQ(shown_.At(Column(299), 60), Rgb(clRed));

  const int oldColumn = Column(299);
  // Key_Left then yields 2, so the series now holds three values and index 299 points past them.
  chart().MainSeries()->AddYValues({1, 2, 3});  // the cursor index stays at 299
  const QImage fresh = shown_.Paint().copy();
  for (int y = kTop; y < 100; ++y)
    for (int x = 0; x < fresh.width(); ++x) ASSERT_NE(shown_.At(x, y), Rgb(clRed));
  QTest::keyClick(&chart(), Qt::Key_Left);
  EXPECT_EQ(chart().IndicatorIndex(), 2);
  // The column saved under the old line belongs to the old picture: it is
  // not put back onto the new one.
  for (int y = kTop; y < 100; ++y)
    ASSERT_EQ(shown_.At(oldColumn, y), fresh.pixel(oldColumn, y)) << y;
}

// Right on a chart without a cursor starts at 0. PageUp and PageDown step by 10 and stop at 0 and
// 99, while Up, Down and letter keys leave the index alone.
TEST_F(CursorChart, KeysMoveTheCursorAndClampAtTheEnds) {
  Fill(100);
  struct Step {
    Qt::Key key;
    int index;
  } steps[] = {{Qt::Key_Right, 0},   {Qt::Key_PageDown, 10}, {Qt::Key_End, 99},
               {Qt::Key_PageUp, 89}, {Qt::Key_PageDown, 99}, {Qt::Key_Up, 99},
               {Qt::Key_Down, 99},   {Qt::Key_Home, 0},      {Qt::Key_Left, 0},
               {Qt::Key_A, 0}};
  for (const Step& s : steps) {
    QTest::keyClick(&chart(), s.key);
    EXPECT_EQ(chart().IndicatorIndex(), s.index) << s.key;
  }
  EXPECT_EQ(shown_.At(Column(0), 60), Rgb(clRed));

  // With the cursor hidden, keys no longer move the index.
  chart().SetIndicatorShow(false);
  QTest::keyClick(&chart(), Qt::Key_End);
  EXPECT_EQ(chart().IndicatorIndex(), 0);
}

// Without points, keys set no index and ask for no readout.
TEST_F(CursorChart, KeysOnAnEmptyChartLeaveNoCursor) {
  shown_.Paint();
  QTest::keyClick(&chart(), Qt::Key_Right);
  EXPECT_EQ(chart().IndicatorIndex(), -1);
  EXPECT_TRUE(readouts_.isEmpty());
}

// This test builds its own chart in a window next to a line edit. The window must be active before
// focus can move.
TEST_F(CursorChart, HoveringTakesTheKeyboardFocusFromAnotherControl) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* edit = new QLineEdit;
  auto* chart = new TWaveform;
  layout->addWidget(edit);
  layout->addWidget(chart);
  chart->SetIndicatorShow(true);
  chart->MainSeries()->AddYValues({1, 2, 3});
  window.resize(300, 200);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  chart->Repaint();
  edit->setFocus();
  ASSERT_TRUE(edit->hasFocus());
  // The event is sent straight to the chart, so a mouse move with no button held is enough to set
  // an index and take focus.
  QMouseEvent move(QEvent::MouseMove, QPointF(60, 50), chart->mapToGlobal(QPointF(60, 50)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(chart, &move);
  EXPECT_NE(chart->IndicatorIndex(), -1);
  EXPECT_TRUE(chart->hasFocus());
}

// A drag right and down keeps only the points between its two ends, here indexes 10 to 59. The
// full values stay in BackYValues and XValues, so the total count is unchanged.
TEST_F(CursorChart, DragRightAndDownZoomsToThePointsItSpans) {
  chart().SetAllowZoom(true);
  Fill(300);
  MoveTo(kLeft + 200);
  ASSERT_NE(chart().IndicatorIndex(), -1);
  const QPoint from(Column(10), 30), to(Column(59), 80);
  const int cursor = chart().IndicatorIndex();
  readouts_.clear();
  QTest::mousePress(&chart(), Qt::LeftButton, {}, from);
  // The press takes the cursor away; the owner is asked even for a blank band.
  EXPECT_EQ(readouts_, QList<int>{cursor});
  // The press took the cursor away, so its column is no longer red.
  EXPECT_NE(shown_.At(Column(cursor), 60), Rgb(clRed));
  QTest::mouseMove(&chart(), to);
  // The rubber band: a dotted outline from the press to the mouse.
  EXPECT_EQ(shown_.At(from.x(), from.y()), Rgb(platform::ColorToRGB(clActiveBorder)));
  QTest::mouseRelease(&chart(), Qt::LeftButton, {}, to);

  const TWaveformSeries* main = chart().MainSeries();
  ASSERT_EQ(main->YValues().size(), 50);
  EXPECT_EQ(main->YValueIndexs().first(), 10);
  EXPECT_EQ(main->YValueIndexs().last(), 59);
  EXPECT_EQ(main->YValues().first(), main->BackYValues()[10]);
  EXPECT_EQ(main->XValues().size(), 300);  // the total count stays
  EXPECT_EQ(chart().IndicatorIndex(), -1);
  EXPECT_EQ(main->Points().size(), 50);  // repainted at once

  // The readout counts from the first visible point and shows its stored X.
  const QString text = charts::DefaultIndicatorText({chart().MainSeries()}, *main, 0, {});
  EXPECT_TRUE(text.startsWith(QStringLiteral("Cursor(1/300 10 )  "))) << text.toStdString();
}

// 1000 points over 500 columns put two in each column, so a one-pixel drag spans 2 to 4 points.
TEST_F(CursorChart, ADragOfOnePixelZoomsWhenItCoversTwoPoints) {
  chart().SetAllowZoom(true);
  Fill(1000);  // two points per pixel column
  Drag(QPoint(kLeft + 100, 40), QPoint(kLeft + 101, 41));
  EXPECT_GE(chart().MainSeries()->YValues().size(), 2);
  EXPECT_LE(chart().MainSeries()->YValues().size(), 4);
}

// A drag over x 63 to 123 spans only point 2. A drag over 463 to 493 lies past the last point at
// 453. Neither zooms, and both restore the picture from before the drag.
TEST_F(CursorChart, ADragOverOnePointOrNoneOnlyPutsThePictureBack) {
  chart().SetAllowZoom(true);
  chart().SetIndicatorShow(false);
  Fill(10);
  const QImage before = chart().Surface().copy();
  for (const auto& [from, to] : {std::pair{QPoint(kLeft + 60, 30), QPoint(kLeft + 120, 80)},
                                 std::pair{QPoint(kLeft + 460, 30), QPoint(kLeft + 490, 80)}}) {
    Drag(from, to);
    EXPECT_EQ(chart().MainSeries()->YValues().size(), 10);
    EXPECT_EQ(chart().Surface(), before);
  }

  // A shown cursor stays away after such a drag until a move changes it.
  chart().SetIndicatorShow(true);
  // After the drag, x 104 picks index 2 again, which is no change, so no line is drawn. Index 3 at
  // x 154 draws one.
  MoveTo(kLeft + 100);
  ASSERT_EQ(shown_.At(Column(2), 60), Rgb(clRed));
  Drag(QPoint(kLeft + 60, 30), QPoint(kLeft + 120, 80));
  EXPECT_EQ(chart().Surface(), before);
  MoveTo(kLeft + 101);
  EXPECT_EQ(chart().Surface(), before);
  MoveTo(kLeft + 151);
  EXPECT_EQ(shown_.At(Column(3), 60), Rgb(clRed));
}

// After zooming, a drag up and left unzooms only if it moves at least 20 pixels both across and
// down. A 19-pixel move in either direction leaves the zoom.
TEST_F(CursorChart, ADragUpAndLeftBy20PixelsUnzoomsAndBy19OnlyRepaints) {
  chart().SetAllowZoom(true);
  Fill(300);
  Drag(QPoint(Column(10), 30), QPoint(Column(59), 80));
  ASSERT_EQ(chart().MainSeries()->YValues().size(), 50);
  Drag(QPoint(200, 80), QPoint(181, 60));
  EXPECT_EQ(chart().MainSeries()->YValues().size(), 50);
  Drag(QPoint(200, 80), QPoint(180, 61));
  EXPECT_EQ(chart().MainSeries()->YValues().size(), 50);
  Drag(QPoint(200, 80), QPoint(180, 60));
  EXPECT_EQ(chart().MainSeries()->YValues().size(), 300);
  EXPECT_EQ(chart().MainSeries()->YValueIndexs().last(), 299);
}

// Every series is cut to the main series' index range. The shorter series keeps only the indexes
// it has, 20 to 29.
TEST_F(CursorChart, ASecondSeriesIsCutAtTheSamePositionsAndAShorterOneKeepsWhatItHas) {
  chart().SetAllowZoom(true);
  auto* second = new TWaveformSeries(&chart());
  auto* shorter = new TWaveformSeries(&chart());
  chart().AddSeries(second);
  chart().AddSeries(shorter);
  second->AddYValues(Values(300, [](int i) { return i * 0.01; }));
  shorter->AddYValues(Values(30, [](int i) { return i * 0.1; }));
  Fill(300);
  Drag(QPoint(Column(20), 30), QPoint(Column(59), 80));
  EXPECT_EQ(second->YValues().size(), 40);
  EXPECT_EQ(second->YValueIndexs().first(), 20);
  EXPECT_EQ(shorter->YValues().size(), 10);
  EXPECT_EQ(shorter->YValueIndexs().last(), 29);
  // The readout shows nothing for the shorter series past its end.
  QTest::keyClick(&chart(), Qt::Key_End);
  // The zoomed main series holds 40 points, so End gives index 39.
  EXPECT_EQ(chart().IndicatorIndex(), 39);
}

// The default readout is "Cursor(position/count X )" followed by each series' value at the index.
// A series uses its own format where it has one, and a series too short for the index adds
// nothing.
TEST(WaveformReadout, DefaultTextListsEverySeriesValueAtTheCursor) {
  platform::ScopedUserFormats c(QLocale::c());
  TWaveform chart;
  auto* second = new TWaveformSeries(&chart);
  auto* third = new TWaveformSeries(&chart);
  auto* shorter = new TWaveformSeries(&chart);
  chart.AddSeries(second);
  chart.AddSeries(third);
  chart.AddSeries(shorter);
  chart.MainSeries()->AddXYValues({10, 20, 30}, {1, 2, 3});
  second->AddYValues({4, 5, 6});
  second->SetAxisXFormat("MAX =%.3f");
  third->AddYValues({7, 8, 9});
  shorter->AddYValues({0.5});
  const QList<TWaveformSeries*> all = {chart.MainSeries(), second, third, shorter};
  const TWaveformSeries& main = *chart.MainSeries();

  EXPECT_EQ(charts::DefaultIndicatorText(all, main, 1, {}),
            QStringLiteral("Cursor(2/3 20 )  2.00 ,MAX =5.000 ,8.00 "));
  // The handler's text stands first and loses its first character.
  EXPECT_EQ(charts::DefaultIndicatorText({chart.MainSeries()}, main, 0, {}, QStringLiteral("ab")),
            QStringLiteral("Cursor(1/3 10 )  b,1.00 "));
  // The formats are: date-time or not, the X number format, the date pattern and the time pattern.
  // Here %.1f shapes the X value.
  EXPECT_EQ(charts::DefaultIndicatorText({}, main, 2, {false, QStringLiteral("%.1f"), {}, {}}),
            QStringLiteral("Cursor(3/3 30.0 )  "));

  // X values shorter than the Y values: no X text.
  chart.MainSeries()->AddXYValues({10}, {1, 2, 3});
  // The count shown is that of the X values, 1, and the X text is blank.
  EXPECT_EQ(charts::DefaultIndicatorText({chart.MainSeries()}, main, 2, {}),
            QStringLiteral("Cursor(3/1  )  3.00 "));

  // A date-time axis without its own date pattern: "yy/mm/dd", "hh:mm:ss".
  chart.MainSeries()->AddXYValues({45000.25}, {1});
  EXPECT_EQ(charts::DefaultIndicatorText({chart.MainSeries()}, main, 0, {true, {}, {}, {}}),
            QStringLiteral("Cursor(1/1 23/03/15 06:00:00)  1.00 "));
  const charts::ReadoutFormats own{true, {}, QStringLiteral("yyyy/mm/dd"), QStringLiteral("hh:mm")};
  EXPECT_EQ(charts::DefaultIndicatorText({chart.MainSeries()}, main, 0, own),
            QStringLiteral("Cursor(1/1 2023/03/15 06:00)  1.00 "));
}

TEST(WaveformReadout, AHandledTextIsShownAsTheHandlerLeftIt) {
  // A handler that sets handled gets its text drawn in lime in the band rows 2 to 19.
  ShownChart shown(306, 103, 3, 20, 3, 3);
  TWaveform& chart = shown.chart;
  chart.SetIndicatorShow(true);
  chart.MainSeries()->AddYValues({1, 2, 3});
  chart.SetOnIndicatorValueShow([](QObject*, int, QString& text, bool& handled) {
    text = QStringLiteral("|||||");
    handled = true;
  });
  shown.Paint();
  QTest::keyClick(&chart, Qt::Key_Right);
  int lime = 0;
  for (int y = 2; y < 20; ++y)
    for (int x = 0; x < 306; ++x) lime += shown.At(x, y) == Rgb(clLime);
  EXPECT_GT(lime, 0);
}

TEST(WaveformReadout, OnAChartNarrowerThanItsReadoutTheNewTextCoversTheOld) {
  // The readout band spans the plot; left of it a wide text is not blanked.
  ShownChart shown(200, 60, 60, 20, 3, 3);
  TWaveform& chart = shown.chart;
  chart.SetIndicatorShow(true);
  chart.MainSeries()->AddYValues(Values(9, [](int i) { return i % 3; }));
  chart.SetOnIndicatorValueShow([](QObject*, int index, QString& text, bool& handled) {
    text = QString(60, QChar('1' + index));
    handled = true;
  });
  shown.Paint();
  for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_End})
    QTest::keyClick(&chart, key);
  ASSERT_EQ(chart.IndicatorIndex(), 8);
  const QImage moved = chart.Surface().copy();
  // One readout on a fresh picture: the moves left nothing of theirs behind.
  EXPECT_EQ(moved, shown.Paint());
}

}  // namespace

namespace {

// The popup menu's first action asks for a file, answered by the scripted dialogs, and saves the
// surface with the cursor line and readout drawn.
TEST(WaveformPicture, SavingWithTheCursorShownKeepsTheLineAndTheReadout) {
  testsupport::ScriptedDialogs dialogs;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("wave.bmp"));
  dialogs.fileAnswers.push_back(path);
  ShownChart shown(306, 103, 3, 20, 3, 3);
  TWaveform& chart = shown.chart;
  chart.SetIndicatorShow(true);
  chart.MainSeries()->AddYValues(Values(30, [](int i) { return i % 4; }));
  shown.Paint();
  QTest::keyClick(&chart, Qt::Key_End);
  // 3 is the chart's left inset.
  const int column = 3 + chart.MainSeries()->Points().X(29);

  QAction* save = chart.PopupMenu()->actions().value(0);
  ASSERT_NE(save, nullptr);
  save->trigger();
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  // The file is read back as RGB32 before it is compared with the surface pixel for pixel.
  const QImage saved = QImage(path).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(saved.size(), chart.Surface().size());
  EXPECT_EQ(saved, chart.Surface());
  EXPECT_EQ(saved.pixel(column, 60), Rgb(clRed));
  int lime = 0;
  for (int y = 2; y < 20; ++y)
    for (int x = 0; x < 306; ++x) lime += saved.pixel(x, y) == Rgb(clLime);
  EXPECT_GT(lime, 0);
}

}  // namespace
