#pragma once
// Running a function on the Qt main thread from another thread and waiting
// for it, as a worker thread does when it hands its result to the windows.
//
// The call is queued to the main thread's event loop. At shut-down the main
// thread cannot run queued calls while it waits to join a worker, so it must
// Release the caller first: a waiting Call then returns without running its
// function, and later Calls return at once.

#include <functional>
#include <memory>

namespace platform {

// True on the thread that runs the application's event loop.
bool IsMainThread();

class MainThreadCaller {
 public:
  MainThreadCaller();
  ~MainThreadCaller();
  MainThreadCaller(const MainThreadCaller&) = delete;
  MainThreadCaller& operator=(const MainThreadCaller&) = delete;

  // Runs `fn` on the main thread and waits until it has run. On the main
  // thread itself `fn` runs at once. Returns false when `fn` did not run
  // because the caller was released (or no application exists).
  bool Call(std::function<void()> fn);

  // Main thread: lets a waiting Call return and refuses further ones until
  // Rearm. A function already running on the main thread finishes first.
  void Release();
  void Rearm();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace platform
