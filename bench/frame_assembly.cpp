// Frame assembly throughput over the answers of a running poll (the three
// cycling reads and the occasional slow ones), read in random chunks of up
// to range(0) bytes, as the serial line delivers them.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "meter_protocol/frame_assembler.h"
#include "tests/meter_protocol/frame_test_util.h"

namespace {

// The payload is the command byte, USBWrite and `params` random bytes, so 160 params gives a
// 162-byte payload for testframes::MeterFrame to wrap.
std::vector<uint8_t> MeterFrame(uint8_t cmd, size_t params, std::mt19937& rng) {
  std::vector<uint8_t> payload(params + 2);
  payload[0] = cmd;
  payload[1] = USBWrite;
  for (size_t i = 2; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(rng());
  return testframes::MeterFrame(payload);
}

// `chunks` are read sizes that add up to `bytes.size()`; `frames` is the count one pass must
// deliver.
struct Stream {
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> chunks;
  size_t frames = 0;
};

// The fixed seed gives every run the same frame bytes, since they are drawn before the chunk
// sizes; 200 rounds give 600 cycling frames, 200 slow ones (50 rounds) and 10 flicker reads, 810
// in all.
Stream MakeStream(uint32_t maxChunk) {
  std::mt19937 rng(3);
  Stream s;
  for (int round = 0; round < 200; ++round) {
    auto add = [&](uint8_t cmd, size_t params) {
      const auto f = MeterFrame(cmd, params, rng);
      s.bytes.insert(s.bytes.end(), f.begin(), f.end());
      ++s.frames;
    };
    add(cmdGet200msData, 160);
    add(cmdGet200msHarmData, 1248);
    add(cmdGet200msiHarmData, 416);
    if (round % 4 == 0) {
      add(cmdGetSetupData, 588);
      add(cmdGetDataFormat, 560);
      add(cmdGetDateTime, 8);
      add(cmdGetSystemStatus, 8);
    }
    if (round % 20 == 0) add(cmdGetFlicker, 16);
  }
  std::uniform_int_distribution<uint32_t> size(1, maxChunk);
  for (size_t done = 0; done < s.bytes.size();) {
    // The last chunk is clipped to the bytes left; with maxChunk 1 each chunk is one byte.
    const uint32_t n = std::min<uint32_t>(size(rng), static_cast<uint32_t>(s.bytes.size() - done));
    s.chunks.push_back(n);
    done += n;
  }
  return s;
}

void BM_FrameAssembly(benchmark::State& state) {
  const Stream s = MakeStream(static_cast<uint32_t>(state.range(0)));
  TFrameAssembler assembler;
  size_t frames = 0;
  assembler.SetOnFrameReceived([&](TReceivedFrame&& f) {
    benchmark::DoNotOptimize(f.Data.data());
    ++frames;
  });
  // One assembler serves every pass; the stream ends on a frame's end, so no partial frame carries
  // into the next pass.
  for (auto _ : state) {
    const uint8_t* p = s.bytes.data();
    for (uint32_t n : s.chunks) {
      assembler.KickData(p, n);
      p += n;
    }
  }
  // A dropped or merged frame makes the count differ from 810 per pass.
  if (frames != s.frames * state.iterations()) state.SkipWithError("frames lost");
  state.SetBytesProcessed(static_cast<int64_t>(s.bytes.size() * state.iterations()));
  state.SetItemsProcessed(static_cast<int64_t>(s.frames * state.iterations()));
}
BENCHMARK(BM_FrameAssembly)->Arg(1)->Arg(64)->Arg(512)->Arg(4096);

}  // namespace

BENCHMARK_MAIN();
