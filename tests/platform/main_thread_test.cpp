#include "platform/main_thread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;

void ProcessEventsUntil(const std::atomic<bool>& done, int timeoutMs = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done && timer.elapsed() < timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(1ms);
  }
}

TEST(MainThreadCaller, RunsTheFunctionOnTheMainThreadAndWaitsForIt) {
  platform::MainThreadCaller caller;
  std::atomic<bool> ranOnMain{false}, returned{false}, result{false};
  std::thread worker([&] {
    result = caller.Call([&] { ranOnMain = platform::IsMainThread(); });
    returned = true;
  });
  ProcessEventsUntil(returned);
  worker.join();
  EXPECT_TRUE(result);
  EXPECT_TRUE(ranOnMain);
}

TEST(MainThreadCaller, OnTheMainThreadRunsAtOnce) {
  platform::MainThreadCaller caller;
  bool ran = false;
  EXPECT_TRUE(caller.Call([&] { ran = true; }));
  EXPECT_TRUE(ran);
}

TEST(MainThreadCaller, ReleaseLetsAWaitingCallerGoWithoutRunningIt) {
  platform::MainThreadCaller caller;
  std::atomic<bool> ran{false}, returned{false}, result{true};
  std::thread worker([&] {
    result = caller.Call([&] { ran = true; });
    returned = true;
  });
  // The main thread does not serve its event loop, as when it joins a
  // worker at shut-down; without Release the join would never end.
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(returned);
  caller.Release();
  worker.join();
  EXPECT_FALSE(result);
  QCoreApplication::processEvents();  // the queued call is dropped, not run late
  EXPECT_FALSE(ran);
  EXPECT_FALSE(caller.Call([] {}));  // refused until Rearm, on the main thread too
  caller.Rearm();
  EXPECT_TRUE(caller.Call([] {}));
}

}  // namespace
