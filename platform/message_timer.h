#pragma once
// The message timer: ticks are delivered through the event loop of the
// thread that made the timer, and an interval below 10 ms is raised to 10 ms.
// Code that counts ticks (the poll schedule) therefore counts ticks of 10 ms
// or more, never milliseconds.

#include <functional>
#include <memory>

class QTimer;

namespace platform {

class MessageTimer {
 public:
  static constexpr int kMinimumInterval = 10;

  MessageTimer();
  ~MessageTimer();
  MessageTimer(const MessageTimer&) = delete;
  MessageTimer& operator=(const MessageTimer&) = delete;

  // The interval as asked for; the timer ticks at EffectiveInterval().
  void SetInterval(int ms);
  int Interval() const { return interval_; }
  int EffectiveInterval() const;

  // Start and stop from the thread that made the timer.
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }

  void SetOnTimer(std::function<void()> onTimer) { onTimer_ = std::move(onTimer); }

 private:
  std::unique_ptr<QTimer> timer_;
  std::function<void()> onTimer_;
  int interval_ = 1000;
  bool enabled_ = false;
};

}  // namespace platform
