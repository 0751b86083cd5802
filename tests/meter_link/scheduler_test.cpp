#include "meter_link/uTransmitScheduler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "tests/support/process_cpu.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A pack whose data names it, so a send tells which pack went out.
struct NamedPack {
  explicit NamedPack(char name, std::uint64_t interval = 0, bool once = false) : byte(name) {
    pack.Data = reinterpret_cast<std::uint8_t*>(&byte);
    pack.Length = 1;
    pack.Interval = interval;
    pack.IsOnce = once;
  }
  char byte;
  TDataPack pack;
};

class SchedulerTest : public ::testing::Test {
 protected:
  SchedulerTest() {
    scheduler_.SetInterval(0);
    scheduler_.SetOnRunNext([this](const std::uint8_t* data, std::uint32_t len) {
      {
        std::lock_guard lock(mutex_);
        sent_ += std::string(reinterpret_cast<const char*>(data), len);
        times_.push_back(Clock::now());
      }
      changed_.notify_all();
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !holdSend_; });
    });
  }
  ~SchedulerTest() override { ReleaseHeldSend(); }

  std::string Sent() {
    std::lock_guard lock(mutex_);
    return sent_;
  }
  bool WaitForSends(std::size_t count, std::chrono::milliseconds timeout = 5s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return sent_.size() >= count; });
  }
  // Releases one send and waits until it went out (and, as the callback
  // runs under the scheduler's lock, until the lists are settled on the
  // next look at them).
  std::string Next() {
    const std::size_t before = Sent().size();
    scheduler_.RunNext();
    if (!WaitForSends(before + 1)) return "(nothing)";
    return Sent().substr(before);
  }
  // Releases `count` sends one after the other.
  std::string NextSends(int count) {
    std::string order;
    for (int i = 0; i < count; ++i) order += Next();
    return order;
  }
  std::string Names(const std::vector<TDataPack*>& packs) {
    std::string names;
    for (TDataPack* p : packs) names += static_cast<char>(p->Data[0]);
    return names;
  }
  template <typename... Args>
  NamedPack& Pack(Args... args) {
    return packs_.emplace_back(args...);
  }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) scheduler_.OnTimer();
  }
  void ReleaseHeldSend() {
    {
      std::lock_guard lock(mutex_);
      holdSend_ = false;
    }
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::string sent_;
  std::vector<Clock::time_point> times_;
  bool holdSend_ = false;
  // The scheduler's thread may still send after a test body has returned,
  // so the packs live as long as the fixture and outlive the scheduler.
  std::deque<NamedPack> packs_;
  TTransmitScheduler scheduler_;  // last: its thread calls into the fields above
};

TEST_F(SchedulerTest, CyclesThroughTheTransmitListOnePackPerRelease) {
  NamedPack &a = Pack('A'), &b = Pack('B');
  scheduler_.Add(&a.pack);
  scheduler_.Add(&b.pack);
  scheduler_.SetActived(true);
  EXPECT_EQ(NextSends(5), "ABABA");
  EXPECT_EQ(Names(scheduler_.TransList()), "AB");
}

TEST_F(SchedulerTest, APeriodicPackLeavesAndThePackThatSlidIntoItsPlaceIsPassedOver) {
  NamedPack &a = Pack('A', 5), &b = Pack('B'), &c = Pack('C');
  for (NamedPack* p : {&a, &b, &c}) scheduler_.Add(&p->pack);
  scheduler_.SetActived(true);
  EXPECT_EQ(Next(), "A");
  EXPECT_EQ(Names(scheduler_.TransList()), "BC");
  EXPECT_EQ(Names(scheduler_.WaitList()), "A");
  EXPECT_EQ(a.pack.IntervalRemain, 5u);
  EXPECT_EQ(scheduler_.ListIndex(), 1);  // C
  EXPECT_EQ(Next(), "C");
  EXPECT_EQ(Next(), "B");
}

