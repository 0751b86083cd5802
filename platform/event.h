#pragma once
// Signalling events with the reset semantics the meter link and the main
// window rely on: an auto-reset event wakes one wait and clears itself, a
// manual-reset event stays set until Reset. Several Sets before a wait count
// as one. A wait on several events returns the lowest-numbered signalled one.

#include <initializer_list>
#include <span>

namespace platform {

// Time-out value that waits without limit.
inline constexpr int kInfinite = -1;
// What WaitForAny returns when the time-out passed with nothing signalled.
inline constexpr int kWaitTimeout = -1;

class Event {
 public:
  enum class Mode { AutoReset, ManualReset };

  explicit Event(Mode mode, bool signalled = false);
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  // True when the event was signalled within `timeoutMs` (kInfinite: no
  // limit). An auto-reset event is cleared by the wait that sees it.
  bool Wait(int timeoutMs);
  // The state without waiting and without clearing it.
  bool IsSet() const;

 private:
  friend int WaitForAny(std::span<Event* const> events, int timeoutMs);
  const Mode mode_;
  bool signalled_;
};

// Waits until one of `events` is signalled or `timeoutMs` passed. Returns the
// index of the lowest signalled event (clearing it if it resets itself), or
// kWaitTimeout.
int WaitForAny(std::span<Event* const> events, int timeoutMs);
int WaitForAny(std::initializer_list<Event*> events, int timeoutMs);

}  // namespace platform
