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
  EXPECT_EQ(timer.Interval(), 1);
  EXPECT_EQ(timer.EffectiveInterval(), 10);
  timer.SetInterval(25);
  EXPECT_EQ(timer.EffectiveInterval(), 25);
  timer.SetInterval(1);

  int ticks = 0;
  bool allOnMain = true;
  timer.SetOnTimer([&] {
    ++ticks;
    allOnMain = allOnMain && platform::IsMainThread();
  });
  timer.SetEnabled(true);
  QElapsedTimer clock;
  clock.start();
  while (ticks < 10 && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  const qint64 elapsed = clock.elapsed();
  timer.SetEnabled(false);
  ASSERT_GE(ticks, 10);
  // Ten ticks take at least ten minimum intervals, never ten milliseconds.
  EXPECT_GE(elapsed, 10 * 10 - 2);
  EXPECT_TRUE(allOnMain);
}

TEST(MessageTimer, DisabledTimerDoesNotTick) {
  platform::MessageTimer timer;
  timer.SetInterval(1);
  int ticks = 0;
  timer.SetOnTimer([&] { ++ticks; });
  timer.SetEnabled(true);
  timer.SetEnabled(false);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 60) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(ticks, 0);
  EXPECT_FALSE(timer.Enabled());
}

}  // namespace
