#pragma once
// The main window with a fake meter on a pseudo-terminal, plugged in
// through the test device source: the path a user takes, without udev.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QTest>
#include <QTreeWidget>
#include <chrono>
#include <cstring>
#include <memory>

#include "meter_console/ufrmMain.h"
#include "meter_link/uPort.h"
#include "tests/support/fake_meter.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_usb_devices.h"

namespace sessiontest {

using testsupport::Bytes;
using testsupport::FakeMeter;
using Clock = std::chrono::steady_clock;

inline const Bytes kConnectFrame = {0xA0, 0xA1, 0xA2, 0xA3, 0x12, 0x00, 0x00, 0x00, 0x00,
                                    0x00, 0x00, 0x03, 0x00, 0x00, 0x01, 0xFF, 0x03, 0x01};
inline const Bytes kDisconnectFrame = {0xA0, 0xA1, 0xA2, 0xA3, 0x12, 0x00, 0x00, 0x00, 0x00,
                                       0x00, 0x00, 0x03, 0x00, 0x00, 0x01, 0x00, 0x04, 0x00};

inline void PutFloat(Bytes& bytes, std::size_t offset, float value) {
  std::memcpy(bytes.data() + offset, &value, 4);
}
inline void PutU32(Bytes& bytes, std::size_t offset, uint32_t value) {
  std::memcpy(bytes.data() + offset, &value, 4);
}

// Generous bounds: the machine may be loaded.
constexpr int kSettleMs = 8000;

class MeterSession : public ::testing::Test {
 protected:
  void TearDown() override { window.reset(); }

  void PlugMeter() {
    plugged = devices.Plug(meter->SlavePath());
    QCoreApplication::processEvents();
  }
  void UnplugMeter() {
    meter->Line().HangUp();
    devices.Unplug(plugged);
  }
  void MakeWindow() {
    window = std::make_unique<TfrmMain>();
    window->show();
  }
  // Gives the Connect command as the user does; true when connected.
  bool Connect() {
    window->mmMeterConnect->trigger();
    return window->mmMeterConnect->isChecked();
  }
  // Waits, serving the window's event loop (decoding runs there), until the
  // meter has seen `count` reads of `command`.
  static bool WaitForReads(const FakeMeter& fake, uint8_t command, std::size_t count,
                           int timeoutMs = kSettleMs) {
    return QTest::qWaitFor([&] { return fake.CountOf(command) >= count; }, timeoutMs);
  }
  QString Value(int row) const { return window->lvMeasure200msData->topLevelItem(row)->text(1); }
  QString Unit(int row) const { return window->lvMeasure200msData->topLevelItem(row)->text(2); }
  std::size_t CountFrames(const Bytes& bytes) const {
    std::size_t n = 0;
    for (const auto& frame : meter->Frames()) n += frame.bytes == bytes ? 1 : 0;
    return n;
  }

  testsupport::ScriptedDialogs dialogs;
  testsupport::TestUsbDevices devices;
  std::unique_ptr<FakeMeter> meter = std::make_unique<FakeMeter>();
  QString plugged;
  std::unique_ptr<TfrmMain> window;
};

}  // namespace sessiontest
