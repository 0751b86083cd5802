#pragma once
// The parameter bytes of the meter's harmonics and interharmonics answers,
// built value by value. Levels and phases are raw singles: a test passes the
// meter's overload and no-value patterns through std::bit_cast.

#include <cstdint>
#include <cstring>

#include "tests/support/fake_meter_line.h"

namespace testsupport {

// 3 channels (0 voltage, 1 current, 2 power) x 52 orders, each a level and
// a phase; order n of channel c at c * 416 + n * 8.
struct HarmonicsRecord {
  Bytes bytes = Bytes(1248, 0);
  HarmonicsRecord& Set(int channel, int order, float level, float phase = 0.0f) {
    std::uint8_t* at = bytes.data() + channel * 416 + order * 8;
    std::memcpy(at, &level, 4);
    std::memcpy(at + 4, &phase, 4);
    return *this;
  }
};

// 2 channels (0 voltage, 1 current) x 52 element levels; element n of
// channel c at c * 208 + n * 4.
struct InterharmonicsRecord {
  Bytes bytes = Bytes(416, 0);
  InterharmonicsRecord& Set(int channel, int element, float level) {
    std::memcpy(bytes.data() + channel * 208 + element * 4, &level, 4);
    return *this;
  }
};

}  // namespace testsupport
