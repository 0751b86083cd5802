#include "platform/event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {
namespace {

// One lock for every event: a wait on several events must test and clear
// them atomically, and a single lock needs no ordering between events. Sets
// are rare (a few per poll), so waking every waiter to re-test is cheap.
std::mutex& Lock() {
  static std::mutex mutex;
  return mutex;
}

std::condition_variable& Changed() {
  static std::condition_variable changed;
  return changed;
}

}  // namespace

Event::Event(Mode mode, bool signalled) : mode_(mode), signalled_(signalled) {}

void Event::Set() {
  {
    std::lock_guard lock(Lock());
    signalled_ = true;
  }
  Changed().notify_all();
}

void Event::Reset() {
  std::lock_guard lock(Lock());
  signalled_ = false;
}

bool Event::Wait(int timeoutMs) {
  Event* self = this;
  return WaitForAny(std::span<Event* const>(&self, 1), timeoutMs) == 0;
}

bool Event::IsSet() const {
  std::lock_guard lock(Lock());
  return signalled_;
}

int WaitForAny(std::span<Event* const> events, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  auto takeSignalled = [&events]() -> int {
    for (std::size_t i = 0; i < events.size(); ++i) {
      Event* event = events[i];
      if (!event->signalled_) continue;
      if (event->mode_ == Event::Mode::AutoReset) event->signalled_ = false;
      return static_cast<int>(i);
    }
    return kWaitTimeout;
  };
  std::unique_lock lock(Lock());
  for (;;) {
    if (const int index = takeSignalled(); index != kWaitTimeout) return index;
    if (timeoutMs == 0) return kWaitTimeout;
    if (timeoutMs < 0) {
      Changed().wait(lock);
    } else if (Changed().wait_until(lock, deadline) == std::cv_status::timeout) {
      return takeSignalled();  // a Set may have come with the time-out
    }
  }
}

int WaitForAny(std::initializer_list<Event*> events, int timeoutMs) {
  return WaitForAny(std::span<Event* const>(events.begin(), events.size()), timeoutMs);
}

}  // namespace platform
