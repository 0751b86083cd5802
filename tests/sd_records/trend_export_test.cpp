// The trend export: its four files byte for byte against files a small
// independent script writes from the record's parameters, under a "."
// and a "," locale; the statistics chosen; a length file changed since the
// record was read; that a stop, a write error, a failed sync or a refusal
// leaves the folder as it was; and that all four files are on the disk
// before the first of them takes its name, and their names after the last.

#include "sd_records/trend_export.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "meter_protocol/uTypeDef.h"
#include "platform/save_file.h"
#include "sd_records/trend_record_state.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/sync_recorder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/trend_builder.h"

namespace {

using testsupport::TrendStat;

const char* const kFiles[] = {"Base.csv", "UHarm.csv", "IHarm.csv", "Phase.csv"};
const QStringList kFileList = {"Base.csv", "IHarm.csv", "Phase.csv", "UHarm.csv"};  // as listed

// Points 12 minutes apart from 2014-06-01 09:00: the rows pass noon and
// midnight. T = 101: three full blocks and five tail records.
constexpr int64_t kPoints = 101;
constexpr uint32_t kIntervalIndex = 10;  // 720 s
constexpr int64_t kInterval = 720;

// The stored singles; the script holds the same rule.
float Sample(int c, int64_t p, TrendStat stat) {
  const int s = static_cast<int>(stat);
  if (c == 5 && stat == TrendStat::Avg && p % 7 == 0)
    return std::numeric_limits<float>::quiet_NaN();
  if (c == 6 && stat == TrendStat::Max && p % 11 == 3)
    return std::numeric_limits<float>::infinity();
  if (c == 7 && stat == TrendStat::Min && p % 13 == 4)
    return -std::numeric_limits<float>::infinity();
  if (c == 8 && stat == TrendStat::Avg) return 1244348.0f;  // the meter's no-value mark
  if ((p + c) % 17 == 0) return stat == TrendStat::Max ? -0.0f : 0.0f;
  static constexpr double kScales[] = {1e-9, 1.5e-6, 1e-3, 1.0, 1.0, 1e6, 3e14};
  const int64_t n = (p * 37 + c * 101 + s * 7) % 2000;
  return static_cast<float>(static_cast<double>(n - 1000) / 7.0 * kScales[(p + 3 * c + s) % 7]);
}

// Raw name fields: all ten bytes used, a comma, a double quote, a degree
// sign in Windows-1252, a NUL inside.
const std::map<int, QByteArray> kNames = {
    {0, "ABCDEFGHIJ"}, {1, "U,rms"}, {2, "I\"pk"}, {3, "Ph\xB0"}, {4, QByteArray("AB\0CD", 5)},
    {20, "U,h4"},
};

class TrendExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::WriteTrendRecord(RecordFolder(), Spec(kPoints));
    ASSERT_TRUE(record.Read(RecordFolder()));
    ASSERT_TRUE(QDir().mkpath(Out()));
  }

  static testsupport::TrendRecordSpec Spec(int64_t points) {
    testsupport::TrendRecordSpec spec;
    spec.points = points;
    spec.intervalIndex = kIntervalIndex;
    spec.startStamp =
        GetInt64FromeDateTime(platform::EncodeDate(2014, 6, 1) + platform::EncodeTime(9, 0, 0, 0));
    spec.names = kNames;
    spec.sample = Sample;
    return spec;
  }

  QString RecordFolder() const { return work.Path("R0001"); }
  QString DataFile() const { return QDir(RecordFolder()).filePath("DATA.DAT"); }
  QString Out() const { return work.Path("out"); }
  QByteArray ReadOut(const char* name) const {
    QFile file(QDir(Out()).filePath(QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  QStringList OutFiles() const { return QDir(Out()).entryList(QDir::Files | QDir::Hidden); }
  void WriteOldBase() const {
    QFile file(QDir(Out()).filePath("Base.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
  }
  // Four older files, each with bytes of its own.
  void WriteOldFiles() const {
    for (const char* name : kFiles) {
      QFile file(QDir(Out()).filePath(QString::fromLatin1(name)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(QByteArray("old ") + name);
    }
  }
  bool OldFilesInPlace() const {
    return std::all_of(std::begin(kFiles), std::end(kFiles), [&](const char* name) {
      return ReadOut(name) == QByteArray("old ") + name;
    });
  }

  TTrendExportOutcome Export(
      const TTrendExportChoice& choice,
      const TTrendExportProgress& progress = [](int64_t, int64_t) { return true; }) const {
    return ExportTrend(record, DataFile(), choice, Out(), platform::UserCharFormats(), progress);
  }
  TTrendExportChoice Range(int64_t first, int64_t last) const {
    return {record.PointTime(first), record.PointTime(last)};
  }

  // The script's four files for rows first..last, in folder "golden".
  void WriteGolden(const char* locale, int64_t first, int64_t last,
                   const TTrendExportChoice& choice) const {
    QJsonObject names;
    for (const auto& [c, raw] : kNames)
      names[QString::number(c)] = QString::fromLatin1(raw.toHex());
    QStringList columns;
    if (choice.Avg) columns << "AVG";
    if (choice.Max) columns << "MAX";
    if (choice.Min) columns << "MIN";
    const QJsonObject spec{{"locale", locale},
                           {"start", QJsonArray{2014, 6, 1, 9, 0, 0}},
                           {"interval", static_cast<qint64>(kInterval)},
                           {"first", static_cast<qint64>(first)},
                           {"last", static_cast<qint64>(last)},
                           {"columns", QJsonArray::fromStringList(columns)},
                           {"names", names}};
    ASSERT_TRUE(work.Write("golden.json", QJsonDocument(spec).toJson()));
    ASSERT_TRUE(QDir().mkpath(work.Path("golden")));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(KQV_SOURCE_DIR "/tests/sd_records/trend_export_golden.py"),
                  work.Path("golden.json"), work.Path("golden")});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
  }
  QByteArray ReadGolden(const char* name) const {
    QFile file(QDir(work.Path("golden")).filePath(QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  testsupport::TempFolder work;
  TTrendRecordState record;
};

// Compares line by line first, so a failure names the first line that
// differs rather than printing files of a hundred kilobytes.
::testing::AssertionResult SameBytes(const QByteArray& got, const QByteArray& want) {
  if (got == want) return ::testing::AssertionSuccess();
  const QList<QByteArray> g = got.split('\n'), w = want.split('\n');
  for (qsizetype i = 0; i < std::min(g.size(), w.size()); ++i)
    if (g[i] != w[i])
      return ::testing::AssertionFailure() << "line " << i + 1 << "\n got: " << g[i].constData()
                                           << "\nwant: " << w[i].constData();
  return ::testing::AssertionFailure() << got.size() << " bytes, want " << want.size();
}

TEST_F(TrendExportTest, FilesMatchTheIndependentScriptUnderEachLocaleAndChoice) {
  // From 5 minutes after point 10 (the range widens to point 10) to 100 s
  // before point 98 (widens to it): full blocks from mid-block, and tail.
  const double second = 1.0 / 86400;
  struct Case {
    const char* locale;
    bool avg, max, min;
  };
  const Case cases[] = {
      {"en_US", true, true, true},
      {"de_DE", true, true, true},
      {"en_US", false, false, true},
      {"de_DE", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.locale << " avg " << c.avg << " max " << c.max << " min " << c.min);
    platform::ScopedUserFormats pin{QLocale(QString::fromLatin1(c.locale))};
    WriteOldBase();
    const TTrendExportChoice choice{record.PointTime(10) + 300 * second,
                                    record.PointTime(98) - 100 * second, c.avg, c.max, c.min};
    std::vector<std::pair<int64_t, int64_t>> calls;
    const TTrendExportOutcome outcome = Export(choice, [&](int64_t done, int64_t total) {
      calls.emplace_back(done, total);
      return true;
    });
    ASSERT_EQ(outcome.Result, TTrendExportResult::Done) << outcome.Error.toStdString();
    WriteGolden(c.locale, 10, 98, choice);
    for (const char* name : kFiles) EXPECT_TRUE(SameBytes(ReadOut(name), ReadGolden(name))) << name;
    EXPECT_EQ(OutFiles(), kFileList);

    // Progress now and then, never backwards, ending at all 89 points.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), std::make_pair(int64_t{0}, int64_t{89}));
    EXPECT_EQ(calls.back(), std::make_pair(int64_t{89}, int64_t{89}));
    EXPECT_LE(calls.size(), 6u);
    EXPECT_TRUE(std::is_sorted(calls.begin(), calls.end()));
  }
}

TEST_F(TrendExportTest, EqualStartAndEndGiveThePointsAroundThatTime) {
  platform::ScopedUserFormats pin{QLocale(QStringLiteral("en_US"))};
  const double second = 1.0 / 86400;
  struct Case {
    const char* name;
    double at;
    int64_t first, last;
  };
  const Case cases[] = {
      {"on point 40", record.PointTime(40), 40, 40},
      {"between points 40 and 41", record.PointTime(40) + 300 * second, 40, 41},
      {"on the last point, in the tail", record.PointTime(100), 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TTrendExportChoice choice{c.at, c.at};
    ASSERT_EQ(Export(choice).Result, TTrendExportResult::Done);
    WriteGolden("en_US", c.first, c.last, choice);
    for (const char* name : kFiles) EXPECT_TRUE(SameBytes(ReadOut(name), ReadGolden(name))) << name;
  }
}

TEST_F(TrendExportTest, AStopLeavesTheFolderAsItWas) {
  WriteOldBase();
  int calls = 0;
  const TTrendExportOutcome outcome =
      Export(Range(0, kPoints - 1), [&](int64_t, int64_t) { return ++calls < 2; });
  EXPECT_EQ(outcome.Result, TTrendExportResult::Cancelled);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(OutFiles(), QStringList{"Base.csv"});
  EXPECT_EQ(ReadOut("Base.csv"), "old");
}

TEST_F(TrendExportTest, ADataFileThatShrinksDuringTheExportLeavesNoFile) {
  // As when the card is pulled out: the reads after the first report fail.
  const TTrendExportOutcome outcome = Export(
      Range(0, kPoints - 1), [&](int64_t, int64_t) { return QFile::resize(DataFile(), 66432); });
  EXPECT_EQ(outcome.Result, TTrendExportResult::ReadFailed);
  EXPECT_TRUE(OutFiles().isEmpty()) << OutFiles().join(' ').toStdString();
}

TEST_F(TrendExportTest, AWriteErrorLeavesTheFolderAsItWasAndSaysWhy) {
  WriteOldBase();
  {
    // UHarm.csv alone needs about 230 KB.
    testsupport::FileSizeLimit limit(64 * 1024);
    const TTrendExportOutcome outcome = Export(Range(0, kPoints - 1));
    EXPECT_EQ(outcome.Result, TTrendExportResult::WriteFailed);
    EXPECT_TRUE(outcome.Error.contains(QStringLiteral(".csv"))) << outcome.Error.toStdString();
  }
  EXPECT_EQ(OutFiles(), QStringList{"Base.csv"});
  EXPECT_EQ(ReadOut("Base.csv"), "old");

  const TTrendExportOutcome outcome =
      ExportTrend(record, DataFile(), Range(0, 1), work.Path("none"), platform::UserCharFormats(),
                  [](int64_t, int64_t) { return true; });
  EXPECT_EQ(outcome.Result, TTrendExportResult::WriteFailed);
  EXPECT_TRUE(outcome.Error.contains(work.Path("none"))) << outcome.Error.toStdString();
}

TEST_F(TrendExportTest, RefusalsWriteNoFile) {
  TTrendRecordState other;
  testsupport::TrendRecordSpec otherSpec;
  otherSpec.points = 40;
  otherSpec.withDataFile = false;
  testsupport::WriteTrendRecord(work.Path("R0002"), otherSpec);
  ASSERT_TRUE(other.Read(work.Path("R0002")));

  testsupport::TrendRecordSpec shortSpec;
  shortSpec.points = kPoints;
  shortSpec.intervalIndex = kIntervalIndex;
  shortSpec.dataFileShortBy = 1;
  testsupport::WriteTrendRecord(work.Path("R0003"), shortSpec);
  TTrendRecordState shortRecord;
  ASSERT_TRUE(shortRecord.Read(work.Path("R0003")));

  struct Case {
    const char* name;
    const TTrendRecordState& state;
    QString dataFile;
    TTrendExportResult result;
  };
  const TTrendRecordState never;
  const Case cases[] = {
      {"no record read yet", never, DataFile(), TTrendExportResult::NoRecord},
      {"the state of another record", other, DataFile(), TTrendExportResult::NoRecord},
      {"no data file", other, QDir(work.Path("R0002")).filePath("DATA.DAT"),
       TTrendExportResult::DataFileMissing},
      {"a data file short by a byte", shortRecord, QDir(work.Path("R0003")).filePath("DATA.DAT"),
       TTrendExportResult::ReadFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TTrendExportChoice choice{c.state.SDTrnedTimeStart(), c.state.SDTrnedTimeStop()};
    const TTrendExportOutcome outcome =
        ExportTrend(c.state, c.dataFile, choice, Out(), platform::UserCharFormats(),
                    [](int64_t, int64_t) { return true; });
    EXPECT_EQ(outcome.Result, c.result);
    EXPECT_TRUE(OutFiles().isEmpty()) << OutFiles().join(' ').toStdString();
  }
}

TEST_F(TrendExportTest, ARangeWithoutPointsReplacesNoFile) {
  // A record read without points keeps the stop of the one read before it,
  // which may lie after its own start.
  testsupport::TrendRecordSpec emptySpec = Spec(0);
  emptySpec.lengthFile = QByteArray();
  testsupport::WriteTrendRecord(work.Path("R0002"), emptySpec);
  TTrendRecordState empty = record;
  ASSERT_TRUE(empty.Read(work.Path("R0002")));
  ASSERT_EQ(empty.PointCount(), 0);
  ASSERT_GT(empty.SDTrnedTimeStop(), empty.SDTrnedTimeStart());

  struct Case {
    const char* name;
    const TTrendRecordState& state;
    QString dataFile;
    std::function<void()> change;  // made after the record was read
  };
  const Case cases[] = {
      {"a record read without points", empty, QDir(work.Path("R0002")).filePath("DATA.DAT"), [] {}},
      {"a length file emptied since the record was read", record, DataFile(),
       [&] { ASSERT_TRUE(QFile::resize(QDir(RecordFolder()).filePath("LENTH.SET"), 0)); }},
  };
  WriteOldFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    const TTrendExportChoice choice{c.state.SDTrnedTimeStart(), c.state.SDTrnedTimeStop()};
    const TTrendExportOutcome outcome =
        ExportTrend(c.state, c.dataFile, choice, Out(), platform::UserCharFormats(),
                    [](int64_t, int64_t) { return true; });
    EXPECT_EQ(outcome.Result, TTrendExportResult::NoPoints);
    EXPECT_TRUE(OldFilesInPlace());
    EXPECT_EQ(OutFiles(), kFileList);
  }
}

TEST_F(TrendExportTest, ALengthFileChangedSinceReadingGivesTheChosenPointsItStillHolds) {
  // The record was read with 101 points; the chosen times are its own.
  platform::ScopedUserFormats pin{QLocale(QStringLiteral("en_US"))};
  struct Case {
    const char* name;
    int64_t pointsNow;
    int64_t from, to;     // chosen, as points of the record read
    int64_t first, last;  // written
  };
  const Case cases[] = {
      {"grown by a block and more", 140, 0, kPoints - 1, 0, kPoints - 1},
      {"shrunk below the chosen end", 60, 10, 90, 10, 59},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::WriteTrendRecord(RecordFolder(), Spec(c.pointsNow));
    const TTrendExportOutcome outcome = Export(Range(c.from, c.to));
    ASSERT_EQ(outcome.Result, TTrendExportResult::Done);
    WriteGolden("en_US", c.first, c.last, Range(c.from, c.to));
    for (const char* name : kFiles) EXPECT_TRUE(SameBytes(ReadOut(name), ReadGolden(name))) << name;
  }
}

TEST_F(TrendExportTest,
       AllFourFilesAreOnTheDiskBeforeTheFirstTakesItsNameAndTheFolderAfterTheLast) {
  // A power cut during the renames must not find a new file beside an old
  // one whose successor is not yet written: at every file's sync the four
  // old files are still in place, and a failed sync leaves them all. The
  // folder is synced once the four new files are in place, before the
  // export is done; should that fail, the export has failed, with the new
  // files in place.
  struct Case {
    const char* name;
    int failingSync;      // 1 to 5, the fifth the folder's; 0: none
    const char* failing;  // named in the error
  };
  const Case cases[] = {
      {"every sync succeeds", 0, nullptr},
      {"the third sync fails", 3, "IHarm.csv"},
      {"the last file's sync fails", 4, "Phase.csv"},
      {"the folder's sync fails", 5, "Cannot write folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteOldFiles();
    bool oldAtEveryFileSync = true, newAtTheFolderSync = true;
    int count = 0;
    const testsupport::SyncRecorder recorder([&](const testsupport::SyncRecorder::Sync& sync) {
      if (sync.folder)
        newAtTheFolderSync =
            std::all_of(std::begin(kFiles), std::end(kFiles),
                        [&](const char* name) { return ReadOut(name).startsWith("Time,"); });
      else
        oldAtEveryFileSync = oldAtEveryFileSync && OldFilesInPlace();
      return ++count == c.failingSync ? EIO : 0;
    });
    const TTrendExportOutcome outcome = Export(Range(0, kPoints - 1));
    EXPECT_TRUE(oldAtEveryFileSync);
    EXPECT_EQ(OutFiles(), kFileList);  // and no temporary file
    const int syncs = c.failingSync == 0 ? 5 : c.failingSync;
    ASSERT_EQ(recorder.syncs.size(), static_cast<size_t>(syncs));
    for (int i = 0; i < syncs; ++i) EXPECT_EQ(recorder.syncs[i].folder, i == 4) << i;
    if (syncs == 5) {
      EXPECT_EQ(recorder.syncs[4].path, QFileInfo(Out()).canonicalFilePath());
      EXPECT_TRUE(newAtTheFolderSync);
    }
    if (c.failingSync == 0) {
      EXPECT_EQ(outcome.Result, TTrendExportResult::Done);
    } else {
      EXPECT_EQ(outcome.Result, TTrendExportResult::WriteFailed);
      EXPECT_TRUE(outcome.Error.contains(QLatin1String(c.failing)) &&
                  outcome.Error.endsWith(QStringLiteral("Input/output error")))
          << outcome.Error.toStdString();
    }
    if (c.failingSync == 5) {
      EXPECT_EQ(outcome.Error, "Cannot write folder \"" + Out() + "\". Input/output error");
    }
    const bool renamed = c.failingSync == 0 || c.failingSync == 5;
    EXPECT_EQ(OldFilesInPlace(), !renamed);
    if (renamed) {
      for (const char* name : kFiles) EXPECT_TRUE(ReadOut(name).startsWith("Time,")) << name;
    }
  }
}

}  // namespace
