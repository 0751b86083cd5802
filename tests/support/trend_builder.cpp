/*
 * Builds the three files of a trend record folder by writing raw little-endian fields at fixed
 * offsets. WriteTrendRecord removes the old files and then writes only those the spec asks for:
 * the profile, the length file and the data file. The data file is laid out as the full blocks of
 * 32 points, then one block of sentinel bytes, then one tail record per leftover point. Blocks the
 * spec skips are left as sparse holes.
 */
#include "tests/support/trend_builder.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "meter_protocol/byte_order.h"
#include "meter_protocol/uTypeDef.h"
#include "platform/date_time.h"

namespace testsupport {

namespace {

// The sizes agree with each other: 173 channels times 384 bytes (32 points of 12 bytes) is 66432,
// one block; 173 times 12 is 2076, one tail record.
constexpr int kChannels = 173;
constexpr int64_t kBlockPoints = 32;
constexpr int64_t kChannelRun = 384;
constexpr int64_t kBlockSize = 66432;
constexpr int64_t kTailRecordSize = 2076;
constexpr int64_t kProfileSize = 6280;

// Owns a descriptor opened for writing, which truncates any existing file; each failure throws
// with the path.
class OutFile {
 public:
  explicit OutFile(const QString& path)
      : path_(path),
        fd_(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                   0644)) {
    if (fd_ < 0) Fail();
  }
  ~OutFile() { ::close(fd_); }
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;

  void WriteAt(int64_t pos, const void* data, size_t size) {
    // A short write counts as a failure, just as an error does.
    if (::pwrite(fd_, data, size, pos) != static_cast<ssize_t>(size)) Fail();
  }
  void Resize(int64_t size) {
    if (::ftruncate(fd_, size) != 0) Fail();
  }

 private:
  [[noreturn]] void Fail() const {
    throw std::runtime_error("trend builder: cannot write " + path_.toStdString());
  }
  QString path_;
  int fd_;
};

// Copies at most `size` bytes and adds no terminator. The rest of the field keeps the zeros that
// the caller's buffer started with.
void PutText(uint8_t* field, size_t size, const QByteArray& text) {
  std::memcpy(field, text.constData(), std::min(size, static_cast<size_t>(text.size())));
}

void WriteProfile(const QString& path, const TrendRecordSpec& spec) {
  std::vector<uint8_t> p(kProfileSize, 0);
  // Each channel takes 36 bytes, with its name at +4 and its unit at +14. All 173 channels end at
  // byte 6228, before the fields from 6232 on.
  for (int c = 0; c < kChannels; ++c) {
    uint8_t* ch = p.data() + 36 * c;
    const auto name = spec.names.find(c);
    const auto unit = spec.units.find(c);
    PutText(ch + 4, 10, name != spec.names.end() ? name->second : "Ch" + QByteArray::number(c));
    PutText(ch + 14, 6, unit != spec.units.end() ? unit->second : QByteArray("V"));
  }
  const int64_t start = spec.startStamp != 0
                            ? spec.startStamp
                            : GetInt64FromeDateTime(platform::EncodeDate(2014, 6, 1));
  WriteU64LE(p.data() + 6232, static_cast<uint64_t>(start));
  WriteU32LE(p.data() + 6240, spec.stopPoint);
  WriteU32LE(p.data() + 6248, static_cast<uint32_t>(spec.points));  // NowPoint
  // An index outside Data_Interval leaves that field zero but is still stored at 6264.
  if (spec.intervalIndex < Data_Interval.size())
    WriteU32LE(p.data() + 6256, static_cast<uint32_t>(Data_Interval[spec.intervalIndex]));
  WriteU32LE(p.data() + 6264, spec.intervalIndex);
  WriteU32LE(p.data() + 6276, spec.enableTimeIndex);
  OutFile(path).WriteAt(0, p.data(), p.size());
}

void WriteData(const QString& path, const TrendRecordSpec& spec) {
  const auto sample = spec.sample ? spec.sample : TrendSample;
  // For example, 70 points give f=2 full blocks and l=6 tail points, so the tail starts at
  // 3*66432=199296 and the file is 199296+6*2076=211752 bytes.
  const int64_t f = spec.points / kBlockPoints;
  const int64_t l = spec.points % kBlockPoints;
  const int64_t tailStart = kBlockSize * (f + 1);
  OutFile out(path);
  // The file is sized before any write, so skipped blocks read back as zeros without using disk.
  out.Resize(tailStart + kTailRecordSize * l);

  std::vector<uint8_t> block(kBlockSize);
  auto put = [&](uint8_t* at, int c, int64_t point) {
    WriteSingleLE(at, sample(c, point, TrendStat::Avg));
    WriteSingleLE(at + 4, sample(c, point, TrendStat::Max));
    WriteSingleLE(at + 8, sample(c, point, TrendStat::Min));
  };
  for (int64_t b = 0; b < f; ++b) {
    if (spec.writeBlock && !spec.writeBlock(b)) continue;
    for (int c = 0; c < kChannels; ++c)
      for (int64_t j = 0; j < kBlockPoints; ++j)
        put(block.data() + kChannelRun * c + 12 * j, c, kBlockPoints * b + j);
    out.WriteAt(kBlockSize * b, block.data(), block.size());
  }
  // The block at index f, between the full blocks and the tail, is filled with the sentinel every
  // time, even when f is 0.
  std::fill(block.begin(), block.end(), kTrendSentinelByte);
  out.WriteAt(kBlockSize * f, block.data(), block.size());

  std::vector<uint8_t> record(kTailRecordSize);
  for (int64_t j = 0; j < l; ++j) {
    // A tail record holds one point for all channels, 12 bytes per channel, so it is fully
    // overwritten on each pass.
    for (int c = 0; c < kChannels; ++c) put(record.data() + 12 * c, c, kBlockPoints * f + j);
    out.WriteAt(tailStart + kTailRecordSize * j, record.data(), record.size());
  }
  if (spec.dataFileShortBy > 0) out.Resize(tailStart + kTailRecordSize * l - spec.dataFileShortBy);
}

}  // namespace

