#pragma once
// Reading a card file at 64-bit offsets. Every read is a pread of bytes the
// file was seen to hold: a mapped view would raise SIGBUS for a page beyond
// the end of the file, also when the card is pulled out during a read, where
// a read only fails. A failed read leaves a debug line with the system's
// error; a file that does not open is the caller's to report.

#include <cstddef>
#include <cstdint>

#include "platform/file_path.h"

namespace platform {

class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // Opens a regular file; false for anything else (a folder, a device).
  bool Open(const FilePath& path);
  bool IsOpen() const { return fd_ >= 0; }
  // Why the last Open failed: the system's error number, or 0 when the path
  // leads to something that is not a regular file.
  int OpenError() const { return openError_; }
  // The size when the file was opened.
  std::uint64_t Size() const { return size_; }

  // Exactly `size` bytes from `pos`. False when they lie beyond the size
  // seen at opening, or when the system fails the read or ends it early.
  bool ReadAt(std::uint64_t pos, void* data, std::size_t size) const;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
  int openError_ = 0;
  FilePath path_;
};

}  // namespace platform
