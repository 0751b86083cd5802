#pragma once
// Writes a trend record folder (NTDPRO.SET, LENTH.SET, DATA.DAT) from a few
// parameters, byte by byte at the stored offsets, independent of the
// program's own record types. Each stored single encodes its channel, point
// and statistic, so a value read from the wrong place shows; the unread
// block F is filled with a sentinel for the same reason. Blocks can be left
// out as holes, which makes a 5 GiB data file cost no disk.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace testsupport {

enum class TrendStat { Avg = 1, Max = 2, Min = 3 };

// The value the builder stores: (point mod 2^14) << 10 | channel << 2 |
// stat, exact in a single and never 0 (a hole reads as 0).
float TrendSample(int channel, int64_t point, TrendStat stat);

// The bytes of block F, the block no read may touch.
inline constexpr uint8_t kTrendSentinelByte = 0xEE;

// LENTH.SET as the meter writes it for `points`: one byte per block, the
// last holding the points of the last block (0x20 for a full one).
QByteArray TrendLengthFile(int64_t points);

struct TrendRecordSpec {
  int64_t points = 0;  // T
  // LENTH.SET as given instead of TrendLengthFile(points); the data file
  // still follows `points`.
  std::optional<QByteArray> lengthFile;
  bool withLengthFile = true;
  bool withProfile = true;
  bool withDataFile = true;
  int64_t dataFileShortBy = 0;  // bytes cut off the complete data file

  int64_t startStamp = 0;  // meter time stamp of point 0; 0: 2014-06-01 00:00
  uint32_t intervalIndex = 0;
  uint32_t enableTimeIndex = 0;
  uint32_t stopPoint = 1;
  // Raw channel texts, cut to their fields (10 and 6 bytes); by default
  // "Ch<c>" and "V".
  std::map<int, QByteArray> names;
  std::map<int, QByteArray> units;

  // The stored singles; TrendSample by default.
  std::function<float(int channel, int64_t point, TrendStat stat)> sample;
  // Which full blocks are written; the rest stay holes. All by default.
  std::function<bool(int64_t block)> writeBlock;
};

// Makes `folder` (and its parents) and writes the record into it. Throws
// std::runtime_error when a file cannot be written.
void WriteTrendRecord(const QString& folder, const TrendRecordSpec& spec);

}  // namespace testsupport
