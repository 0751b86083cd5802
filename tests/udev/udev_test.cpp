// The port over the real libudev layer: enumeration, the udev monitor's add
// and remove events, and the line behind the node, all in a umockdev testbed.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

#include "meter_link/uPort.h"
#include "platform/usb_devices.h"
#include "tests/support/fake_meter_line.h"
#include "tests/udev/umockdev_meter.h"

namespace {

using namespace std::chrono_literals;
using testsupport::Bytes;
using testsupport::FakeMeterLine;
using testsupport::UmockdevMeter;

bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

void Pump(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Sends a polled read and expects the meter's answer back through the port.
void Converse(TCOMPort& port, FakeMeterLine& line) {
  std::mutex mutex;
  Bytes got;
  port.SetOnReceiveData([&](const std::uint8_t* data, std::uint32_t len) {
    std::lock_guard lock(mutex);
    got.insert(got.end(), data, data + len);
  });
  const Bytes answer = FakeMeterLine::MeterFrame({22, 1, 0x12, 0x34});
  line.QueueAnswer({22, 1, 0x12, 0x34});
  const Bytes poll = FakeMeterLine::PcFrameBytes({22, 0}, 1);
  const std::size_t before = line.FrameCount();
  ASSERT_TRUE(port.Send(poll.data(), static_cast<std::uint32_t>(poll.size())));
  ASSERT_TRUE(line.WaitForFrames(before + 1, 5s));
  EXPECT_EQ(line.Frames().back().bytes, poll);
  EXPECT_TRUE(PumpUntil([&] {
    std::lock_guard lock(mutex);
    return got.size() >= answer.size();
  }));
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(got, answer);
  }
  port.SetOnReceiveData(nullptr);  // not under `mutex`: the callback takes it
}

TEST(UdevMeter, FindsThePluggedMeterFollowsUnplugAndReplugAndIgnoresOtherDevices) {
  UmockdevMeter& testbed = UmockdevMeter::Instance();
  auto line = std::make_unique<FakeMeterLine>();
  testbed.Plug(1, QStringLiteral("ttyACM0"), line->SlavePath(), "0483", "5740");

  // Made after the plug: the enumeration finds the meter.
  TCOMPort port(nullptr, 0x0483, 0x5740);
  int arrivals = 0, removals = 0;
  port.SetOnArrival([&](TCOMPort*) { ++arrivals; });
  port.SetOnRemoval([&](TCOMPort* sender) {
    ++removals;
    sender->Close();  // as the main window does
  });
  const QString path = port.DevicePath();
  EXPECT_TRUE(path.contains(QStringLiteral("VID_0483&PID_5740"))) << path.toStdString();
  EXPECT_EQ(platform::InterfaceNode(path), QStringLiteral("/dev/ttyACM0"));
  ASSERT_TRUE(port.Open());
  Converse(port, *line);
  Pump(300);  // the add events of the plug, if they come late, report nothing new
  EXPECT_EQ(arrivals, 0);

  // Another USB serial device comes and goes: nothing for the port.
  FakeMeterLine otherLine;
  testbed.Plug(2, QStringLiteral("ttyUSB0"), otherLine.SlavePath(), "10c4", "ea60");
  Pump(300);
  testbed.Unplug(2, QStringLiteral("ttyUSB0"));
  Pump(300);
  EXPECT_EQ(arrivals + removals, 0);
  EXPECT_TRUE(port.Actived());
  EXPECT_EQ(port.DevicePath(), path);

  // Unplug: the line hangs up first, then the removal arrives.
  line->HangUp();
  testbed.Unplug(1, QStringLiteral("ttyACM0"));
  ASSERT_TRUE(PumpUntil([&] { return removals > 0; }));
  Pump(300);
  EXPECT_EQ(removals, 1);
  EXPECT_FALSE(port.Actived());
  EXPECT_EQ(port.DevicePath(), QString());

  // Replug with a new line behind the same node name.
  line = std::make_unique<FakeMeterLine>();
  testbed.Plug(1, QStringLiteral("ttyACM0"), line->SlavePath(), "0483", "5740");
  ASSERT_TRUE(PumpUntil([&] { return arrivals > 0; }));
  Pump(300);
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(removals, 1);
  ASSERT_TRUE(port.Open());
  Converse(port, *line);
  port.Close();
}

}  // namespace
