/*
 * Tests TCOMPort against a fake meter on a pseudo-terminal that a test USB device list advertises
 * under the IDs below. Received gathers what the port's read thread delivers and lets the test
 * thread block until enough bytes have arrived. Each PortTest plugs the fake line before building
 * the port, so a matching device is already present, and it pumps Qt events so that device
 * notifications reach the port. The tests cover ID matching, path lookup, the order of open and
 * close callbacks, moving bytes both ways, pausing, read chunking, concurrent and stalled sends,
 * hang-ups and hot-plug reports.
 */
#include "meter_link/uPort.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <condition_variable>
#include <future>
#include <optional>
#include <mutex>
#include <thread>

#include "tests/support/fake_meter_line.h"
#include "tests/support/pty_pair.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_usb_devices.h"
#include "tests/support/process_cpu.h"

namespace {

using namespace std::chrono_literals;
using testsupport::Bytes;
using testsupport::FakeMeterLine;

// Plug without explicit IDs yields a device that these match, as the path tests rely on.
constexpr std::uint32_t kVid = 0x0483;
constexpr std::uint32_t kPid = 0x5740;

// What the port handed to OnReceiveData, chunk by chunk.
class Received {
 public:
  // The lambda captures this, so the Received must outlive every port holding it. It runs on the
  // port's read thread: it copies the chunk under the lock, adds its length to the total and wakes
  // any waiter.
  TReadEvent Callback() {
    return [this](const std::uint8_t* data, std::uint32_t len) {
      std::lock_guard lock(mutex_);
      chunks_.emplace_back(data, data + len);
      total_ += len;
      changed_.notify_all();
    };
  }
  // Counts bytes across all chunks, not chunks; returns false if the total is still short of count
  // when the timeout ends.
  bool WaitForBytes(std::size_t count, std::chrono::milliseconds timeout = 5s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return total_ >= count; });
  }
  // Joins the chunks in arrival order, so splitting differences don't matter to a comparison.
  Bytes All() {
    std::lock_guard lock(mutex_);
    Bytes all;
    for (const Bytes& c : chunks_) all.insert(all.end(), c.begin(), c.end());
    return all;
  }
  // Returns a copy taken under the lock, so chunk sizes can be checked while the read thread may
  // still append.
  std::vector<Bytes> Chunks() {
    std::lock_guard lock(mutex_);
    return chunks_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Bytes> chunks_;
  std::size_t total_ = 0;
};

// Several passes let events posted while earlier ones were being handled run too, such as plug and
// unplug notices.
void ProcessEvents() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

using testsupport::ProcessCpuTime;

