/*
 * Tests Event, a flag that is either auto-reset or manual-reset, and WaitForAny, which waits on a
 * list of events with a millisecond timeout. WaitForAny returns the index of the first set event,
 * or kWaitTimeout. A wait that takes an auto-reset event clears it, while a manual-reset event
 * stays set until Reset.
 */
#include "platform/event.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using platform::Event;
using platform::WaitForAny;
using namespace std::chrono_literals;

TEST(Event, AutoResetCountsSeveralSetsAsOneAndClearsOnWait) {
  Event event(Event::Mode::AutoReset);
  event.Set();
  event.Set();
  event.Set();
  EXPECT_TRUE(event.Wait(0));
  EXPECT_FALSE(event.Wait(0));
}

TEST(Event, ManualResetStaysSetUntilReset) {
  Event event(Event::Mode::ManualReset, true);
  EXPECT_TRUE(event.Wait(0));
  EXPECT_TRUE(event.Wait(0));
  event.Reset();
  EXPECT_FALSE(event.Wait(0));
  EXPECT_FALSE(event.IsSet());
}

TEST(Event, WaitOnSeveralReturnsLowestSignalledAndClearsOnlyIt) {
  Event close(Event::Mode::ManualReset);
  Event first(Event::Mode::AutoReset);
  Event second(Event::Mode::AutoReset);
  second.Set();
  first.Set();
  // second was set before first, yet index 1 wins: the position in the list decides, not the order
  // of Set. Only the event returned is cleared, so the next call finds second.
  EXPECT_EQ(WaitForAny({&close, &first, &second}, 0), 1);
  EXPECT_EQ(WaitForAny({&close, &first, &second}, 0), 2);
  EXPECT_EQ(WaitForAny({&close, &first, &second}, 0), platform::kWaitTimeout);
  close.Set();
  second.Set();
  EXPECT_EQ(WaitForAny({&close, &first, &second}, 0), 0);
  EXPECT_EQ(WaitForAny({&close, &first, &second}, 0), 0);  // manual reset: still set
  EXPECT_TRUE(second.IsSet());
}

TEST(Event, WaitTimesOutAfterItsTime) {
  Event event(Event::Mode::AutoReset);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForAny({&event}, 60), platform::kWaitTimeout);
  // The timeout is in milliseconds, and at least 60 ms must pass before kWaitTimeout comes back.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 60ms);
}

TEST(Event, SetOnAnotherThreadWakesAWaitWithoutLimit) {
  Event idle(Event::Mode::AutoReset);
  Event wake(Event::Mode::AutoReset);
  std::thread setter([&] {
    std::this_thread::sleep_for(30ms);
    wake.Set();
  });
  // kInfinite blocks until the other thread's Set; index 1 is wake.
  EXPECT_EQ(WaitForAny({&idle, &wake}, platform::kInfinite), 1);
  setter.join();
}

}  // namespace
