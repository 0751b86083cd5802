// An event file of 2,000 events (9.2 MB), warm in the page cache: read
// without a window, and shown on the Event page (the list filled and the
// first event in the charts; then also the chart painted), against reading
// the file's bytes into memory. Like the page, which keeps the shown
// events until the next file is in, the byte read keeps the previous bytes
// until then. The figure asked for is ShowEventFile / ReadFileBytes.
//
//   build/bench/bench_event_load

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <cmath>
#include <cstring>

#include "charts/uWaveform.h"
#include "meter_protocol/value_formatter.h"
#include "sd_records/event_file.h"
#include "sd_records/event_view.h"

namespace {

constexpr int kEvents = 2000;

class EventFile {
 public:
  EventFile() : path_(dir_.path() + "/EVT0001.KEV") {
    TEventList events(kEvents);
    for (int n = 0; n < kEvents; ++n) {
      TcdEventListItem_Typedef& e = events[static_cast<size_t>(n)];
      std::memset(&e, 0, sizeof e);
      e.index = static_cast<uint32_t>(n);
      e.time = {2024,
                1,
                5,
                10,
                static_cast<uint8_t>(n % 60),
                static_cast<uint8_t>(n % 59),
                0,
                static_cast<uint32_t>(n % 1000)};
      for (int j = 0; j < cEventWaveformPoints; ++j) {
        e.data[j].U = static_cast<float>(325 * std::sin((j + n) * 0.0628));
        e.data[j].I = static_cast<float>(12 * std::sin((j - n) * 0.0628));
      }
      for (int k = 0; k < cEventAuxPoints; ++k)
        e.AuxData[k] = static_cast<float>(600 * std::exp(-k / 40.0) * std::sin(k / 6.0));
      e.Event.EventClass = static_cast<uint8_t>(1 + n % 7);
      e.Event.EventStatus = static_cast<uint8_t>(n % 3);
      e.U_VT_RATIO = e.I_CT_RATIO = e.Clamp = 1;
    }
    QFile file(path_);
    file.open(QIODevice::WriteOnly);
    file.write(reinterpret_cast<const char*>(events.data()),
               static_cast<qint64>(events.size() * sizeof(TcdEventListItem_Typedef)));
  }
  const QString& Path() const { return path_; }

 private:
  QTemporaryDir dir_;
  QString path_;
};

const EventFile& TheFile() {
  static const EventFile file;
  return file;
}

// The least any reader does: one read of the whole file into memory.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  QByteArray bytes(file.size(), Qt::Uninitialized);
  if (file.read(bytes.data(), bytes.size()) != bytes.size()) bytes.clear();
  return bytes;
}

// The Event page as the card panel holds it, shown.
struct ShownPage {
  ShownPage() {
    view.InitEventStrs();
    view.InitEventWaveformColors();
    page.resize(1200, 800);
    page.show();
    QApplication::processEvents();
  }
  void ShowPainted(const QString& path) {
    view.ShowEvent(path);
    view.UWaveform->Update();
    view.IWaveform->Update();
    view.AuxWaveform->Update();
  }
  TValueFormatter formatter;
  QWidget page;
  TEventView view{&page, formatter};
};

void BM_ReadFileBytes(benchmark::State& state) {
  const QString& path = TheFile().Path();
  QByteArray held;
  for (auto _ : state) {
    held = ReadBytes(path);
    benchmark::DoNotOptimize(held.constData());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kEvents *
                          static_cast<int64_t>(cEventRecordSize));
}

void BM_ReadEventFile(benchmark::State& state) {
  const QString& path = TheFile().Path();
  for (auto _ : state) {
    const TEventFile file = ReadEventFile(path);
    if (file.Events.size() != kEvents) state.SkipWithError("events lost");
    benchmark::DoNotOptimize(file.Events.data());
  }
}

void BM_ShowEventFile(benchmark::State& state) {
  ShownPage shown;
  const QString& path = TheFile().Path();
  for (auto _ : state) shown.view.ShowEvent(path);
  if (shown.view.FSDEvnets().size() != kEvents) state.SkipWithError("events lost");
}

void BM_ShowEventFilePainted(benchmark::State& state) {
  ShownPage shown;
  const QString& path = TheFile().Path();
  for (auto _ : state) shown.ShowPainted(path);
}

BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEventFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowEventFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowEventFilePainted)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
