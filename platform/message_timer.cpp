/*
 * Wraps a QTimer that calls the stored onTimer_ on each tick, and keeps the interval asked for
 * apart from the one the timer runs at.
 */
#include "platform/message_timer.h"

#include <QTimer>
#include <algorithm>

namespace platform {

MessageTimer::MessageTimer() : timer_(std::make_unique<QTimer>()) {
  // Never early: a tick counts as at least its interval.
  timer_->setTimerType(Qt::PreciseTimer);
  timer_->setInterval(EffectiveInterval());
  QObject::connect(timer_.get(), &QTimer::timeout, [this] {
    if (onTimer_) onTimer_();
  });
}

MessageTimer::~MessageTimer() = default;

// SetInterval(3) keeps 3 as Interval() but ticks every 10 ms; a zero or negative interval also
// becomes 10.
int MessageTimer::EffectiveInterval() const { return std::max(interval_, kMinimumInterval); }

void MessageTimer::SetInterval(int ms) {
  interval_ = ms;
  timer_->setInterval(EffectiveInterval());
}

void MessageTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (enabled)
    timer_->start();
  else
    timer_->stop();
}

}  // namespace platform
