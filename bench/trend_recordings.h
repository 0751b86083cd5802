#pragma once
// The two recordings the trend benchmarks read: a one-day one-second one
// (86,400 points, 2,700 blocks, 179 MB), written once per program into a
// scratch folder, and a 30-day one (2.6 million points, 81,000 blocks, a
// 5.4 GB data file whose offsets pass 4 GiB) whose every block holds
// values. The month is too large to write on every run: it is written once
// into fixtures/ beside the benchmark programs in the build folder and
// found there by later runs.
//
// Both hold the builder's values, each telling its channel, point and
// statistic, with the meter's no-value mark in place of one point in 1,000.

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <bit>
#include <cstdio>
#include <filesystem>

#include "sd_records/trend_files.h"
#include "sd_records/trend_record_state.h"
#include "tests/support/trend_builder.h"

namespace benchtrend {

using testsupport::TrendStat;

inline constexpr uint32_t kNoValue = 0x4997E5E0u;

inline float Sample(int channel, int64_t point, TrendStat stat) {
  return point % 1000 == 999 ? std::bit_cast<float>(kNoValue)
                             : testsupport::TrendSample(channel, point, stat);
}

struct Recording {
  // Writes the record into `folder`, unless `reuse` and a whole one of the
  // same length is there already.
  Recording(const QString& folder, int64_t points, bool reuse) : folder(folder), points(points) {
    const QString done = QDir(folder).filePath("WRITTEN");
    const QByteArray stamp = "points " + QByteArray::number(points) + ", sample v1\n";
    QFile mark(done);
    if (!reuse || !mark.open(QIODevice::ReadOnly) || mark.readAll() != stamp) {
      if (reuse)
        std::fprintf(stderr, "writing the recording %s once (%.1f GB)...\n", qPrintable(folder),
                     static_cast<double>(points) / 32 * 66432 / 1e9);
      QFile::remove(done);
      testsupport::TrendRecordSpec spec;
      spec.points = points;
      spec.sample = Sample;
      testsupport::WriteTrendRecord(folder, spec);
      QFile written(done);
      if (!written.open(QIODevice::WriteOnly) || written.write(stamp) != stamp.size())
        std::fprintf(stderr, "cannot mark %s as written\n", qPrintable(folder));
    }
    if (!state.Read(folder)) std::fprintf(stderr, "cannot read %s\n", qPrintable(folder));
  }
  QString DataFile() const { return QDir(folder).filePath("DATA.DAT"); }
  // The whole record of one channel, as the trend view reads it.
  bool ReadChannel(int channel, TTrendValue& v) const {
    return GetSDTrend(state, DataFile(), state.SDTrnedTimeStart(), state.SDTrnedTimeStop(), channel,
                      v, true);
  }
  // Whether v holds the whole record of the channel, as the trend view
  // reads it (no-value marks as 0.0).
  bool Holds(int channel, const TTrendValue& v) const {
    if (v.Avg[1].size() != points || v.Avg[0].size() != points) return false;
    const auto want = [&](int64_t p, TrendStat stat) {
      return p % 1000 == 999 ? 0.0 : static_cast<double>(Sample(channel, p, stat));
    };
    for (int64_t p = 0; p < points; ++p) {
      if (v.Avg[1][p] != want(p, TrendStat::Avg) || v.Max[1][p] != want(p, TrendStat::Max) ||
          v.Min[1][p] != want(p, TrendStat::Min) || v.Avg[0][p] != state.PointTime(p))
        return false;
    }
    return true;
  }
  // Drops the data file from the page cache, as if the card had just been
  // put in. Written pages are written out first: dirty ones would stay.
  void DropFromCache() const {
    const int fd = ::open(QFile::encodeName(DataFile()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }

  QString folder;
  int64_t points;
  TTrendRecordState state;
};

// The folder of the benchmark programs.
inline QString ProgramFolder() {
  return QFile::decodeName(std::filesystem::read_symlink("/proc/self/exe").parent_path().c_str());
}

// 0 the day, 1 the month.
inline const Recording& Pick(int64_t which) {
  static QTemporaryDir scratch;
  static const Recording day(scratch.filePath("day"), 86400, false);
  static const Recording month(ProgramFolder() + "/fixtures/trend-month", 30 * 86400, true);
  return which == 0 ? day : month;
}

}  // namespace benchtrend
