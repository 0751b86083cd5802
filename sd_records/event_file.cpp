#include "sd_records/event_file.h"

#include <QFile>
#include <new>

namespace {

TEventFile Failed(const QString& What, const QString& FileName, const QString& Reason) {
  TEventFile result;
  result.Status = TEventFileStatus::Failed;
  result.Error = QStringLiteral("Cannot %1 the event file %2: %3.").arg(What, FileName, Reason);
  return result;
}

}  // namespace

TEventFile ReadEventFile(const QString& FileName) {
  QFile file(FileName);
  // Unbuffered: the records are read straight into the list.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
    return Failed(QStringLiteral("open"), FileName, file.errorString());

  const qint64 size = file.size();
  constexpr auto recordSize = static_cast<qint64>(cEventRecordSize);
  if (size <= 0 || size % recordSize != 0) return {};
  const qint64 count = size / recordSize;
  if (count > cEventFileMaxEvents)
    return Failed(QStringLiteral("read"), FileName,
                  QStringLiteral("%1 bytes are more than an event file holds").arg(size));

  TEventFile result;
  try {
    result.Events.resize(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    return Failed(QStringLiteral("read"), FileName, QStringLiteral("out of memory"));
  }
  auto* bytes = reinterpret_cast<char*>(result.Events.data());
  qint64 done = 0;
  while (done < size) {
    const qint64 n = file.read(bytes + done, size - done);
    if (n < 0) return Failed(QStringLiteral("read"), FileName, file.errorString());
    if (n == 0)
      return Failed(QStringLiteral("read"), FileName,
                    QStringLiteral("it ended after %1 of %2 bytes").arg(done).arg(size));
    done += n;
  }
  result.Status = TEventFileStatus::Read;
  return result;
}
