#pragma once
// CPU time of the whole process, to tell a sleeping thread from a spinning one.

#include <sys/resource.h>

#include <chrono>

namespace testsupport {

inline std::chrono::milliseconds ProcessCpuTime() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return std::chrono::milliseconds(usage.ru_utime.tv_sec * 1000 + usage.ru_utime.tv_usec / 1000 +
                                   usage.ru_stime.tv_sec * 1000 + usage.ru_stime.tv_usec / 1000);
}

}  // namespace testsupport
