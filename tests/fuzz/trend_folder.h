#pragma once
// The trend record folder the trend harnesses make from their input:
// profile, length file and data file, in one temporary folder per run.
//
// Input, little-endian: a channel byte and a flags byte, whose meaning is
// each harness's own, except flags 2: no profile, 4: no length file, 8: no
// data file; start and stop offsets from the record's start and stop in
// quarter intervals (int16 each), interval index (u32), start stamp (i64),
// profile size (u16), length file size (u16) and its last byte, data file
// size (u32, below 64 MiB) and the offset (u32) at which the rest of the
// input is written into it.

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "meter_protocol/byte_order.h"
#include "tests/support/temp_folder.h"

namespace fuzz {

[[noreturn]] inline void Fail(const char* harness, const char* what) {
  std::fprintf(stderr, "%s: %s\n", harness, what);
  std::abort();
}

struct TrendFolderInput {
  static constexpr size_t kHead = 31;

  uint8_t channel = 0;
  uint8_t flags = 0;
  int16_t startQuarters = 0, stopQuarters = 0;
  uint32_t intervalIndex = 0;
  uint64_t startStamp = 0;
  size_t profileSize = 0, lengthSize = 0;
  uint8_t lengthLastByte = 0;
  uint64_t dataSize = 0, dataOffset = 0;
  const uint8_t* rest = nullptr;
  size_t restSize = 0;

  // Nothing for an input shorter than its head.
  static std::optional<TrendFolderInput> Of(const uint8_t* data, size_t size) {
    if (size < kHead) return std::nullopt;
    TrendFolderInput in;
    in.channel = data[0];
    in.flags = data[1];
    in.startQuarters = static_cast<int16_t>(ReadU16LE(data + 2));
    in.stopQuarters = static_cast<int16_t>(ReadU16LE(data + 4));
    in.intervalIndex = ReadU32LE(data + 6);
    in.startStamp = ReadU64LE(data + 10);
    in.profileSize = std::min<size_t>(ReadU16LE(data + 18), 6300);
    in.lengthSize = ReadU16LE(data + 20);
    in.lengthLastByte = data[22];
    in.dataSize = ReadU32LE(data + 23) & ((1u << 26) - 1);
    in.dataOffset = ReadU32LE(data + 27) % (in.dataSize + 1);
    in.rest = data + kHead;
    in.restSize = size - kHead;
    return in;
  }
};

// One folder for the whole run, in the temporary folder, removed at exit.
class TrendFolder {
 public:
  TrendFolder() {
    // The readers' debug lines would drown the fuzzer's output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    if (!scratch_.isValid()) Fail("trend folder", "no temporary folder");
    dir_.setPath(scratch_.path());
  }

  const QDir& Dir() const { return dir_; }
  QString DataFile() const { return dir_.filePath(QStringLiteral("DATA.DAT")); }

  // Makes the record of `in` afresh.
  void Write(const TrendFolderInput& in) const {
    for (const char* name : {"NTDPRO.SET", "LENTH.SET", "DATA.DAT"})
      QFile::remove(dir_.filePath(QLatin1String(name)));
    if (!(in.flags & 2)) {
      std::vector<uint8_t> profile(in.profileSize, 0);
      if (in.profileSize >= 6280) {
        WriteU64LE(profile.data() + 6232, in.startStamp);
        WriteU32LE(profile.data() + 6264, in.intervalIndex);
      }
      WriteFile(QStringLiteral("NTDPRO.SET"), profile.data(), profile.size());
    }
    if (!(in.flags & 4)) {
      std::vector<uint8_t> length(in.lengthSize, 0x20);
      if (!length.empty()) length.back() = in.lengthLastByte;
      WriteFile(QStringLiteral("LENTH.SET"), length.data(), length.size());
    }
    if (!(in.flags & 8))
      WriteFile(QStringLiteral("DATA.DAT"), in.rest, in.restSize, in.dataOffset, in.dataSize);
  }

 private:
  // `size` bytes at `offset`, in a new file of at least `fileSize` bytes:
  // what lies around them is a hole, so large files cost nothing. Made new,
  // not truncated: ext4 flushes a truncated file to disk when it is closed.
  void WriteFile(const QString& name, const void* data, size_t size, uint64_t offset = 0,
                 uint64_t fileSize = 0) const {
    QFile f(dir_.filePath(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
      Fail("trend folder", "cannot write the folder");
    if (!f.seek(static_cast<qint64>(offset))) Fail("trend folder", "cannot seek");
    f.write(static_cast<const char*>(data), static_cast<qint64>(size));
    if (static_cast<qint64>(fileSize) > f.size()) f.resize(static_cast<qint64>(fileSize));
  }

  testsupport::ScratchFolder scratch_;
  QDir dir_;
};

}  // namespace fuzz
