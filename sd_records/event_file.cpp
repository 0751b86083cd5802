/*
 * Reads a whole event file into a TEventList, with the raw bytes going straight into the records.
 * It opens the file, accepts only a regular file whose size is a positive multiple of the record
 * size and within cEventFileMaxEvents, sizes the list to that count, and reads until every byte
 * has arrived. A zero or uneven size returns the default Ignored result, and every other failure
 * returns Failed with a text. FileDescriptor closes the descriptor on each return.
 */
#include "sd_records/event_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace {

// Makes texts such as "Cannot open the event file <path>: <reason>."
TEventFile Failed(const char* What, const platform::FilePath& FileName, const QString& Reason) {
  TEventFile result;
  result.Status = TEventFileStatus::Failed;
  result.Error = QStringLiteral("Cannot %1 the event file %2: %3.")
                     .arg(QLatin1String(What), FileName.Text(), Reason);
  return result;
}

QString SystemReason(int Error) { return QString::fromLocal8Bit(std::strerror(Error)); }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    // The negative value of a failed open is never closed.
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

TEventFile ReadEventFile(const platform::FilePath& FileName) {
  // Non-blocking, so that a FIFO of that name cannot hold the window; it is
  // then refused as no file (regular files ignore the flag).
  const FileDescriptor file(::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) return Failed("open", FileName, SystemReason(errno));
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) return Failed("open", FileName, SystemReason(errno));
  // Directories, FIFOs and devices all stop here.
  if (!S_ISREG(st.st_mode)) return Failed("open", FileName, QStringLiteral("it is not a file"));

  const int64_t size = st.st_size;
  constexpr auto recordSize = static_cast<int64_t>(cEventRecordSize);
  // For example, a size of exactly two records gives count 2, while one byte more returns Ignored
  // without reading.
  if (size <= 0 || size % recordSize != 0) return {};
  const int64_t count = size / recordSize;
  // This is checked before allocating, so a corrupt size never reserves huge memory.
  if (count > cEventFileMaxEvents)
    return Failed("read", FileName,
                  QStringLiteral("%1 bytes are more than an event file holds").arg(size));

  TEventFile result;
  try {
    // The allocator leaves the records unset; the read loop overwrites every byte.
    result.Events.resize(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    return Failed("read", FileName, SystemReason(ENOMEM));
  }
  auto* bytes = reinterpret_cast<char*>(result.Events.data());
  int64_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(file.get(), bytes + done, static_cast<size_t>(size - done));
    // A read interrupted by a signal is simply retried.
    if (n < 0 && errno == EINTR) continue;
    // A card pulled out fails the read; a file cut short ends it early.
    if (n < 0) return Failed("read", FileName, SystemReason(errno));
    if (n == 0)
      return Failed("read", FileName,
                    QStringLiteral("it ended after %1 of %2 bytes").arg(done).arg(size));
    // Short reads are normal, so the loop continues from done until size.
    done += n;
  }
  // The status becomes Read only after all size bytes have arrived.
  result.Status = TEventFileStatus::Read;
  return result;
}
