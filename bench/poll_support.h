#pragma once
// What the benchmarks that poll the fake meter share.

#include <QEventLoop>
#include <QTimer>
#include <cstddef>
#include <cstdint>

#include "tests/support/fake_meter.h"

namespace bench {

// Runs the event loop as the program does (QTest::qWait would sleep 10 ms
// between its turns and slow every hand-off to the main thread).
inline void RunEventLoop(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

// Answers the meter has been asked for, not counting the handshake: each
// but the last was decoded before the next was released.
inline std::size_t PolledReads(const testsupport::FakeMeter& meter) {
  std::size_t n = 0;
  for (std::uint8_t command : meter.Commands())
    n += command != testsupport::FakeMeter::kSetup ? 1 : 0;
  return n;
}

}  // namespace bench
