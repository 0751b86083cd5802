#include "meter_protocol/trend_record.h"

#include <limits>

int64_t TrendPointCount(uint64_t lengthFileSize, uint8_t lastByte) {
  // Beyond this, offsets into a data file of that many points would not fit.
  constexpr uint64_t cLargest =
      (std::numeric_limits<int64_t>::max() - 32 * TTrendLayout::cTailRecordSize) /
          TTrendLayout::cBlockSize -
      8;
  if (lengthFileSize == 0 || lengthFileSize - 1 > cLargest) return 0;
  const int64_t last = lastByte == 0x20 || lastByte == 0xFF ? 32 : lastByte;
  return static_cast<int64_t>(lengthFileSize - 1) * 32 + last;
}
