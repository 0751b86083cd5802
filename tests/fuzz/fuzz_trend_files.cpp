// A trend record folder made from the input: profile, length file and data
// file, then read as the trend view and the export read it. No input may
// crash the readers or read outside the files; a read that succeeds returns
// whole, ordered points.
//
// Input, little-endian: channel - 86 (int8), flags (1: CheckNan, 2: no
// profile, 4: no length file, 8: no data file), start and stop offsets from
// the record's start and stop in quarter intervals (int16 each), interval
// index (u32), start stamp (i64), profile size (u16), length file size (u16)
// and its last byte, data file size (u32, below 64 MiB) and the offset (u32)
// at which the rest of the input is written into it.

#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "meter_protocol/byte_order.h"
#include "sd_records/trend_files.h"
#include "sd_records/trend_record_state.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "trend files: %s\n", what);
  std::abort();
}

// `size` bytes at `offset`, in a file of at least `fileSize` bytes: what
// lies around them is a hole, so large files cost nothing.
void Write(const QString& path, const void* data, size_t size, uint64_t offset = 0,
           uint64_t fileSize = 0) {
  QFile f(path);
  Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the folder");
  Check(f.seek(static_cast<qint64>(offset)), "cannot seek");
  f.write(static_cast<const char*>(data), static_cast<qint64>(size));
  if (static_cast<qint64>(fileSize) > f.size()) f.resize(static_cast<qint64>(fileSize));
}

// One folder for the whole run, removed at exit.
struct Scratch {
  Scratch() {
    // The readers' debug lines would drown the fuzzer's output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    std::string tmpl = QDir::tempPath().toStdString() + "/kqv_trend_fuzz_XXXXXX";
    Check(::mkdtemp(tmpl.data()) != nullptr, "no temporary folder");
    dir.setPath(QString::fromStdString(tmpl));
  }
  ~Scratch() { dir.removeRecursively(); }
  QDir dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kHead = 31;
  if (size < kHead) return 0;
  const int channel = static_cast<int8_t>(data[0]) + 86;
  const uint8_t flags = data[1];
  const auto startQuarters = static_cast<int16_t>(ReadU16LE(data + 2));
  const auto stopQuarters = static_cast<int16_t>(ReadU16LE(data + 4));
  const size_t profileSize = std::min<size_t>(ReadU16LE(data + 18), 6300);
  const size_t lengthSize = ReadU16LE(data + 20);
  const uint64_t dataSize = ReadU32LE(data + 23) & ((1u << 26) - 1);
  const uint64_t dataOffset = ReadU32LE(data + 27) % (dataSize + 1);

  static Scratch scratch;
  const QDir& dir = scratch.dir;
  for (const char* name : {"NTDPRO.SET", "LENTH.SET", "DATA.DAT"})
    QFile::remove(dir.filePath(name));
  if (!(flags & 2)) {
    std::vector<uint8_t> profile(profileSize, 0);
    if (profileSize >= 6280) {
      WriteU64LE(profile.data() + 6232, ReadU64LE(data + 10));
      WriteU32LE(profile.data() + 6264, ReadU32LE(data + 6));
    }
    Write(dir.filePath("NTDPRO.SET"), profile.data(), profile.size());
  }
  if (!(flags & 4)) {
    std::vector<uint8_t> length(lengthSize, 0x20);
    if (lengthSize > 0) length.back() = data[22];
    Write(dir.filePath("LENTH.SET"), length.data(), length.size());
  }
  const QString dataFile = dir.filePath("DATA.DAT");
  if (!(flags & 8)) Write(dataFile, data + kHead, size - kHead, dataOffset, dataSize);

  TTrendRecordState state;
  const bool read = state.Read(dir.path());
  Check(read == state.IsReadFrom(dir.path()), "state and its folder disagree");
  if (read) Check(state.SDTrendTimeInterval() >= 1, "state without an interval");
  Check(GetSDTrendPtCount(dir.path()) >= 0, "negative point count");

  const double quarter = static_cast<double>(state.SDTrendTimeInterval()) / 4 / 86400;
  TTrendValue v;
  const bool ok =
      GetSDTrend(state, dataFile, state.SDTrnedTimeStart() + startQuarters * quarter,
                 state.SDTrnedTimeStop() - stopQuarters * quarter, channel, v, (flags & 1) != 0);
  Check(read || !ok, "values read without a record");
  const qsizetype n = v.Avg[0].size();
  for (const auto* a : {&v.Avg, &v.Max, &v.Min})
    Check((*a)[0] == v.Avg[0] && (*a)[1].size() == n, "arrays of different lengths");
  Check(ok || n == 0, "a refused read touched the values");
  for (qsizetype k = 1; k < n; ++k) Check(v.Avg[0][k] > v.Avg[0][k - 1], "times out of order");
  if (flags & 1)
    for (qsizetype k = 0; k < n; ++k)
      Check(std::isfinite(v.Avg[1][k]) && std::isfinite(v.Max[1][k]) && std::isfinite(v.Min[1][k]),
            "an invalid number passed CheckNan");
  return 0;
}
