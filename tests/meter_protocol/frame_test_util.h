/*
 * Builds frames as the meter sends them: MeterFrame wraps a payload with 15 bytes of header,
 * lengths, target, order and checksum, and Concat joins frames into one stream.
 */
#pragma once
// Frames as the meter sends them, for the protocol tests and the fuzzer.

#include <cstdint>
#include <vector>

#include "meter_protocol/usb_frame.h"

namespace testframes {

inline std::vector<uint8_t> MeterFrame(const std::vector<uint8_t>& payload, uint32_t frameOrder = 0,
                                       uint8_t target = 1) {
  const auto dataLength = static_cast<uint16_t>(payload.size());
  std::vector<uint8_t> frame(dataLength + 15u);
  InitOnePackData(frame.data(), static_cast<uint16_t>(frame.size()), target, frameOrder, dataLength,
                  payload.data());
  // Overwrites the four header bytes InitOnePackData wrote with D0 D1 D2 D3, which is what the
  // assembler looks for.
  for (uint8_t i = 0; i < 4; ++i) frame[i] = static_cast<uint8_t>(0xD0 + i);
  return frame;
}

inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace testframes
