// The flicker list at the sizes it reaches after days of polling (8,640 rows
// a day): appending rows, exporting every list to CSV and to a workbook, and
// the poll rate while rows are appended. Each step is timed at N and 2N rows;
// the time should grow linearly (at most 2.3 times for twice the rows).

#include <benchmark/benchmark.h>

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/poll_support.h"
#include "meter_console/ufrmMain.h"
#include "platform/application.h"
#include "platform/desktop_open.h"
#include "tests/support/fake_meter.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_usb_devices.h"

namespace {

using bench::PolledReads;
using bench::RunEventLoop;
using testsupport::Bytes;

// Answers ten seconds apart, with severities that change.
std::vector<Bytes> FlickerAnswers(int count) {
  std::vector<Bytes> answers;
  answers.reserve(static_cast<std::size_t>(count));
  const int64_t start = testsupport::MeterStamp(2024, 5, 17, 0, 0, 0);
  constexpr int64_t kTenSeconds = 1000000;  // in 10-microsecond units
  for (int i = 0; i < count; ++i)
    answers.push_back(testsupport::FlickerRecord(
        start + i * kTenSeconds, 0.1f + float(i % 300) * 0.05f, 0.2f + float(i % 100) * 0.1f));
  return answers;
}

// The window as the user sees it with the flicker list in front.
std::unique_ptr<TfrmMain> ShownWindow() {
  auto window = std::make_unique<TfrmMain>();
  window->show();
  window->dpFlicker->raise();
  QCoreApplication::processEvents();
  return window;
}

void Append(TfrmMain& window, const std::vector<Bytes>& answers) {
  for (const Bytes& answer : answers) window.ProcessFlicker(answer.data(), answer.size());
  // The newest row is selected and shown from the event loop.
  QCoreApplication::processEvents();
}

void BM_FlickerAppend(benchmark::State& state) {
  const auto answers = FlickerAnswers(static_cast<int>(state.range(0)));
  testsupport::ScriptedDialogs dialogs;
  for (auto _ : state) {
    state.PauseTiming();
    auto window = ShownWindow();
    state.ResumeTiming();
    Append(*window, answers);
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
}

// One answer as the poll delivers it: appended and shown on its own.
void BM_FlickerAppendOneMore(benchmark::State& state) {
  const auto answers = FlickerAnswers(static_cast<int>(state.range(0)) + 1);
  testsupport::ScriptedDialogs dialogs;
  auto window = ShownWindow();
  Append(*window, std::vector<Bytes>(answers.begin(), answers.end() - 1));
  for (auto _ : state) {
    window->ProcessFlicker(answers.back().data(), answers.back().size());
    QCoreApplication::processEvents();
  }
}

void Export(benchmark::State& state, const char* fileName) {
  const auto answers = FlickerAnswers(static_cast<int>(state.range(0)));
  testsupport::ScriptedDialogs dialogs;
  platform::SetDesktopOpener([](const QUrl&) { return true; });
  QTemporaryDir dir;
  auto window = ShownWindow();
  Append(*window, answers);
  for (auto _ : state) {
    dialogs.fileAnswers.push_back(dir.filePath(QString::fromLatin1(fileName)));
    window->mmExport->trigger();
  }
  if (!dialogs.boxes.empty()) state.SkipWithError("the export failed");
  platform::SetDesktopOpener({});
}

void BM_ExportCsv(benchmark::State& state) { Export(state, "flick.csv"); }
void BM_ExportWorkbook(benchmark::State& state) { Export(state, "flick.xls"); }

// Answers decoded per second against a meter that answers at once, with
// the flicker list holding range(0) rows and in front; the meter's flicker
// answers (one every ten seconds or so) are appended meanwhile.
void BM_PollRateWithFlickerRows(benchmark::State& state) {
  testsupport::ScriptedDialogs dialogs;
  testsupport::TestUsbDevices devices;
  testsupport::FakeMeter meter;
  devices.Plug(meter.SlavePath());
  auto window = ShownWindow();
  Append(*window, FlickerAnswers(static_cast<int>(state.range(0))));
  window->mmMeterConnect->trigger();
  if (!window->mmMeterConnect->isChecked()) {
    state.SkipWithError("the fake meter did not connect");
    return;
  }
  for (int i = 0; i < 300 && PolledReads(meter) < 50; ++i) RunEventLoop(10);
  for (auto _ : state) {
    const std::size_t reads0 = PolledReads(meter);
    const auto rows0 = window->lvFlick->model()->rowCount();
    const auto wall0 = std::chrono::steady_clock::now();
    RunEventLoop(25000);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    state.SetIterationTime(wall);
    state.counters["answers_per_s"] = double(PolledReads(meter) - reads0) / wall;
    state.counters["rows_appended"] = double(window->lvFlick->model()->rowCount() - rows0);
  }
  window->close();
}

constexpr int kRows = 100000;

BENCHMARK(BM_FlickerAppend)
    ->Arg(kRows)
    ->Arg(2 * kRows)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlickerAppendOneMore)->Arg(kRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsv)->Arg(kRows)->Arg(2 * kRows)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportWorkbook)
    ->Arg(kRows)
    ->Arg(2 * kRows)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PollRateWithFlickerRows)
    ->Arg(0)
    ->Arg(kRows)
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
