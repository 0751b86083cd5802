// The Event page on real widgets: the list an event file fills, the charts
// a selection fills, their tabs, overlays, cursors and readouts.

#include "sd_records/event_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <bit>
#include <limits>

#include "charts/uWaveform.h"
#include "meter_protocol/value_formatter.h"
#include "platform/text_format.h"
#include "sd_records/event_list_model.h"
#include "tests/support/card_builder.h"
#include "tests/support/scripted_dialogs.h"

namespace {

using testsupport::EventRecord;

// Drives a TEventView placed on a shown widget with event files written by CardBuilder. It checks
// the list model's rows and selection, and the series, tabs, cursors, overlays and readouts of the
// three TWaveform charts. Ramp and AsShown build input samples and the fixed-length series the
// charts should show from them. The EventPage fixture sets the view's texts and colours before the
// page is shown, names each file uniquely by a counter, and offers helpers that select a row, read
// a cell, paint a chart's tab and call a chart's readout handler directly. Dialogs go to
// ScriptedDialogs, which records them in its boxes list.
std::vector<float> Ramp(int n, float from = 0) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) v[static_cast<size_t>(k)] = from + static_cast<float>(k);
  return v;
}

// Cuts v to n points, or pads it with zeros up to n. For example, a 256-long ramp padded with 9999
// up to 512 and taken with n = 256 keeps only the ramp.
TArrOfDouble AsShown(const std::vector<float>& v, int n) {
  TArrOfDouble out(n, 0.0);
  for (int k = 0; k < n && k < int(v.size()); ++k) out[k] = v[static_cast<size_t>(k)];
  return out;
}

class EventPage : public ::testing::Test {
 protected:
  // Names and colours are set before the first ShowEvent. The page is shown and events are
  // processed so the widgets have real sizes before any chart is painted.
  void SetUp() override {
    view.InitEventStrs();
    view.InitEventWaveformColors();
    page.resize(900, 600);
    page.show();
    QCoreApplication::processEvents();
  }

