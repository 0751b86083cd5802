// A trend recording on a card, the way a user meets it in the real window:
// the card is mounted, the recording is selected in the tree, and the
// Trend page lists it and plots its first channel.
//
// Set KQV_TREND_SCREENSHOT to a file name to keep a picture of the panel.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDockWidget>
#include <QMouseEvent>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <cmath>
#include <memory>

#include "charts/uWaveform.h"
#include "meter_console/ufrmMain.h"
#include "meter_protocol/uTypeDef.h"
#include "tests/support/card_builder.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_removable_disks.h"
#include "tests/support/test_usb_devices.h"
#include "tests/support/trend_builder.h"

namespace {

using testsupport::TrendStat;

// A day of mains voltage at one point a minute: a slow swing, a dip in the
// evening, the maxima and minima around the averages.
float Voltage(int channel, int64_t point, TrendStat stat) {
  if (channel != 0) return testsupport::TrendSample(channel, point, stat);
  const double t = static_cast<double>(point) / 1440;
  const double avg = 229 + 3 * std::sin(2 * M_PI * (t - 0.3)) -
                     6 * std::exp(-std::pow((t - 0.78) * 30, 2)) + 0.4 * std::sin(point * 1.7);
  const double spread = 1.2 + 0.5 * std::fabs(std::sin(point * 0.9));
  switch (stat) {
    case TrendStat::Max:
      return static_cast<float>(avg + spread);
    case TrendStat::Min:
      return static_cast<float>(avg - spread);
    default:
      return static_cast<float>(avg);
  }
}

TEST(SDCardTrend, ASelectedRecordingShowsItsPropertiesAndChart) {
  testsupport::ScriptedDialogs dialogs;
  testsupport::TestUsbDevices devices;
  testsupport::TestRemovableDisks disks;
  testsupport::CardBuilder card;
  testsupport::TrendRecordSpec spec;
  spec.points = 1440;
  spec.intervalIndex = 6;     // one minute
  spec.enableTimeIndex = 11;  // one day
  spec.startStamp = GetInt64FromeDateTime(platform::EncodeDate(2024, 1, 5));
  spec.names = {{0, "Urms"}, {1, "Irms"}};
  spec.units = {{0, "V"}, {1, "A"}};
  spec.sample = Voltage;
  testsupport::WriteTrendRecord(card.Folder("KQV71/TREND/R0007"), spec);

  auto window = std::make_unique<TfrmMain>();
  window->resize(1500, 950);
  window->show();
  auto* tree = window->findChild<QTreeView*>("tvSD");
  auto* list = window->findChild<QTreeWidget*>("lvTrend");
  auto* channels = window->findChild<QComboBox*>("cbbSDTrendChs");
  auto* chart = window->findChild<TWaveform*>("wfTrend0");
  ASSERT_TRUE(tree && list && channels && chart);

  disks.Insert(card.Root());
  ASSERT_TRUE(QTest::qWaitFor([&] { return tree->model()->rowCount() == 1; }, 5000));
  window->dpStore->raise();
  const QAbstractItemModel& model = *tree->model();
  const QModelIndexList recording =
      model.match(model.index(0, 0, model.index(0, 0)), Qt::DisplayRole, "R0007");
  ASSERT_EQ(recording.size(), 1);
  tree->selectionModel()->setCurrentIndex(recording[0], QItemSelectionModel::ClearAndSelect);

  EXPECT_TRUE(chart->isVisible());
  EXPECT_EQ(list->topLevelItem(0)->text(1), "0007");
  EXPECT_EQ(list->topLevelItem(3)->text(1), "1 Day");
  EXPECT_EQ(list->topLevelItem(4)->text(1), "1 Minute");
  EXPECT_EQ(list->topLevelItem(6)->text(1), "1440");
  EXPECT_EQ(channels->count(), 173);
  EXPECT_EQ(channels->currentText(), "Urms");
  for (int s = 0; s < 3; ++s) EXPECT_EQ(chart->Series(s)->YValues().size(), 1440);
  EXPECT_FLOAT_EQ(chart->Series(1)->YValues()[100], Voltage(0, 100, TrendStat::Max));

  // The cursor somewhere in the evening dip, with its readout.
  QTest::qWait(50);
  const QPointF at(chart->Margins().Left + (chart->width() - 80) * 0.78, chart->height() / 2.0);
  QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(chart, &move);
  EXPECT_GT(chart->IndicatorIndex(), 1000);

  // Lines of all three colours are on the screen.
  const QImage& shown = chart->Surface();
  int lime = 0, yellow = 0, blue = 0;
  for (int y = chart->Margins().Top; y < shown.height() - chart->Margins().Bottom; ++y)
    for (int x = chart->Margins().Left; x < shown.width() - chart->Margins().Right; ++x) {
      const QRgb p = shown.pixel(x, y) & 0xFFFFFF;
      lime += p == 0x00FF00;
      yellow += p == 0xFFFF00;
      blue += p == 0x0000FF;
    }
  EXPECT_GT(lime, 1000);
  EXPECT_GT(yellow, 1000);
  EXPECT_GT(blue, 1000);

  const QString keep = qEnvironmentVariable("KQV_TREND_SCREENSHOT");
  if (!keep.isEmpty()) {
    EXPECT_TRUE(window->dpStore->grab().save(keep));
  }
  EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
