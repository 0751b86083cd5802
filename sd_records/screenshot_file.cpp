#include "sd_records/screenshot_file.h"

#include <QBuffer>
#include <QImageReader>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/read_only_file.h"

namespace {

TScreenshotFile Failed(const char* What, const platform::FilePath& FileName,
                       const QString& Reason) {
  return {{},
          QStringLiteral("Cannot %1 the picture %2: %3.")
              .arg(QLatin1String(What), FileName.Text(), Reason)};
}

QString SystemReason(int Error) { return QString::fromLocal8Bit(std::strerror(Error)); }

}  // namespace

int64_t ScreenshotMaxBytes() {
  // Without a limit Qt would decode a picture of any size; a file of many
  // gigabytes is still not read into memory.
  constexpr int kUnlimitedMiB = 1024;
  const int limit = QImageReader::allocationLimit();
  return (int64_t{limit > 0 ? limit : kUnlimitedMiB} + 1) << 20;
}

TScreenshotFile ReadScreenshot(const platform::FilePath& FileName) {
  platform::ReadOnlyFile file;
  if (!file.Open(FileName))
    return Failed("open", FileName,
                  file.OpenError() != 0 ? SystemReason(file.OpenError())
                                        : QStringLiteral("it is not a file"));
  const uint64_t size = file.Size();
  if (size > static_cast<uint64_t>(ScreenshotMaxBytes()))
    return Failed("read", FileName,
                  QStringLiteral("%1 bytes are more than a screenshot holds").arg(size));

  QByteArray bytes;
  try {
    bytes.resize(static_cast<qsizetype>(size));
  } catch (const std::bad_alloc&) {
    return Failed("read", FileName, SystemReason(ENOMEM));
  }
  // The read logs what the system said; a file that shrank or a card
  // pulled out ends it early.
  if (!file.ReadAt(0, bytes.data(), static_cast<size_t>(size)))
    return Failed("read", FileName, QStringLiteral("it could not be read to its end"));

  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  TScreenshotFile result;
  result.Picture = reader.read();
  if (result.Picture.isNull()) return Failed("load", FileName, reader.errorString());
  return result;
}