  // The counter makes each call write a new name (E1.KEV, E2.KEV, ...), so no file is written
  // twice within one test.
  QString Show(const std::vector<EventRecord>& records) {
    const QString file =
        card.EventFile(QStringLiteral("KQV71/EVENT/A/E%1.KEV").arg(++files), records);
    view.ShowEvent(file);
    return file;
  }
  // Replaces any selection with the whole row through the list's selection model, so the view
  // reacts as it would to a change made in the list.
  void Select(int row) {
    view.lvEvents->selectionModel()->setCurrentIndex(
        view.FEventList->index(row, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // Gives -1 when no row, or more than one row, is selected.
  int SelectedRow() const {
    const QModelIndexList rows = view.lvEvents->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.front().row() : -1;
  }
  QString Text(int row, TEventColumn column) const {
    return view.FEventList->index(row, column).data().toString();
  }
  // The Y values of the chart's main series, which are what it plots.
  static TArrOfDouble Shown(const TWaveform* chart) { return chart->MainSeries()->YValues(); }
  // Paints the chart's page and the chart now.
  void Paint(TWaveform* chart, int page) {
    view.pcWave->setCurrentIndex(page);
    QCoreApplication::processEvents();
    chart->Repaint();
  }
  // Calls the chart's readout handler as the chart would for a cursor at index. When the handler
  // leaves handled false, the view has declined and nullopt is returned.
  std::optional<QString> Readout(TWaveform* chart, int index) {
    QString text;
    bool handled = false;
    chart->OnIndicatorValueShow()(chart, index, text, handled);
    return handled ? std::optional<QString>(text) : std::nullopt;
  }

  // Declared first, so the C locale is in place before the formatter and view are built and stays
  // until after they are destroyed.
  platform::ScopedUserFormats formats{QLocale::c()};
  testsupport::ScriptedDialogs dialogs;
  testsupport::CardBuilder card;
  TValueFormatter formatter;
  QWidget page;
  // Declared after page and formatter, so both are built before the view and destroyed after it.
  TEventView view{&page, formatter};
  int files = 0;
};

TEST_F(EventPage, AFileFillsTheListAndSelectsItsFirstEventWithOneChange) {
  EventRecord a, b, c;
  a.index = 4;
  a.u = Ramp(300, 1);
  a.i = Ramp(300, -1);
  b.index = 5;
  b.eventClass = 2;
  b.status = 1;
  b.u = Ramp(300, 10);
  c.index = 6;
  // Only a and b go into the first file; c is kept for the second file.
  Show({a, b});
  ASSERT_EQ(view.FEventList->rowCount(), 2);
  EXPECT_EQ(view.FSDEvnets().size(), 2u);
  // Stored indexes 4 and 5 show as 5 and 6, one more than the stored index.
  EXPECT_EQ(Text(0, ecNo), "5");
  EXPECT_EQ(Text(1, ecNo), "6");
  EXPECT_EQ(Text(1, ecEvent), "SWELL");
  EXPECT_EQ(Text(1, ecInOut), "OUT");
  EXPECT_EQ(view.FEventList->headerData(ecInOut, Qt::Horizontal).toString(), "IN/OUT");
  EXPECT_EQ(SelectedRow(), 0);
  // The first row is selected without any call to Select, and its samples fill the voltage and
  // current charts.
  EXPECT_EQ(Shown(view.UWaveform), AsShown(a.u, 300));
  EXPECT_EQ(Shown(view.IWaveform), AsShown(a.i, 300));
  // The X values are the sample numbers 0 to 299.
  EXPECT_EQ(view.UWaveform->MainSeries()->XValues(), AsShown(Ramp(300), 300));

  Select(1);
  EXPECT_EQ(Shown(view.UWaveform), AsShown(b.u, 300));

  // The next file: the rows go without a word, selecting the first is the
  // one change.
  QSignalSpy changes(view.lvEvents->selectionModel(), &QItemSelectionModel::selectionChanged);
  Show({c, a, b});
  // Exactly one selectionChanged is counted, so replacing the rows emitted none.
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(view.FEventList->rowCount(), 3);
  EXPECT_EQ(SelectedRow(), 0);
  // c's index 6 shows as "7", so row 0 now holds c.
  EXPECT_EQ(Text(0, ecNo), "7");

  // Rows the list does not have change nothing.
  view.lvEventsChange(3);
  view.lvEventsChange(-1);
  EXPECT_EQ(Shown(view.UWaveform), AsShown(c.u, 300));
}

TEST_F(EventPage, AFileThatIsIgnoredOrFailsLeavesThePreviousEvents) {
  EventRecord a;
  a.u = Ramp(300, 100);
  Show({a});
  // At 4601 bytes this is one byte more than one 4600-byte record (two records make 9200 in the
  // browser test), so it is not a whole number of records.
  const QString odd = card.File("KQV71/EVENT/A/odd.kev", QByteArray(4601, 0));
  const QString empty = card.File("KQV71/EVENT/A/empty.kev");
  const QString gone = card.Path("KQV71/EVENT/A/gone.kev");
  // None of the three files replaces the list, the selection or the chart.
  for (const QString& file : {odd, empty, gone}) {
    view.ShowEvent(file);
    EXPECT_EQ(view.FEventList->rowCount(), 1) << file.toStdString();
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_EQ(Shown(view.UWaveform), AsShown(a.u, 300));
  }
  // Lets any message delivered through the event loop arrive before the boxes are counted.
  QCoreApplication::processEvents();
  // The odd and the empty file are only ignored; of the three, just the missing one is reported,
  // as an error naming its path.
  ASSERT_EQ(dialogs.boxes.size(), 1u) << "only the file that could not be opened is reported";
  EXPECT_EQ(dialogs.boxes[0].type, platform::MsgType::Error);
  EXPECT_TRUE(dialogs.boxes[0].text.contains(gone)) << dialogs.boxes[0].text.toStdString();
}

TEST_F(EventPage, ATransientShowsItsPageAndADipAfterItGoesBackToTheVoltagePage) {
  EventRecord transient, dip;
  transient.eventClass = 1;
  transient.aux = Ramp(256, 1);
  transient.aux.resize(512, 9999);  // stored beyond what is drawn
  dip.eventClass = 3;
  dip.aux = Ramp(512, 500);
  Show({transient, dip});
  // Class 1 makes the third tab visible.
  EXPECT_TRUE(view.pcWave->isTabVisible(2));
  EXPECT_EQ(view.pcWave->tabText(2), "Trans-Waveform");
  EXPECT_EQ(Shown(view.AuxWaveform), AsShown(transient.aux, 256));

  // With the transient tab current, selecting the dip (class 3) hides that tab and moves to the
  // voltage page.
  view.pcWave->setCurrentIndex(2);
  Select(1);
  EXPECT_FALSE(view.pcWave->isTabVisible(2));
  EXPECT_EQ(view.pcWave->currentWidget(), view.tsUWaveform);
  EXPECT_EQ(Shown(view.AuxWaveform), AsShown(transient.aux, 256)) << "kept behind its hidden tab";

  // Coming back to a transient from the current page shows the tab again but does not switch to
  // it.
  view.pcWave->setCurrentIndex(1);
  Select(0);
  EXPECT_TRUE(view.pcWave->isTabVisible(2));
  EXPECT_EQ(view.pcWave->currentWidget(), view.tsIWaveform) << "the page shown stays";
}

TEST_F(EventPage, ANewSelectionClearsOnlyTheVoltageCursor) {
  EventRecord a, b;
  a.eventClass = b.eventClass = 1;
  // The aux chart still shows only 256 points, so End then Left puts its cursor on 254, while the
  // 300-point charts land on 298.
  a.u = a.i = a.aux = Ramp(300);
  b.u = b.i = b.aux = Ramp(300, 1000);
  b.ctRatio = 1000;  // the current readout of b has no decimals left
  Show({a, b});
  const std::pair<TWaveform*, int> charts[] = {
      {view.UWaveform, 0}, {view.IWaveform, 1}, {view.AuxWaveform, 2}};
  // Each chart is painted on its own tab first, so it has a size and a plot before the keys move
  // its cursor.
  for (const auto& [chart, page] : charts) {
    Paint(chart, page);
    QTest::keyClick(chart, Qt::Key_End);
    QTest::keyClick(chart, Qt::Key_Left);
  }
  ASSERT_EQ(view.UWaveform->IndicatorIndex(), 298);
  ASSERT_EQ(view.IWaveform->IndicatorIndex(), 298);
  ASSERT_EQ(view.AuxWaveform->IndicatorIndex(), 254);

  Select(1);
  EXPECT_EQ(view.UWaveform->IndicatorIndex(), -1);
  EXPECT_EQ(view.IWaveform->IndicatorIndex(), 298);
  EXPECT_EQ(view.AuxWaveform->IndicatorIndex(), 254);
  // b holds 1298 at index 298 of the current and 1254 at index 254 of aux. The kept cursors
  // therefore read the newly selected event's values.
  EXPECT_EQ(Readout(view.IWaveform, 298), "Cursor(298): 1.298K");
  EXPECT_EQ(Readout(view.AuxWaveform, 254), "Cursor(254): 1.25400K");
}

TEST_F(EventPage, AReadoutAfterAZoomNamesTheStoredSample) {
  EventRecord a;
  a.u = Ramp(300);
  Show({a});
  TWaveform* chart = view.UWaveform;
  Paint(chart, 0);
  // Before any zoom, chart index 120 is stored sample 120, and on a ramp its value is 120.
  EXPECT_EQ(Readout(chart, 120), "Cursor(120): 120.00");

  const int left = chart->Margins().Left;
  const int right = chart->width() - chart->Margins().Right;
  const int middle = chart->height() / 2;
  // Drags a box from the middle of the plot to near its right edge, which zooms in on the right
  // half.
  QTest::mousePress(chart, Qt::LeftButton, {}, QPoint(left + (right - left) / 2, middle - 20));
  QTest::mouseMove(chart, QPoint(right - 5, middle + 20));
  QTest::mouseRelease(chart, Qt::LeftButton, {}, QPoint(right - 5, middle + 20));
  // YValueIndexs maps each visible point to the number of its stored sample.
  const TArrOfInteger& stored = chart->MainSeries()->YValueIndexs();
  ASSERT_GT(stored.value(0), 100) << "zoomed in on the right half";
  const int first = stored[0];

  // Visible index 0 now names stored sample `first`, and on a ramp its value equals that number.
  EXPECT_EQ(Readout(chart, 0), QStringLiteral("Cursor(%1): %1.00").arg(first));
  EXPECT_EQ(Readout(chart, int(stored.size())), std::nullopt) << "no visible value there";
}

TEST_F(EventPage, TheOverlaysFollowTheSelectedEvent) {
  EventRecord worst, plain;
  worst.status = 1;
  worst.u = plain.u = Ramp(300);
  worst.threshold = plain.threshold = 253;
  Show({worst, plain});
  TWaveform* chart = view.UWaveform;
  const int left = chart->Margins().Left;
  // Whether the band above the plot shows `colour` between the columns.
  const auto inBand = [&](TColor colour, int from, int to) {
    const QImage& surface = chart->Surface();
    for (int y = 3; y < chart->Margins().Top; ++y)
      for (int x = left + from; x < left + to && x < surface.width(); ++x)
        if (surface.pixel(x, y) == platform::ToQRgb(colour)) return true;
    return false;
  };

  Paint(chart, 0);
  // The three bands match the overlay X offsets 3, 133 and 263.
  EXPECT_TRUE(inBand(clMenuHighlight, 3, 133));
  EXPECT_TRUE(inBand(clYellow, 133, 263));
  EXPECT_TRUE(inBand(clYellow, 263, 400)) << "the worst level of status 1";

  Select(1);
  Paint(chart, 0);
  EXPECT_TRUE(inBand(clYellow, 133, 263));
  EXPECT_FALSE(inBand(clYellow, 263, 400));

  // With nothing selected, the overlays go and the view leaves the readout to the chart.
  view.lvEvents->selectionModel()->clearSelection();
  Paint(chart, 0);
  EXPECT_FALSE(inBand(clMenuHighlight, 0, 400));
  EXPECT_FALSE(inBand(clYellow, 0, 400));
  EXPECT_EQ(Readout(chart, 0), std::nullopt) << "the chart's own readout";
}

TEST_F(EventPage, SamplesThatAreNoNumbersStayOutOfTheRange) {
  EventRecord a;
  a.u = Ramp(300, -2);
  a.u[10] = std::numeric_limits<float>::quiet_NaN();
  a.u[11] = std::numeric_limits<float>::infinity();
  a.u[12] = -std::numeric_limits<float>::infinity();
  a.u[13] = std::bit_cast<float>(0x4997E5E0u);  // the meter's no-value mark
  Show({a});
  Paint(view.UWaveform, 0);
  // Loose bounds: the ramp runs from -2 to 297, and the four non-numbers must not stretch the axis
  // beyond it.
  EXPECT_LE(view.UWaveform->AxisYMax(), 400);
  EXPECT_GE(view.UWaveform->AxisYMin(), -10);
  // Index 13 holds the no-value mark and reads "-", while +inf at index 11 reads "OL".
  EXPECT_EQ(Readout(view.UWaveform, 13), "Cursor(013): -");
  EXPECT_EQ(Readout(view.UWaveform, 11), "Cursor(011): OL");
}

}  // namespace
