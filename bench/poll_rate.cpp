// How fast the poll runs against a meter that answers at once: polled
// answers decoded and shown per second, and the main thread's share of a
// core meanwhile. The scheduler's 10 ms pause allows at most 100 a second.
// The harmonics panel with its bar chart is in front. The meter's spectra
// change every few answers (the second argument): 6 is about what the
// meter does, which refreshes them every 200 ms; 1 rewrites every cell of
// the spectrum lists with every answer; 0 leaves the spectrum answers
// undecoded, the measure of what their decoding costs.

#include <benchmark/benchmark.h>
#include <time.h>

#include <QAction>
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/poll_support.h"
#include "meter_console/ufrmMain.h"
#include "platform/application.h"
#include "tests/support/fake_meter.h"
#include "tests/support/harmonic_records.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_usb_devices.h"

namespace {

using bench::PolledReads;
using bench::RunEventLoop;

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

using testsupport::Bytes;
using testsupport::FakeMeter;

// Of those, the harmonics and interharmonics answers.
std::size_t SpectrumReads(const FakeMeter& meter) {
  return meter.CountOf(FakeMeter::kHarmonics) + meter.CountOf(FakeMeter::kInterharmonics);
}

void PutFloat(Bytes& bytes, std::size_t offset, float value) {
  std::memcpy(bytes.data() + offset, &value, 4);
}

// A spectrum falling with the order; `shift` moves every level a little,
// so two spectra differ in every cell.
Bytes Harmonics(float shift) {
  testsupport::HarmonicsRecord record;
  const float fundamentals[] = {230.0f, 5.0f, 1150.0f};
  for (int c = 0; c < 3; ++c)
    for (int n = 0; n < 52; ++n)
      record.Set(c, n, n == 1 ? fundamentals[c] : fundamentals[c] * (0.2f + shift) / (n + 1),
                 10.0f * n + shift);
  return record.bytes;
}

Bytes Interharmonics(float shift) {
  testsupport::InterharmonicsRecord record;
  for (int n = 0; n < 52; ++n) {
    record.Set(0, n, 0.5f + shift + 0.01f * n);
    record.Set(1, n, 0.01f + shift / 100 + 0.001f * n);
  }
  return record.bytes;
}

void FeedSpectra(FakeMeter& meter, int answersPerSpectrum) {
  Bytes formats(560, 0);
  PutFloat(formats, tfPercent * 28 + 8, 100.0f);
  meter.SetRecord(FakeMeter::kDataFormat, formats);
  Bytes measure(160, 0);
  PutFloat(measure, 0, 50.0f);
  meter.SetRecord(FakeMeter::kMeasure, measure);
  // More answers than the run asks for, alternating between two spectra.
  std::vector<Bytes> harmonics, interharmonics;
  for (int i = 0; i < 4000; ++i) {
    const float shift = (i / answersPerSpectrum) % 2 ? 0.01f : 0.0f;
    harmonics.push_back(Harmonics(shift));
    interharmonics.push_back(Interharmonics(shift));
  }
  meter.QueueAnswers(FakeMeter::kHarmonics, std::move(harmonics));
  meter.QueueAnswers(FakeMeter::kInterharmonics, std::move(interharmonics));
}

void BM_PollRate(benchmark::State& state) {
  const int seconds = static_cast<int>(state.range(0));
  testsupport::ScriptedDialogs dialogs;
  testsupport::TestUsbDevices devices;
  testsupport::FakeMeter meter;
  const int answersPerSpectrum = static_cast<int>(state.range(1));
  FeedSpectra(meter, std::max(answersPerSpectrum, 1));
  devices.Plug(meter.SlavePath());
  auto window = std::make_unique<TfrmMain>();
  if (answersPerSpectrum == 0) {
    window->FDecoders[cmdGet200msHarmData] = nullptr;
    window->FDecoders[cmdGet200msiHarmData] = nullptr;
  }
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
    const std::size_t spectra0 = SpectrumReads(meter);
    const double cpu0 = ThreadCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    RunEventLoop(seconds * 1000);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = ThreadCpuSeconds() - cpu0;
    const std::size_t reads = PolledReads(meter) - reads0;
    const std::size_t spectra = SpectrumReads(meter) - spectra0;
    state.SetIterationTime(wall);
    state.counters["answers_per_s"] = double(reads) / wall;
    state.counters["spectrum_answers_per_s"] = double(spectra) / wall;
    state.counters["main_thread_core_share"] = cpu / wall;
  }
  window->close();
}

BENCHMARK(BM_PollRate)
    ->Args({5, 6})
    ->Args({5, 1})
    ->Args({5, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  platform::Application app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
