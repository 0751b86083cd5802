#pragma once
// A buffer of many megabytes that is filled at once (a trend channel of a
// month holds millions of points per array) costs mostly the first touch of
// its pages. Backed by huge pages it takes a 512th of the page faults.
// Only advice: where the system gives no huge pages nothing changes.

#include <cstddef>
#include <thread>
#include <vector>

namespace platform {

// Asks for huge pages behind the whole huge pages that lie inside
// [data, data + bytes). Call it before the memory is first written; a buffer
// smaller than two huge pages may hold none and is left alone.
void AdviseHugePages(void* data, std::size_t bytes);

// Fresh buffers that the caller is about to fill have their pages made
// present on a thread of its own meanwhile. The system clears every page it
// hands out; for buffers of tens of megabytes that costs about as much as
// filling them, and done on another core it no longer holds the caller up.
// The pages come in a huge page's worth of each buffer at a time, in turn,
// as a caller filling the buffers side by side needs them. Buffers of a few
// megabytes in all are not worth a thread and are left to fault in.
//
// The buffers must outlive this object, whose destruction waits for the
// thread. Only advice: where the system does not take it, the pages fault
// in as they are written.
class PagesInBackground {
 public:
  struct Buffer {
    void* data;
    std::size_t bytes;
  };
  explicit PagesInBackground(std::vector<Buffer> buffers);
  ~PagesInBackground();
  PagesInBackground(const PagesInBackground&) = delete;
  PagesInBackground& operator=(const PagesInBackground&) = delete;

 private:
  std::thread thread_;
};

}  // namespace platform
