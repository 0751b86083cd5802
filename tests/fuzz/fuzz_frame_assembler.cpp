// Feeds the frame assembler a byte stream cut into chunks the input chooses,
// and checks that every frame handed on is whole and correct, and that the
// cuts change nothing: the same stream in one chunk yields the same frames.
//
// Input: a run of [n][n bytes] chunks; a cut-short last chunk takes what is
// left.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "meter_protocol/frame_assembler.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "frame assembler: %s\n", what);
  std::abort();
}

struct Collector {
  TFrameAssembler assembler;
  std::vector<TReceivedFrame> frames;
  Collector() {
    assembler.SetOnFrameReceived([this](TReceivedFrame&& f) {
      Check(f.Data.size() == f.DataLength, "payload size differs from DataLength");
      frames.push_back(std::move(f));
    });
  }
};

bool SameFrames(const std::vector<TReceivedFrame>& a, const std::vector<TReceivedFrame>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].Data != b[i].Data || a[i].FrameOrder != b[i].FrameOrder ||
        a[i].TargetNum != b[i].TargetNum)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Collector chunked;
  std::vector<uint8_t> stream;
  size_t i = 0;
  while (i < size) {
    const size_t n = data[i++];
    const size_t take = n < size - i ? n : size - i;
    // Each chunk in a buffer of its own size, so a read past it is caught.
    std::vector<uint8_t> chunk(data + i, data + i + take);
    const size_t before = chunked.frames.size();
    const bool completed = chunked.assembler.KickData(chunk.data(), static_cast<uint32_t>(chunk.size()));
    Check(completed || chunked.frames.size() == before, "frame handed on without completion");
    stream.insert(stream.end(), chunk.begin(), chunk.end());
    i += take;
  }
  // Each frame handed on stands in the stream as a correct frame, in order.
  auto from = stream.begin();
  for (const TReceivedFrame& f : chunked.frames) {
    std::vector<uint8_t> bytes(f.Data.size() + 15u);
    InitOnePackData(bytes.data(), static_cast<uint16_t>(bytes.size()), f.TargetNum, f.FrameOrder,
                    f.DataLength, f.Data.data());
    for (uint8_t k = 0; k < 4; ++k) bytes[k] = static_cast<uint8_t>(0xD0 + k);
    from = std::search(from, stream.end(), bytes.begin(), bytes.end());
    Check(from != stream.end(), "frame handed on that the stream does not hold");
    from += static_cast<long>(bytes.size());
  }

  Collector whole;
  whole.assembler.KickData(stream.data(), static_cast<uint32_t>(stream.size()));
  Check(SameFrames(chunked.frames, whole.frames), "chunking changed the frames");
  return 0;
}
