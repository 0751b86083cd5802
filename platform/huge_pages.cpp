#include "platform/huge_pages.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <system_error>

namespace platform {

void AdviseHugePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (start + bytes) & ~(kHugePage - 1);
  // Only advice: a failure leaves the memory as it was.
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

namespace {

constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
constexpr std::size_t kWorthAThread = std::size_t{16} << 20;

#ifdef MADV_POPULATE_WRITE
// Makes the whole pages inside [data, data + bytes) present and writable,
// as writing them would, without writing.
void PageIn(char* data, std::size_t bytes) {
  constexpr std::uintptr_t kPage = 4096;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t end = (start + bytes) & ~(kPage - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}
#endif

}  // namespace

PagesInBackground::PagesInBackground(std::vector<Buffer> buffers) {
#ifdef MADV_POPULATE_WRITE
  std::size_t total = 0, longest = 0;
  for (const Buffer& b : buffers) {
    total += b.bytes;
    longest = std::max(longest, b.bytes);
  }
  if (total < kWorthAThread) return;
  try {
    thread_ = std::thread([buffers = std::move(buffers), longest] {
      for (std::size_t offset = 0; offset < longest; offset += kHugePageBytes)
        for (const Buffer& b : buffers)
          if (offset < b.bytes)
            PageIn(static_cast<char*>(b.data) + offset, std::min(kHugePageBytes, b.bytes - offset));
    });
  } catch (const std::system_error&) {
    // No thread to spare: the pages fault in as they are written.
  }
#else
  (void)buffers;
#endif
}

PagesInBackground::~PagesInBackground() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace platform
