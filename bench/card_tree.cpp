// The card tree of a card holding 20,000 screenshots in 400 folders, warm
// in the page cache: built without a window, and shown in the SD card
// panel's tree, against bare recursive walks of the same folder (the
// standard library's iterator, and readdir alone, which builds no path).
//
// The goal: building the tree, and building and showing it, take at most
// 1.5 times the bare readdir walk. Both run in turns in the same loop, so a
// busy machine slows them alike; `ratio_to_bare_walk` is the median of
// their ratios over the iterations.
//
//   build/bench/bench_card_tree --benchmark_counters_tabular=true

#include "sd_records/card_tree.h"

#include <benchmark/benchmark.h>
#include <dirent.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/in_turns.h"
#include "meter_protocol/value_formatter.h"
#include "sd_records/sd_card_browser.h"

namespace {

constexpr int kFolders = 400;
constexpr int kShotsPerFolder = 50;

// Empty files do: the tree never opens a screenshot.
class Card {
 public:
  Card() {
    const QString bmp = dir_.path() + "/KQV71/BMP/";
    for (int f = 0; f < kFolders; ++f) {
      const QString folder = bmp + QStringLiteral("2024%1").arg(f, 4, 10, QLatin1Char('0'));
      QDir().mkpath(folder);
      for (int s = 0; s < kShotsPerFolder; ++s) {
        QFile file(folder + QStringLiteral("/SCR%1.BMP").arg(s, 4, 10, QLatin1Char('0')));
        file.open(QIODevice::WriteOnly);
      }
    }
  }
  QString Drive() const { return dir_.path() + "/"; }
  std::string Bmp() const { return QFile::encodeName(dir_.path() + "/KQV71/BMP").toStdString(); }

 private:
  QTemporaryDir dir_;
};

const Card& TheCard() {
  static const Card card;
  return card;
}

void BM_BareWalkStdFilesystem(benchmark::State& state) {
  const std::string root = TheCard().Bmp();
  for (auto _ : state) {
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      benchmark::DoNotOptimize(entry.path().native().data());
      ++entries;
    }
    benchmark::DoNotOptimize(entries);
  }
}

std::size_t ReadDirWalk(std::string& dir) {
  DIR* stream = ::opendir(dir.c_str());
  if (stream == nullptr) return 0;
  std::size_t entries = 0;
  const std::size_t keep = dir.size();
  while (const dirent* entry = ::readdir(stream)) {
    if (entry->d_name[0] == '.') continue;
    ++entries;
    if (entry->d_type == DT_DIR) {
      dir += '/';
      dir += entry->d_name;
      entries += ReadDirWalk(dir);
      dir.resize(keep);
    }
  }
  ::closedir(stream);
  return entries;
}

void BM_BareWalkReadDir(benchmark::State& state) {
  std::string root = TheCard().Bmp();
  for (auto _ : state) benchmark::DoNotOptimize(ReadDirWalk(root));
}

// Times `subject` and a bare readdir walk of the card in turns: the
// benchmark's time is the subject's alone.
template <class Subject>
void AgainstBareWalk(benchmark::State& state, Subject&& subject) {
  std::string root = TheCard().Bmp();
  const Turns turns = InTurns(
      state, subject, [&] { benchmark::DoNotOptimize(ReadDirWalk(root)); }, [] {});
  if (!turns.ratios.empty()) state.counters["ratio_to_bare_walk"] = Median(turns.ratios);
}

// A rebuild also frees the tree it replaces.
void BM_CardTreeBuild(benchmark::State& state) {
  const QString drive = TheCard().Drive();
  AgainstBareWalk(state, [&] {
    const TCardTree tree = GetSDContent(drive);
    benchmark::DoNotOptimize(tree.Roots.data());
  });
}

// What the user waits for: the tree built and shown in place of the last.
void BM_CardTreeShown(benchmark::State& state) {
  QDockWidget dock;
  const TValueFormatter formatter;
  TSDCardBrowser browser(&dock, formatter);
  dock.show();
  {
    const QSignalBlocker quiet(browser.cbbDiskes);
    browser.cbbDiskes->addItem(TheCard().Drive());
  }
  AgainstBareWalk(state, [&] { browser.GetSDContent(); });
}

BENCHMARK(BM_BareWalkStdFilesystem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWalkReadDir)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardTreeBuild)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardTreeShown)->UseManualTime()->Unit(benchmark::kMillisecond);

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
