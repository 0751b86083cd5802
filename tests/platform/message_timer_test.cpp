/*
 * Tests MessageTimer, which runs its OnTimer callback through the main thread's event loop, so
 * ticks arrive only while processEvents runs. The timer reports the interval as set but ticks no
 * faster than every 10 ms, and it stops when disabled.
 */
#include "platform/message_timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "platform/main_thread.h"

namespace {

TEST(MessageTimer, RaisesShortIntervalsToTenMillisecondsAndTicksOnItsThread) {
  platform::MessageTimer timer;
  timer.SetInterval(1);
  // Interval returns the 1 that was set, while EffectiveInterval raises it to 10. A value of 25 is
  // above that floor and is used as it stands.
  EXPECT_EQ(timer.Interval(), 1);
  EXPECT_EQ(timer.EffectiveInterval(), 10);
  timer.SetInterval(25);
  EXPECT_EQ(timer.EffectiveInterval(), 25);
  timer.SetInterval(1);

  int ticks = 0;
  bool allOnMain = true;
  QElapsedTimer clock;
  clock.start();
  qint64 firstTick = -1, lastTick = -1;
  timer.SetOnTimer([&] {
    ++ticks;
    allOnMain = allOnMain && platform::IsMainThread();
    lastTick = clock.elapsed();
    if (firstTick < 0) firstTick = lastTick;
  });
  timer.SetEnabled(true);
  // The event loop is served until 11 ticks arrive, or 10 seconds pass.
  while (ticks < 11 && clock.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  timer.SetEnabled(false);
  ASSERT_GE(ticks, 11);
  // Each tick comes at least one minimum interval after the one before
  // was due: n ticks take at least n times 10 ms from the start.
  EXPECT_GE(lastTick, 10 * ticks - 2) << ticks << " ticks, first at " << firstTick;
  EXPECT_TRUE(allOnMain);
}

TEST(MessageTimer, DisabledTimerDoesNotTick) {
  platform::MessageTimer timer;
  timer.SetInterval(1);
  int ticks = 0;
  timer.SetOnTimer([&] { ++ticks; });
  timer.SetEnabled(true);
  // The timer is disabled before the loop ever runs, so the 60 ms of events served below must
  // bring no tick.
  timer.SetEnabled(false);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 60) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(ticks, 0);
  EXPECT_FALSE(timer.Enabled());
}

}  // namespace
