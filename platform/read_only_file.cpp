#include "platform/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtDebug>
#include <cerrno>
#include <cstring>

namespace platform {

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool ReadOnlyFile::Open(const FilePath& path) {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  path_ = path;
  // Non-blocking, so a FIFO by that name cannot hold the open; it is then
  // refused as not a regular file (regular files ignore the flag).
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    openError_ = errno;
    return false;
  }
  struct stat st {};
  const bool stated = ::fstat(fd, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    openError_ = stated ? 0 : errno;
    ::close(fd);
    return false;
  }
  openError_ = 0;
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool ReadOnlyFile::ReadAt(std::uint64_t pos, void* data, std::size_t size) const {
  if (fd_ < 0) return false;
  if (pos > size_ || size > size_ - pos) {
    qDebug("%s: %zu bytes at %llu lie beyond its %llu bytes", path_.c_str(), size,
           static_cast<unsigned long long>(pos), static_cast<unsigned long long>(size_));
    return false;
  }
  auto* out = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::pread(fd_, out, size, static_cast<off_t>(pos));
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) {
      // The file shrank since it was opened.
      qDebug("%s: the file ended early: %zu more bytes wanted at offset %llu", path_.c_str(), size,
             static_cast<unsigned long long>(pos));
      return false;
    }
    if (n < 0) {
      // The card went away, or the system failed the read.
      const int error = errno;
      qDebug("%s: read: %s (%d)", path_.c_str(), std::strerror(error), error);
      return false;
    }
    out += n;
    pos += static_cast<std::uint64_t>(n);
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace platform
