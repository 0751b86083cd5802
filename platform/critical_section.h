#pragma once
// A critical section as the program uses it: one thread at a time, and the
// thread that holds it may enter again (a send callback that adds a pack).

#include <mutex>

namespace platform {

using CriticalSection = std::recursive_mutex;
using CriticalSectionLock = std::lock_guard<std::recursive_mutex>;

}  // namespace platform
