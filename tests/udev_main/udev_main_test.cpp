// The path a user takes, as built: the main window finds the meter through
// udev, connects, polls and shows its values, follows an unplug and a
// replug told by udev's uevents, and says goodbye on close.

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QTreeWidget>
#include <cstring>
#include <memory>

#include "meter_console/ufrmMain.h"
#include "meter_link/uPort.h"
#include "tests/main_window/session_fixture.h"
#include "tests/support/fake_meter.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/udev/umockdev_meter.h"

namespace {

using testsupport::Bytes;
using testsupport::FakeMeter;

// The upper bound for each wait on the window or on udev.
constexpr int kSettleMs = 10000;
using sessiontest::kConnectFrame;
using sessiontest::kDisconnectFrame;

// Counts frames whose bytes equal `frame` exactly, so a repeated connect shows up as a count above
// 1.
std::size_t Count(const FakeMeter &meter, const Bytes &frame) {
  std::size_t n = 0;
  for (const auto &f : meter.Frames())
    n += f.bytes == frame ? 1 : 0;
  return n;
}

// This is a 160-byte measure record with Urms as a host-order float at offset 24 and all else
// zero. The window shows it to two decimals, so 229.5f reads "229.50".
Bytes MeasurementWithUrms(float urms) {
  Bytes record(160, 0);
  std::memcpy(record.data() + 24, &urms, 4);
  return record;
}

TEST(UdevMainWindow, FindsConnectsFollowsUnplugAndReplugAndDisconnectsOnClose) {
  testsupport::ScriptedDialogs dialogs;
  auto &testbed = testsupport::UmockdevMeter::Instance();
  auto meter = std::make_unique<FakeMeter>();
  meter->SetRecord(FakeMeter::kMeasure, MeasurementWithUrms(229.5f));
  testbed.Plug(1, QStringLiteral("ttyACM0"), meter->SlavePath(), "0483",
               "5740");

  TfrmMain window;
  window.show();
  auto value = [&] {
    return window.lvMeasure200msData->topLevelItem(0)->text(1);
  };
  // The connect action becomes enabled only once the window has found the meter through udev
  // enumeration.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window.mmMeterConnect->isEnabled(); }, kSettleMs));

  window.mmMeterConnect->trigger();
  // The action is checked and the connect frame is sent within trigger(), before any event
  // processing.
  ASSERT_TRUE(window.mmMeterConnect->isChecked());
  ASSERT_FALSE(meter->Frames().empty());
  EXPECT_EQ(meter->Frames().front().bytes, kConnectFrame);
  ASSERT_TRUE(QTest::qWaitFor([&] { return value() == "229.50"; }, kSettleMs))
      << value().toStdString();

  // Unplugged: the line hangs up, then udev tells.
  meter->Line().HangUp();
  testbed.Unplug(1, QStringLiteral("ttyACM0"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !window.mmMeterConnect->isEnabled(); }, kSettleMs));
  EXPECT_FALSE(window.mmMeterConnect->isChecked());
  EXPECT_FALSE(window.FPort->Actived());

  // Plugged in again: it reconnects by itself, once.
  auto replugged = std::make_unique<FakeMeter>();
  // A different value, so the display proves that the new line is being polled.
  replugged->SetRecord(FakeMeter::kMeasure, MeasurementWithUrms(231.25f));
  testbed.Plug(1, QStringLiteral("ttyACM0"), replugged->SlavePath(), "0483",
               "5740");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window.mmMeterConnect->isChecked(); }, kSettleMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return value() == "231.25"; }, kSettleMs))
      << value().toStdString();
  // Exactly one connect frame shows that the automatic reconnect happened only once.
  EXPECT_EQ(Count(*replugged, kConnectFrame), 1u);

  // Closing must send the disconnect frame exactly once, close the port, raise no dialog and cause
  // no protocol errors on the meter side.
  EXPECT_TRUE(window.close());
  EXPECT_EQ(Count(*replugged, kDisconnectFrame), 1u);
  EXPECT_FALSE(window.FPort->Actived());
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_TRUE(replugged->Errors().empty());
}

} // namespace
