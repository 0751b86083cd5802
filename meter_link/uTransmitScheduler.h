#pragma once
// Paces the polling of the meter: prepared packs go one at a time, in turn,
// to a send callback on a thread of the scheduler's own; the next one when
// the owner calls RunNext or 3000 ms after the previous one, each after a
// pause. A pack with an interval rests in a waiting list for that many timer
// ticks after each send, then returns to the head of the transmit list.
//
// Threads: make the scheduler, Add, Remove, Actived and the timer ticks on
// the main thread; the send callback runs on the scheduler's thread with the
// lock held; RunNext from any thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/critical_section.h"
#include "platform/event.h"

namespace platform {
class MessageTimer;
}

// One prepared frame; made and kept alive by the caller.
struct TDataPack {
  std::uint16_t Length = 0;
  std::uint8_t* Data = nullptr;
  bool IsOnce = false;
  std::uint64_t Interval = 0;
  std::uint64_t IntervalRemain = 0;
};

using TRunNextEvent = std::function<void(const std::uint8_t* Data, std::uint32_t Len)>;

class TTransmitScheduler;

class TSchedulerThread {
 public:
  explicit TSchedulerThread(TTransmitScheduler* Owner);
  ~TSchedulerThread();  // waits for the thread to end
  TSchedulerThread(const TSchedulerThread&) = delete;
  TSchedulerThread& operator=(const TSchedulerThread&) = delete;

  void Terminate() { FTerminated = true; }
  // Waits up to `timeoutMs` for the thread to end; true when it has.
  bool WaitFor(int timeoutMs) { return FEnded.Wait(timeoutMs); }

 private:
  friend class TTransmitScheduler;
  void Execute();
  // Step 6 of a send, under the owner's lock; false when the list was empty.
  bool SendOne();

  TTransmitScheduler* FOwner;
  std::uint16_t FListIndex = 0;  // guarded by the owner's FCritical
  std::atomic<bool> FTerminated{false};
  platform::Event FEnded{platform::Event::Mode::ManualReset};
  std::thread FThread;
};

class TTransmitScheduler {
 public:
  TTransmitScheduler();
  ~TTransmitScheduler();
  TTransmitScheduler(const TTransmitScheduler&) = delete;
  TTransmitScheduler& operator=(const TTransmitScheduler&) = delete;

  void Add(TDataPack* AData);
  void Remove(TDataPack* AData);
  void RunNext() { FRunEvent.Set(); }

  std::uint16_t Interval() const { return FInterval; }
  void SetInterval(std::uint16_t Value) { FInterval = Value; }
  bool Actived() const { return FActived; }
  // Switching off waits for a send callback in progress to return.
  void SetActived(bool Value);
  const TRunNextEvent& OnRunNext() const { return FOnRunNext; }
  // Set before the scheduler is switched on: the thread reads it under the lock.
  void SetOnRunNext(TRunNextEvent Value);

  // The timer's tick; public so that a test can drive the ticks itself.
  void OnTimer();

  // For tests and diagnostics: copies of the lists and the thread's index.
  std::vector<TDataPack*> TransList();
  std::vector<TDataPack*> WaitList();
  std::uint16_t ListIndex();

  static constexpr int DELAY = 3000;

 private:
  friend class TSchedulerThread;

  platform::CriticalSection FCritical;
  std::vector<TDataPack*> FTransList;
  std::unique_ptr<TSchedulerThread> FSchedulerThread;
  TRunNextEvent FOnRunNext;
  platform::Event FThreadCloseEvent{platform::Event::Mode::ManualReset};
  platform::Event FRunEvent{platform::Event::Mode::AutoReset};
  // Set when a pack enters the transmit list, so that a thread with nothing
  // to send sleeps instead of testing again and again.
  platform::Event FPackEvent{platform::Event::Mode::AutoReset};
  std::atomic<std::uint16_t> FInterval{100};
  std::atomic<bool> FActived{false};
  std::vector<TDataPack*> FWaitList;
  std::unique_ptr<platform::MessageTimer> FTimer;
};
