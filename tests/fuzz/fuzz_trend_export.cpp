// The trend export over a record folder made from the input, held against
// the channel read of the trend view over the same range: the export
// succeeds exactly when that read does, and then writes into each of its
// four files a header and one row per point the read returned, at the
// read's times; when it fails or is stopped it leaves no file behind.
//
// Input: that of trend_folder.h, the channel byte taken modulo 173; flags 1:
// stop at the last progress report; 16, 32, 64: leave out AVG, MAX, MIN.
// The length file is cut to 3 bytes and its last byte taken modulo 33: at
// most two full blocks and a tail of 32 points, which every path of the
// export's read loop passes, written in about a millisecond.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QLocale>
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/text_format.h"
#include "sd_records/trend_export.h"
#include "sd_records/trend_files.h"
#include "sd_records/trend_record_state.h"
#include "tests/fuzz/trend_folder.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) fuzz::Fail("trend export", what);
}

const char* const kFiles[] = {"Base.csv", "UHarm.csv", "IHarm.csv", "Phase.csv"};

// The lines of a file, each without its "\r\n".
QList<QByteArray> Lines(const QString& path) {
  QFile file(path);
  Check(file.open(QIODevice::ReadOnly), "an export file cannot be read");
  QList<QByteArray> lines = file.readAll().split('\n');
  Check(!lines.isEmpty() && lines.takeLast().isEmpty(), "a file that does not end a line");
  for (QByteArray& line : lines) {
    Check(line.endsWith('\r'), "a line not ended by CR LF");
    line.chop(1);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto in = fuzz::TrendFolderInput::Of(data, size);
  if (!in) return 0;
  in->lengthSize = std::min<size_t>(in->lengthSize, 3);
  in->lengthLastByte %= 33;
  const int channel = in->channel % 173;
  const bool stop = (in->flags & 1) != 0;

  static const fuzz::TrendFolder folder;
  static const QDir out = [] {
    Check(folder.Dir().mkdir(QStringLiteral("out")), "no export folder");
    return QDir(folder.Dir().filePath(QStringLiteral("out")));
  }();
  // Pinned, so that no locale's separators make a field of two.
  static const platform::CharFormats formats(platform::FormatsOfLocale(QLocale::c()));
  folder.Write(*in);

  TTrendRecordState state;
  state.Read(folder.Dir().path());
  const double quarter = static_cast<double>(state.SDTrendTimeInterval()) / 4 / 86400;
  TTrendExportChoice choice;
  choice.Start = state.SDTrnedTimeStart() + in->startQuarters * quarter;
  choice.Stop = state.SDTrnedTimeStop() - in->stopQuarters * quarter;
  choice.Avg = !(in->flags & 16);
  choice.Max = !(in->flags & 32);
  choice.Min = !(in->flags & 64);

  TTrendValue read;
  const bool readOk =
      GetSDTrend(state, folder.DataFile(), choice.Start, choice.Stop, channel, read, false);
  const QList<double>& times = read.Avg[0];

  int64_t reportedTotal = -1;
  bool stopped = false;
  const TTrendExportOutcome outcome = ExportTrend(
      state, folder.DataFile(), choice, out.path(), formats, [&](int64_t done, int64_t total) {
        Check(done >= 0 && done <= total, "progress beyond its total");
        Check(reportedTotal < 0 || total == reportedTotal, "the total changed");
        reportedTotal = total;
        stopped = stop && done == total;
        return !stopped;
      });

  const QStringList written = out.entryList(QDir::Files | QDir::Hidden);
  if (stopped) {
    Check(outcome.Result == TTrendExportResult::Cancelled, "a stop not told as one");
  } else {
    // A read of no points needs no data file; the export tells a missing
    // one all the same, and writes no files of a header alone.
    Check((outcome.Result == TTrendExportResult::Done) ==
              (readOk && QFile::exists(folder.DataFile()) && !times.isEmpty()),
          "the export and the channel read disagree");
    Check(outcome.Result != TTrendExportResult::WriteFailed, "the export folder refused");
  }
  if (outcome.Result != TTrendExportResult::Done) {
    Check(written.isEmpty(), "a failed export left a file");
    return 0;
  }

  Check(written.size() == 4, "not four files");
  Check(reportedTotal == times.size(), "progress told another total");
  std::string text(formats.DateTime.MaxSize(), '\0');
  for (const char* name : kFiles) {
    const QList<QByteArray> lines = Lines(out.filePath(QLatin1String(name)));
    Check(lines.size() == times.size() + 1, "not one row per point");
    Check(lines[0].startsWith("Time,") || lines[0] == "Time", "no header");
    for (qsizetype k = 0; k < times.size(); ++k) {
      const char* end = formats.DateTime.Write(text.data(), text.data() + text.size(), times[k]);
      const QByteArray time(text.data(), end - text.data());
      const QByteArray& row = lines[k + 1];
      Check(row.startsWith(time) && (row.size() == time.size() || row[time.size()] == ','),
            "a row at another time than the read's point");
    }
    QFile::remove(out.filePath(QLatin1String(name)));
  }
  return 0;
}
