// Letting the meter go: once the poll is switched off, the disconnect
// command is the last thing the meter hears, whether the user disconnects
// or closes the window.

#include "tests/main_window/session_fixture.h"

namespace sessiontest {
namespace {

// The answer to the last poll is still waiting for the main thread when the
// disconnect goes out; it is decoded during the acknowledgement wait. A
// late acknowledgement leaves the port open long enough for a stray poll.
constexpr std::chrono::milliseconds kAckDelay{150};

TEST_F(MeterSession, TheDisconnectFrameIsTheLastFrameTheMeterReceives) {
  meter->SetAckDelay(kAckDelay);
  PlugMeter();
  MakeWindow();
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(Connect());
    const std::size_t reads = meter->CountOf(FakeMeter::kMeasure);
    ASSERT_TRUE(WaitForReads(*meter, FakeMeter::kMeasure, reads + 3));
    window->mmMeterConnect->trigger();  // connected: disconnects
    ASSERT_FALSE(window->FPort->Actived());
    // The fake reads the line on a thread of its own: let it take in all
    // that was written before the port closed.
    QTest::qWait(200);
    EXPECT_EQ(meter->Frames().back().bytes, kDisconnectFrame);
    EXPECT_EQ(CountFrames(kDisconnectFrame), std::size_t(round));
  }

  ASSERT_TRUE(Connect());
  const std::size_t reads = meter->CountOf(FakeMeter::kMeasure);
  ASSERT_TRUE(WaitForReads(*meter, FakeMeter::kMeasure, reads + 3));
  ASSERT_TRUE(window->close());
  QTest::qWait(200);
  EXPECT_EQ(meter->Frames().back().bytes, kDisconnectFrame);
  EXPECT_EQ(CountFrames(kDisconnectFrame), 4u);
  EXPECT_TRUE(meter->Errors().empty());
  EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
}  // namespace sessiontest
