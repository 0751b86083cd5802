#pragma once
// A buffer of many megabytes that is filled at once (a trend channel of a
// month holds millions of points per array) costs mostly the first touch of
// its pages. Backed by huge pages it takes a 512th of the page faults.
// Only advice: where the system gives no huge pages nothing changes.

#include <cstddef>

namespace platform {

// Asks for huge pages behind the whole huge pages that lie inside
// [data, data + bytes). Call it before the memory is first written; a buffer
// smaller than two huge pages may hold none and is left alone.
void AdviseHugePages(void* data, std::size_t bytes);

// For a fresh buffer that is about to be written whole: huge pages as above,
// and its pages made present in one call rather than one fault at a time.
// Only advice too: where the system does not take it, the pages fault in as
// they are written.
void PrepareForWriting(void* data, std::size_t bytes);

}  // namespace platform