float TrendSample(int channel, int64_t point, TrendStat stat) {
  // For example, channel 2, point 5, Max gives (5<<10)|(2<<2)|2 = 5130.
  return static_cast<float>(((point & 0x3FFF) << 10) | (channel << 2) | static_cast<int>(stat));
}

QByteArray TrendLengthFile(int64_t points) {
  // For example, 70 points give 3 bytes: 0x20, 0x20, 0x06. 64 points give 0x20, 0x20. Zero points
  // still give one byte, and its value is 0.
  const int64_t size = std::max<int64_t>(1, (points + kBlockPoints - 1) / kBlockPoints);
  QByteArray bytes(static_cast<qsizetype>(size), char(0x20));
  const int64_t last = points - (size - 1) * kBlockPoints;
  bytes[static_cast<qsizetype>(size - 1)] = static_cast<char>(last == kBlockPoints ? 0x20 : last);
  return bytes;
}

void WriteTrendRecord(const QString& folder, const TrendRecordSpec& spec) {
  const QDir dir(folder);
  if (!QDir().mkpath(folder))
    throw std::runtime_error("trend builder: cannot make " + folder.toStdString());
  const QString profile = dir.filePath(QStringLiteral("NTDPRO.SET"));
  const QString length = dir.filePath(QStringLiteral("LENTH.SET"));
  const QString data = dir.filePath(QStringLiteral("DATA.DAT"));
  // A file left out is gone, also when the folder held one before.
  for (const QString& path : {profile, length, data}) QFile::remove(path);
  if (spec.withProfile) WriteProfile(profile, spec);
  if (spec.withLengthFile) {
    const QByteArray bytes = spec.lengthFile.value_or(TrendLengthFile(spec.points));
    OutFile(length).WriteAt(0, bytes.constData(), static_cast<size_t>(bytes.size()));
  }
  if (spec.withDataFile) WriteData(data, spec);
}

}  // namespace testsupport