// A path matches only when the hex digits after the first VID_ and the first PID_ tag equal the
// port's IDs, whatever the case of the tags. Reading stops at the first non-hex character, so
// "PID_57" gives 0x57, not 0x5740, and "VID_04G3" fails.
TEST(CheckForID, MatchesTheIdsAfterTheFirstVidAndPidTags) {
  testsupport::TestUsbDevices devices;
  TCOMPort port(nullptr, kVid, kPid);
  struct Case {
    const char* path;
    bool match;
  } cases[] = {
      {"usb#VID_0483&PID_5740#/dev/ttyACM0", true},
      {R"(\\?\usb#vid_0483&pid_5740#6&2b1c8a3e&0&1#{a5dcbf10-6530-11d2-901f-00c04fb951ed})", true},
      {"usb#VID_0483#/dev/ttyACM0", false},             // vendor part only
      {"usb#VID_04G3&PID_5740#/dev/ttyACM0", false},    // not hexadecimal
      {"usb#VID_0484&PID_5740#/dev/ttyACM0", false},
      {"usb#VID_0483&PID_5741#/dev/ttyACM0", false},
      {"usb#PID_5740&VID_0483", true},                  // order does not matter
      {"usb#VID_0483&PID_57", false},                   // ends early: 0x57
      {"usb#VID_0483&PID_", false},                     // nothing after the tag
      {"usb#VID_0483&PID_5740&VID_1234", true},         // the first tag counts
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(port.CheckForID(QString::fromLatin1(c.path)), c.match) << c.path;

  // With IDs 0x57 and 0x04, "pid_0004" reads 4 and "vid_57" stops at the end of the string yet
  // reads 0x57, so a value cut short still matches when it equals the ID.
  TCOMPort shortIds(nullptr, 0x57, 0x04);
  EXPECT_TRUE(shortIds.CheckForID(QStringLiteral("x#pid_0004#vid_57")));  // ends early
}

// The device with foreign IDs is skipped and the first matching one wins; because DevicePath
// enumerates on every call, unplugging it makes the next call return the second device.
TEST(TCOMPortPath, TakesTheFirstMatchingInterfaceAndEnumeratesOnEachRead) {
  testsupport::TestUsbDevices devices;
  devices.Plug(QStringLiteral("/dev/other"), 0x1234, 0x5678);
  TCOMPort port(nullptr, kVid, kPid);
  EXPECT_EQ(port.DevicePath(), QString());
  const QString first = devices.Plug(QStringLiteral("/dev/first"));
  devices.Plug(QStringLiteral("/dev/second"));
  EXPECT_EQ(port.DevicePath(), first);
  devices.Unplug(first);
  // The interface path returned here ends with the node name rather than equalling it.
  EXPECT_TRUE(port.DevicePath().endsWith(QStringLiteral("/dev/second")));
  ProcessEvents();
}

// Members are built in declaration order: path_ needs devices_ and line_ to exist already, and
// port_ is destroyed first, before the objects its thread uses.
class PortTest : public ::testing::Test {
 protected:
  // The receive callback is set only after the plug events are handled.
  PortTest() : path_(devices_.Plug(line_.SlavePath())), port_(nullptr, kVid, kPid) {
    ProcessEvents();
    port_.SetOnReceiveData(received_.Callback());
  }

  testsupport::TestUsbDevices devices_;
  FakeMeterLine line_;
  QString path_;
  Received received_;  // before the port: its read thread calls into it
  TCOMPort port_;
};

// Each callback checks the state it sees: open already during after-open, still open during
// before-close, closed during after-close. A second Open returns false, a second Close returns
// true, and reopening fires after-open again.
TEST_F(PortTest, OpensOnceRunsItsCallbacksInOrderAndCloses) {
  std::vector<std::string> calls;
  port_.SetOnAfterOpen([&](TCOMPort* sender) {
    EXPECT_EQ(sender, &port_);
    EXPECT_TRUE(port_.Actived());  // fully open already
    calls.push_back("after open");
  });
  port_.SetOnBeforeClose([&](TCOMPort*) {
    EXPECT_TRUE(port_.Actived());
    calls.push_back("before close");
  });
  port_.SetOnAfterClose([&](TCOMPort*) {
    EXPECT_FALSE(port_.Actived());
    calls.push_back("after close");
  });
  EXPECT_EQ(port_.DevicePath(), path_);
  ASSERT_TRUE(port_.Open());
  EXPECT_FALSE(port_.Open());  // already open: nothing changes
  EXPECT_TRUE(port_.Actived());
  EXPECT_TRUE(port_.Close());
  EXPECT_TRUE(port_.Close());  // closed: nothing happens
  EXPECT_EQ(calls, (std::vector<std::string>{"after open", "before close", "after close"}));
  ASSERT_TRUE(port_.Open());  // and again
  EXPECT_EQ(calls.back(), "after open");
  port_.Close();  // while `calls` lives
}

// With the path cleared and then with a node that does not exist, Open fails without showing any
// box; ScriptedDialogs records every box that would appear.
TEST_F(PortTest, OpenFailsSilentlyWithoutAPathOrANode) {
  testsupport::ScriptedDialogs dialogs;
  devices_.Unplug(path_);
  ProcessEvents();
  EXPECT_FALSE(port_.Open());  // the removal cleared the path
  devices_.Plug(QStringLiteral("/nonexistent/ttyACM9"));
  ProcessEvents();
  EXPECT_FALSE(port_.DevicePath().isEmpty());
  EXPECT_FALSE(port_.Open());
  EXPECT_FALSE(port_.Actived());
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(PortTest, MovesBytesBothWays) {
  ASSERT_TRUE(port_.Open());
  const Bytes frame = FakeMeterLine::PcFrameBytes({22, 0}, 1);
  EXPECT_TRUE(port_.Send(frame.data(), static_cast<std::uint32_t>(frame.size())));
  // A zero-length send still reports success.
  EXPECT_TRUE(port_.Send(frame.data(), 0));
  ASSERT_TRUE(line_.WaitForFrames(1, 5s));
  EXPECT_EQ(line_.Frames()[0].bytes, frame);
  EXPECT_TRUE(line_.Errors().empty());

  const Bytes answer = FakeMeterLine::MeterFrame({22, 1, 0xAA, 0x55});
  ASSERT_TRUE(line_.SendRaw(answer));
  ASSERT_TRUE(received_.WaitForBytes(answer.size()));
  EXPECT_EQ(received_.All(), answer);
}

// Bytes arriving while paused never reach the callback, even after unpausing; the sleep gives the
// read thread time to consume and drop them first.
TEST_F(PortTest, PauseDropsWhatArrives) {
  ASSERT_TRUE(port_.Open());
  port_.SetPause(true);
  ASSERT_TRUE(line_.SendRaw({1, 2, 3}));
  std::this_thread::sleep_for(200ms);
  port_.SetPause(false);
  ASSERT_TRUE(line_.SendRaw({4}));
  ASSERT_TRUE(received_.WaitForBytes(1));
  EXPECT_EQ(received_.All(), Bytes{4});
}

TEST_F(PortTest, RawLinePassesControlBytesBothWaysAndEchoesNothing) {
  // The slave end is put in cooked mode, so the bytes below would be translated, acted on or
  // echoed unless Open switches the line to raw.
  ASSERT_TRUE(testsupport::MakeLineCooked(line_.SlavePath()));
  ASSERT_TRUE(port_.Open());
  const Bytes special = {0x0A, 0x0D, 0x11, 0x13, 0x03, 0x04, 0x1A, 0x7F};
  ASSERT_TRUE(port_.Send(special.data(), static_cast<std::uint32_t>(special.size())));
  ASSERT_TRUE(line_.WaitForBytes(special.size(), 5s));
  ASSERT_TRUE(line_.SendRaw(special));
  ASSERT_TRUE(received_.WaitForBytes(special.size()));
  std::this_thread::sleep_for(200ms);  // room for an echo or a translation to show
  EXPECT_EQ(line_.ReceivedBytes(), special);
  EXPECT_EQ(received_.All(), special);
}

// DATALEN bounds each delivery; 10000 bytes need at least three chunks of at most 4096.
TEST_F(PortTest, DeliversMoreThanOneBufferInChunksOfAtMost4096) {
  std::atomic<bool> go{false};
  bool first = true;
  Received after;
  // Lets the read thread go and closes the port while `after` lives, also
  // when an assertion ends the test early.
  const auto cleanup = qScopeGuard([&] {
    go = true;
    port_.Close();
  });
  // Hold the read thread in its first callback while much more queues up.
  port_.SetOnReceiveData([&, cb = after.Callback()](const std::uint8_t* data, std::uint32_t len) {
    if (first) {
      first = false;
      while (!go) std::this_thread::sleep_for(1ms);
      return;
    }
    cb(data, len);
  });
  ASSERT_TRUE(port_.Open());
  ASSERT_TRUE(line_.SendRaw({0xEE}));
  // Gives the read thread time to enter the blocked first callback before big is queued.
  std::this_thread::sleep_for(100ms);
  // A pty holds about 12 KB between its two ends.
  Bytes big(10000);
  // A pattern of i * 7 modulo 256, so a lost, doubled or reordered byte changes the comparison.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);
  ASSERT_TRUE(line_.SendRaw(big));
  go = true;
  ASSERT_TRUE(after.WaitForBytes(big.size()));
  EXPECT_EQ(after.All(), big);
  const auto chunks = after.Chunks();
  EXPECT_GE(chunks.size(), 3u);
  for (const Bytes& c : chunks) EXPECT_LE(c.size(), DATALEN);
}

TEST_F(PortTest, SlowPeerGetsEveryFrameOnceAndInOrder) {
  ASSERT_TRUE(port_.Open());
  // The peer reads slowly, so Send repeatedly waits for room while both threads compete for the
  // line.
  line_.SetReadPace(512, 1ms);
  constexpr int kFrames = 300;
  // The poller sends even orders to target 1 and the main thread odd orders to target 0, 150
  // frames each.
  std::thread poller([&] {
    for (int i = 0; i < kFrames; i += 2) {
      const Bytes f = FakeMeterLine::PcFrameBytes(Bytes(600, static_cast<std::uint8_t>(i)), 1, i);
      EXPECT_TRUE(port_.Send(f.data(), static_cast<std::uint32_t>(f.size())));
    }
  });
  // Commands from a second thread at the same time: frames must not mix.
  for (int i = 1; i < kFrames; i += 2) {
    const Bytes f = FakeMeterLine::PcFrameBytes(Bytes(600, static_cast<std::uint8_t>(i)), 0, i);
    EXPECT_TRUE(port_.Send(f.data(), static_cast<std::uint32_t>(f.size())));
  }
  poller.join();
  ASSERT_TRUE(line_.WaitForFrames(kFrames, 30s));
  // The streamed message is built only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(line_.Errors().empty()) << line_.Errors().front().toStdString();
  // Starting one step of two before the first order, each stream must read 0, 2, 4... or 1, 3,
  // 5..., which shows no frame lost, repeated or reordered within its stream.
  int lastPolled = -2, lastCommand = -1;
  for (const testsupport::PcFrame& f : line_.Frames()) {
    int& last = f.target == 1 ? lastPolled : lastCommand;
    EXPECT_EQ(static_cast<int>(f.order), last + 2);
    last = static_cast<int>(f.order);
  }
  EXPECT_EQ(line_.FrameCount(), static_cast<std::size_t>(kFrames));
}

TEST_F(PortTest, PeerThatStopsReadingMakesSendGiveUp) {
  ASSERT_TRUE(port_.Open());
  line_.SetReading(false);
  // 4 MB is far more than a pty holds, so with the peer not reading the write must stall.
  const Bytes flood(4 * 1024 * 1024, 0x55);
  QElapsedTimer clock;
  clock.start();
  // Timing allows 50 ms of slack under the four 1000 ms attempts.
  EXPECT_FALSE(port_.Send(flood.data(), static_cast<std::uint32_t>(flood.size())));
  EXPECT_GE(clock.elapsed(), 4 * 1000 - 50);  // four attempts of 1000 ms that wrote nothing
}

TEST_F(PortTest, CloseEndsASendInProgressAndLaterSendsWriteNothing) {
  ASSERT_TRUE(port_.Open());
  line_.SetReading(false);
  const Bytes flood(4 * 1024 * 1024, 0x55);
  std::atomic<bool> sendResult{true};
  // Send runs on its own thread so Close can be called while it is blocked waiting for room.
  std::thread sender([&] { sendResult = port_.Send(flood.data(), static_cast<std::uint32_t>(flood.size())); });
  std::this_thread::sleep_for(300ms);  // the sender now waits for room
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(port_.Close());
  sender.join();
  // Close wakes the blocked sender well before one attempt's 1000 ms would have ended, and that
  // Send reports failure.
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_FALSE(sendResult);

  // The freed descriptor number is likely to be taken at once by another file.
  int pipeFds[2];
  // O_NONBLOCK makes the read below return -1 on an empty pipe instead of blocking, which shows
  // the late Send wrote nothing into the descriptor that may have been reused.
  ASSERT_EQ(pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC), 0);
  const Bytes frame = {1, 2, 3};
  EXPECT_FALSE(port_.Send(frame.data(), 3));
  char buffer[8];
  EXPECT_EQ(read(pipeFds[0], buffer, sizeof buffer), -1);
  close(pipeFds[0]);
  close(pipeFds[1]);
}

TEST_F(PortTest, HangUpStopsReadingWithoutSpinningUntilClosed) {
  ASSERT_TRUE(port_.Open());
  line_.HangUp();
  std::this_thread::sleep_for(100ms);
  // CPU time measured over a 600 ms sleep stays under the bound only if the read thread stops
  // polling the hung-up line.
  const auto cpuBefore = ProcessCpuTime();
  std::this_thread::sleep_for(600ms);
  EXPECT_LT((ProcessCpuTime() - cpuBefore).count(), 200);
  const Bytes frame = {1, 2, 3};
  // After the hang-up a send fails, and Close still returns within a second.
  EXPECT_FALSE(port_.Send(frame.data(), 3));
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(port_.Close());
  EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(PortTest, ReportsTheMetersRemovalAndArrivalOnceEachAndIgnoresOtherDevices) {
  int removals = 0, arrivals = 0;
  port_.SetOnRemoval([&](TCOMPort*) { ++removals; });
  port_.SetOnArrival([&](TCOMPort*) { ++arrivals; });
  ASSERT_TRUE(port_.Open());

  // A device with other IDs coming and going raises neither callback and leaves the path
  // unchanged.
  const QString other = devices_.Plug(QStringLiteral("/dev/ttyUSB7"), 0x10C4, 0xEA60);
  ProcessEvents();
  devices_.Unplug(other);
  ProcessEvents();
  EXPECT_EQ(arrivals + removals, 0);
  EXPECT_EQ(port_.DevicePath(), path_);

  // Hanging up and unplugging the meter reports one removal but leaves the port open.
  line_.HangUp();
  devices_.Unplug(path_);
  ProcessEvents();
  EXPECT_EQ(removals, 1);
  EXPECT_TRUE(port_.Actived());  // the port reports; closing is its owner's business
  EXPECT_TRUE(port_.Close());

  FakeMeterLine replugged;
  const QString newPath = devices_.Plug(replugged.SlavePath());
  std::optional<QString> pathAtArrival;
  // The handler is replaced before events are pumped, so the arrival runs it and records the path
  // the port holds at that moment, which must already be the new one.
  port_.SetOnArrival([&](TCOMPort* sender) {
    ++arrivals;
    pathAtArrival = sender->DevicePath();
  });
  ProcessEvents();
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(removals, 1);
  EXPECT_EQ(pathAtArrival, newPath);
  // The port opens on the new node and a frame reaches the replugged line.
  ASSERT_TRUE(port_.Open());
  const Bytes frame = FakeMeterLine::PcFrameBytes({11, 0}, 1);
  EXPECT_TRUE(port_.Send(frame.data(), static_cast<std::uint32_t>(frame.size())));
  EXPECT_TRUE(replugged.WaitForFrames(1, 5s));
  port_.Close();
}

}  // namespace