TEST_F(SchedulerTest, APackWithInterval200ReturnsToTheHeadAfter201Ticks) {
  NamedPack &setup = Pack('S', 200), &data = Pack('D'), &harm = Pack('H');
  for (NamedPack* p : {&setup, &data, &harm}) scheduler_.Add(&p->pack);
  scheduler_.SetActived(true);
  EXPECT_EQ(NextSends(2), "SH");  // D slid into S's place and was passed over
  Ticks(200);
  EXPECT_EQ(Names(scheduler_.TransList()), "DH");
  EXPECT_EQ(setup.pack.IntervalRemain, 0u);
  Ticks(1);
  EXPECT_EQ(Names(scheduler_.TransList()), "SDH");
  EXPECT_EQ(scheduler_.ListIndex(), 0);
  EXPECT_EQ(NextSends(3), "SHD");
}

TEST_F(SchedulerTest, PacksFallingDueInOneTickReturnLatestFirst) {
  NamedPack &a = Pack('A', 1), &b = Pack('B', 1), &c = Pack('C');
  for (NamedPack* p : {&a, &b, &c}) scheduler_.Add(&p->pack);
  scheduler_.SetActived(true);
  EXPECT_EQ(NextSends(3), "ACB");  // B slid into A's place and waited a pass
  EXPECT_EQ(Names(scheduler_.WaitList()), "AB");
  Ticks(2);
  EXPECT_EQ(Names(scheduler_.TransList()), "BAC");
  EXPECT_TRUE(scheduler_.WaitList().empty());
}

TEST_F(SchedulerTest, AOnceOnlyPackIsSentOnceAndTheIndexStays) {
  NamedPack &a = Pack('A'), &b = Pack('B'), &once = Pack('O', 0, true);
  for (NamedPack* p : {&a, &b, &once}) scheduler_.Add(&p->pack);
  scheduler_.SetActived(true);
  EXPECT_EQ(NextSends(3), "ABO");  // the last one, then position 0
  EXPECT_EQ(Names(scheduler_.TransList()), "AB");
  EXPECT_EQ(Next(), "A");

  NamedPack &middle = Pack('M', 0, true);
  scheduler_.Remove(&a.pack);
  scheduler_.Add(&middle.pack);
  scheduler_.Add(&a.pack);  // B M A, index at M
  EXPECT_EQ(Next(), "M");
  EXPECT_EQ(Names(scheduler_.TransList()), "BA");
  EXPECT_EQ(Next(), "A");  // the pack that followed M
}

TEST_F(SchedulerTest, RemoveTakesAPackOutOfTheListItRestsIn) {
  NamedPack &a = Pack('A', 3), &b = Pack('B'), &c = Pack('C');
  for (NamedPack* p : {&a, &b, &c}) scheduler_.Add(&p->pack);
  scheduler_.SetActived(true);
  EXPECT_EQ(Next(), "A");
  scheduler_.Remove(&a.pack);
  scheduler_.Remove(&b.pack);
  NamedPack &stranger = Pack('X');
  scheduler_.Remove(&stranger.pack);
  EXPECT_TRUE(scheduler_.WaitList().empty());
  EXPECT_EQ(Names(scheduler_.TransList()), "C");
}

TEST_F(SchedulerTest, SeveralReleasesDuringOneSendReleaseOneMore) {
  NamedPack &a = Pack('A');
  scheduler_.Add(&a.pack);
  scheduler_.SetActived(true);
  {
    std::lock_guard lock(mutex_);
    holdSend_ = true;
  }
  scheduler_.RunNext();
  ASSERT_TRUE(WaitForSends(1));
  scheduler_.RunNext();
  scheduler_.RunNext();
  scheduler_.RunNext();
  ReleaseHeldSend();
  EXPECT_TRUE(WaitForSends(2));
  // A third send would follow at once; the time-out would bring it only
  // after 3000 ms.
  EXPECT_FALSE(WaitForSends(3, 1000ms));
}

