/*
 * Runs a function on the Qt main thread for another thread, which waits until it has run or until
 * the caller is released. Call notes the current generation, queues a lambda on the application
 * object, and waits on the condition variable in the shared State. The lambda runs the function
 * only if no Release came in between. Release bumps the generation, so calls queued before it
 * never run, and Rearm clears only the released flag.
 */
#include "platform/main_thread.h"

#include <QCoreApplication>
#include <QThread>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

bool IsMainThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

// Shared with the queued call, which may outlive a released caller.
struct MainThreadCaller::State {
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;
  std::uint64_t generation = 0;  // counts Releases, so a stale queued call never runs
};

MainThreadCaller::MainThreadCaller() : state_(std::make_shared<State>()) {}

MainThreadCaller::~MainThreadCaller() { Release(); }

bool MainThreadCaller::Call(std::function<void()> fn) {
  std::uint64_t generation;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->released) return false;
    generation = state_->generation;
  }
  // On the main thread the function runs at once. A queued call could not run while this thread
  // waits below, so the wait would never end.
  if (IsMainThread()) {
    fn();
    return true;
  }
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return false;

  struct Pending {
    bool started = false;
    bool done = false;
  };
  auto pending = std::make_shared<Pending>();
  std::shared_ptr<State> state = state_;
  QMetaObject::invokeMethod(
      app,
      [state, pending, generation, fn = std::move(fn)] {
        {
          std::lock_guard lock(state->mutex);
          // Without the generation check, a call queued before a Release and run after a Rearm
          // would run fn even though its Call had already returned false.
          if (state->released || state->generation != generation) return;
          pending->started = true;
        }
        // Whatever fn does, the waiting thread must be let go.
        struct Finish {
          State& state;
          Pending& pending;
          ~Finish() {
            {
              std::lock_guard lock(state.mutex);
              pending.done = true;
            }
            state.changed.notify_all();
          }
        } finish{*state, *pending};
        fn();
      },
      Qt::QueuedConnection);

  std::unique_lock lock(state_->mutex);
  state_->changed.wait(lock, [&] {
    // Once the lambda has started, only done ends the wait, so a Release during fn lets fn finish
    // and Call returns true. A Release before it starts ends the wait with false.
    return pending->done || (!pending->started && (state_->released || state_->generation != generation));
  });
  return pending->done;
}

void MainThreadCaller::Release() {
  {
    std::lock_guard lock(state_->mutex);
    state_->released = true;
    ++state_->generation;
  }
  state_->changed.notify_all();
}

void MainThreadCaller::Rearm() {
  std::lock_guard lock(state_->mutex);
  state_->released = false;
}

}  // namespace platform
