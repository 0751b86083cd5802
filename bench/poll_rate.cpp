// How fast the poll runs against a meter that answers at once: polled
// answers decoded and shown per second, and the main thread's share of a
// core meanwhile. The scheduler's 10 ms pause allows at most 100 a second.

#include <benchmark/benchmark.h>
#include <time.h>

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <memory>

#include "meter_console/ufrmMain.h"
#include "platform/application.h"
#include "tests/support/fake_meter.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_usb_devices.h"

namespace {

// Runs the event loop as the program does (QTest::qWait would sleep 10 ms
// between its turns and slow every hand-off to the main thread).
void RunEventLoop(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Answers the meter has been asked for, not counting the handshake: each
// but the last was decoded before the next was released.
std::size_t PolledReads(const testsupport::FakeMeter& meter) {
  std::size_t n = 0;
  for (uint8_t command : meter.Commands()) n += command != testsupport::FakeMeter::kSetup ? 1 : 0;
  return n;
}

void BM_PollRate(benchmark::State& state) {
  const int seconds = static_cast<int>(state.range(0));
  testsupport::ScriptedDialogs dialogs;
  testsupport::TestUsbDevices devices;
  testsupport::FakeMeter meter;
  devices.Plug(meter.SlavePath());
  auto window = std::make_unique<TfrmMain>();
  window->show();
  QCoreApplication::processEvents();
  window->mmMeterConnect->trigger();
  if (!window->mmMeterConnect->isChecked()) {
    state.SkipWithError("the fake meter did not connect");
    return;
  }
  // The scheduler notices it was switched on within a second; measure once
  // the poll flows.
  for (int i = 0; i < 300 && PolledReads(meter) < 50; ++i) RunEventLoop(10);

  for (auto _ : state) {
    const std::size_t reads0 = PolledReads(meter);
    const double cpu0 = ThreadCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    RunEventLoop(seconds * 1000);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = ThreadCpuSeconds() - cpu0;
    const std::size_t reads = PolledReads(meter) - reads0;
    state.SetIterationTime(wall);
    state.counters["answers_per_s"] = double(reads) / wall;
    state.counters["main_thread_core_share"] = cpu / wall;
  }
  window->close();
}

BENCHMARK(BM_PollRate)->Arg(5)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  platform::Application app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
