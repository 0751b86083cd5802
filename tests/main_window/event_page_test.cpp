// The Event page of the real window: an event file on a card mounted while
// the program runs is selected in the tree, and its events fill the list
// and the charts.
//
// Set KQV_EVENT_PAGE_SCREENSHOT to a file name to keep a picture of the
// panel.

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <cmath>
#include <memory>

#include "charts/uWaveform.h"
#include "meter_console/ufrmMain.h"
#include "tests/support/card_builder.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_removable_disks.h"
#include "tests/support/test_usb_devices.h"

namespace {

// Searches only column 0 of the direct children of `parent` and returns the first row whose
// display data equals `text`, or an invalid index when no row matches, so callers must check
// isValid before using the result.
QModelIndex Child(const QAbstractItemModel& model, const QModelIndex& parent, const QString& text) {
  for (int row = 0; row < model.rowCount(parent); ++row)
    if (model.index(row, 0, parent).data() == text) return model.index(row, 0, parent);
  return {};
}

// Whether the chart's picture holds a pixel of `colour` inside its plot.
bool Draws(const TWaveform& chart, TColor colour) {
  // Only the plot area between the chart's margins is scanned, so axis and frame pixels never
  // count; one pixel whose colour exactly equals the converted colour is enough, and blended edge
  // pixels do not match.
  const QImage& surface = chart.Surface();
  const platform::ControlMargins& m = chart.Margins();
  for (int y = m.Top; y < surface.height() - m.Bottom; ++y)
    for (int x = m.Left; x < surface.width() - m.Right; ++x)
      if (surface.pixel(x, y) == platform::ToQRgb(colour)) return true;
  return false;
}

// The card is mounted only after the window exists, so the tree has to pick up a disk that appears
// while the program is running.
TEST(EventPage, AnEventFileSelectedInTheTreeFillsTheListAndTheCharts) {
  testsupport::ScriptedDialogs dialogs;
  testsupport::TestUsbDevices devices;
  testsupport::TestRemovableDisks disks;
  testsupport::CardBuilder card;
  // Three events share the same waveforms; only their index, second and class differ.
  std::vector<testsupport::EventRecord> events(3);
  for (int n = 0; n < 3; ++n) {
    testsupport::EventRecord& e = events[static_cast<size_t>(n)];
    e.index = static_cast<uint32_t>(n);
    e.second = static_cast<uint8_t>(10 * n);
    e.threshold = 253;
    e.occur = 280.5f;
    e.worst = 301.25f;
    e.status = 1;
    // Voltage and current have 300 samples with a period of 100 samples, so each holds three
    // cycles; the current is shifted by 10 samples.
    for (int j = 0; j < 300; ++j) {
      e.u.push_back(static_cast<float>(325 * std::sin(j * 2 * M_PI / 100)));
      e.i.push_back(static_cast<float>(12 * std::sin((j - 10) * 2 * M_PI / 100)));
    }
    for (int k = 0; k < 512; ++k)
      e.aux.push_back(static_cast<float>(600 * std::exp(-k / 40.0) * std::sin(k / 6.0)));
  }
  events[0].eventClass = 1;
  events[1].eventClass = 3;
  events[2].eventClass = 2;
  card.EventFile("KQV71/EVENT/20240105/EVT0001.KEV", events);

  auto window = std::make_unique<TfrmMain>();
  window->resize(1280, 860);
  window->show();
  auto* tree = window->findChild<QTreeView*>("tvSD");
  auto* list = window->findChild<QTreeView*>("lvEvents");
  auto* pages = window->findChild<QTabWidget*>("pcWave");
  auto* voltage = window->findChild<TWaveform*>("UWaveform");
  auto* current = window->findChild<TWaveform*>("IWaveform");
  auto* transient = window->findChild<TWaveform*>("AuxWaveform");
  // All six widgets are looked up by object name and checked together before any of them is
  // dereferenced.
  ASSERT_TRUE(tree && list && pages && voltage && current && transient);
  EXPECT_EQ(voltage->MainSeries()->Color(), clBlue);
  EXPECT_EQ(current->MainSeries()->Color(), clRed);
  EXPECT_EQ(transient->MainSeries()->Color(), clBlue);

  disks.Insert(card.Root());
  // The tree gains its single root row only once the inserted card has been noticed, which may
  // take up to 5 seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return tree->model()->rowCount() == 1; }, 5000));
  const QAbstractItemModel& model = *tree->model();
  const QModelIndex folder = Child(model, model.index(0, 0), "20240105");
  const QModelIndex file = Child(model, folder, "EVT0001.KEV");
  ASSERT_TRUE(file.isValid());
  window->dpStore->raise();
  // Selecting the file in the tree is the only step that loads its events into the list and the
  // charts.
  tree->selectionModel()->setCurrentIndex(file, QItemSelectionModel::ClearAndSelect);

  ASSERT_TRUE(list->isVisible());
  ASSERT_EQ(list->model()->rowCount(), 3);
  EXPECT_EQ(list->model()->index(0, 2).data(), "10:09:00.007");
  EXPECT_EQ(list->model()->index(0, 3).data(), "TRANSIENT");
  EXPECT_EQ(list->model()->index(1, 3).data(), "DIP");
  EXPECT_EQ(list->selectionModel()->selectedRows().value(0).row(), 0);
  EXPECT_TRUE(pages->isTabVisible(2));
  EXPECT_EQ(voltage->MainSeries()->YValues().size(), 300);
  EXPECT_EQ(transient->MainSeries()->YValues().size(), 256);

  // The test waits until the voltage chart has actually painted blue inside its plot, so the
  // screenshot and the mouse move both act on a drawn chart.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Draws(*voltage, clBlue); }, 5000));
  const QString keep = qEnvironmentVariable("KQV_EVENT_PAGE_SCREENSHOT");
  if (!keep.isEmpty()) {
    EXPECT_TRUE(window->dpStore->grab().save(keep));
  }
  // The pointer is moved to one third of the width at mid height; a non-negative indicator index
  // shows that the chart mapped that position to a sample.
  QTest::mouseMove(voltage, QPoint(voltage->width() / 3, voltage->height() / 2));
  EXPECT_GE(voltage->IndicatorIndex(), 0);
  EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