TEST_F(SchedulerTest, SwitchedOffItSendsNothingAndTheTimerKeepsTheRemainingCounts) {
  NamedPack &a = Pack('A', 1000), &b = Pack('B');
  scheduler_.Add(&a.pack);
  scheduler_.Add(&b.pack);
  scheduler_.RunNext();  // stays pending while switched off
  EXPECT_FALSE(WaitForSends(1, 300ms));
  scheduler_.SetActived(true);
  ASSERT_TRUE(WaitForSends(1, 5s));
  EXPECT_EQ(Sent(), "A");

  // The real timer: it ticks through the event loop while switched on only.
  const auto pump = [](int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  };
  pump(200);
  const std::uint64_t running = a.pack.IntervalRemain;
  EXPECT_LT(running, 1000u);
  EXPECT_GE(running, 1000u - 21);  // ticks of 10 ms or more
  scheduler_.SetActived(false);
  const std::uint64_t atOff = a.pack.IntervalRemain;
  pump(200);
  EXPECT_EQ(a.pack.IntervalRemain, atOff);
  scheduler_.SetActived(true);
  pump(100);
  EXPECT_LT(a.pack.IntervalRemain, atOff);
  scheduler_.SetActived(false);
}

TEST_F(SchedulerTest, SwitchingOffWaitsForTheSendInProgress) {
  // Once switched off, a send callback that looks at Actived() sees it: none
  // is still on its way past that look.
  NamedPack& a = Pack('A');
  scheduler_.Add(&a.pack);
  {
    std::lock_guard lock(mutex_);
    holdSend_ = true;
  }
  scheduler_.SetActived(true);
  scheduler_.RunNext();
  ASSERT_TRUE(WaitForSends(1));
  std::thread releaser([this] {
    std::this_thread::sleep_for(200ms);
    ReleaseHeldSend();
  });
  const auto start = Clock::now();
  scheduler_.SetActived(false);
  EXPECT_GE(Clock::now() - start, 190ms);
  releaser.join();
}

using testsupport::ProcessCpuTime;

TEST_F(SchedulerTest, WithEveryPackWaitingItSleepsAndSendsTheReturningPackWithoutRelease) {
  NamedPack &a = Pack('A', 2);
  scheduler_.Add(&a.pack);
  scheduler_.SetActived(true);
  EXPECT_EQ(Next(), "A");
  EXPECT_TRUE(scheduler_.TransList().empty());
  scheduler_.RunNext();  // the release finds nothing to send
  std::this_thread::sleep_for(100ms);
  const auto cpuBefore = ProcessCpuTime();
  std::this_thread::sleep_for(600ms);
  EXPECT_LT((ProcessCpuTime() - cpuBefore).count(), 200);
  EXPECT_EQ(Sent(), "A");

  Ticks(3);  // back in the list: out it goes without RunNext
  EXPECT_TRUE(WaitForSends(2, 2000ms));

  scheduler_.RunNext();  // A rests again; the thread finds the list empty
  std::this_thread::sleep_for(100ms);
  NamedPack &late = Pack('L');
  scheduler_.Add(&late.pack);  // same for a pack added to an empty list
  EXPECT_TRUE(WaitForSends(3, 2000ms));
  EXPECT_EQ(Sent(), "AAL");
}

TEST_F(SchedulerTest, WithoutReleaseTheNextPackFollowsAfterTheTimeOut) {
  NamedPack &a = Pack('A');
  scheduler_.Add(&a.pack);
  scheduler_.SetActived(true);
  EXPECT_EQ(Next(), "A");
  ASSERT_TRUE(WaitForSends(2, 10s));
  std::lock_guard lock(mutex_);
  EXPECT_GE(times_[1] - times_[0], 3000ms - 20ms);
}

TEST_F(SchedulerTest, EachSendWaitsForThePause) {
  NamedPack &a = Pack('A');
  scheduler_.Add(&a.pack);
  scheduler_.SetInterval(300);
  scheduler_.SetActived(true);
  const auto released = Clock::now();
  scheduler_.RunNext();
  ASSERT_TRUE(WaitForSends(1));
  std::lock_guard lock(mutex_);
  EXPECT_GE(times_[0] - released, 300ms - 5ms);
}

TEST(TransmitScheduler, EndsItsThreadPromptlyWhileItWaits) {
  QElapsedTimer clock;
  {
    TTransmitScheduler scheduler;
    EXPECT_EQ(scheduler.Interval(), 100);
    EXPECT_FALSE(scheduler.Actived());
    scheduler.SetActived(true);
    std::this_thread::sleep_for(50ms);  // now in its 3000 ms wait
    clock.start();
  }
  EXPECT_LT(clock.elapsed(), 1000);
}

}  // namespace
