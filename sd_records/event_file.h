#pragma once
// Reading one event file from the card, whole or not at all: the caller
// swaps the list it shows only for a file that was read to its end, so a
// file that fails leaves the previous list in place.

#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "meter_protocol/event_record.h"
#include "platform/file_path.h"

// Makes elements without a value: the reader overwrites every byte of a
// record, and zeroing megabytes first would cost as much as the read.
template <typename T>
struct TOverwriteAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = TOverwriteAllocator<U>;
  };
  TOverwriteAllocator() = default;
  template <typename U>
  TOverwriteAllocator(const TOverwriteAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// The events of one file, in file order.
using TEventList =
    std::vector<TcdEventListItem_Typedef, TOverwriteAllocator<TcdEventListItem_Typedef>>;

// Far more events than the meter keeps in one file, and little enough
// memory for any PC: a corrupt size beyond this is not allocated.
inline constexpr int64_t cEventFileMaxEvents = 50000;

enum class TEventFileStatus {
  Read,     // Events holds every record
  Ignored,  // empty, or not a whole number of records: nothing read
  Failed,   // Error says why
};

struct TEventFile {
  TEventFileStatus Status = TEventFileStatus::Ignored;
  TEventList Events;
  QString Error;  // names the file and the system's reason
};

// Reads the event file `FileName`. Its size is checked before anything is
// allocated: a size of 0 or one that is not a multiple of 4600 bytes is
// ignored without a word; one beyond cEventFileMaxEvents records fails, as
// do a file that cannot be opened and one that ends before its size.
TEventFile ReadEventFile(const platform::FilePath& FileName);
