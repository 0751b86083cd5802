#include "meter_protocol/frame_assembler.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint32_t kHeaderEnd = 4;
constexpr uint32_t kFrameOverhead = DATA_HEADER_LEN + DATA_CHECKSUM_LEN;
}  // namespace

bool TFrameAssembler::KickData(const uint8_t* Data, uint32_t Len) {
  TReceiveBuff& b = FReceiveBuff;
  bool completed = false;
  if (b.Flag == cFrameComplete) b.Flag = 0;
  uint32_t i = 0;
  while (i < Len) {
    if (b.Flag == cFrameComplete) b.Flag = 0;
    // Positions in 32 bits: 13 + DataLength may pass 0xFFFF.
    const uint32_t p = b.Flag;
    if (p < kHeaderEnd) {
      const uint8_t byte = Data[i++];
      // A byte that breaks the header may itself start the next one.
      if (byte == 0xD0 + p)
        b.Flag = static_cast<uint16_t>(p + 1);
      else
        b.Flag = byte == 0xD0 ? 1 : 0;
      continue;
    }
    if (p < DATA_HEADER_LEN) {
      const uint8_t byte = Data[i++];
      switch (p) {
        case 4: b.FrameLength = static_cast<uint16_t>((b.FrameLength & 0xFF00) | byte); break;
        case 5: b.FrameLength = static_cast<uint16_t>((b.FrameLength & 0x00FF) | (byte << 8)); break;
        case 6: b.TargetNum = byte; break;
        case 7: case 8: case 9: case 10: {
          const uint32_t shift = 8 * (p - 7);
          b.FrameOrder = (b.FrameOrder & ~(0xFFu << shift)) | (static_cast<uint32_t>(byte) << shift);
          break;
        }
        case 11: b.DataLength = static_cast<uint16_t>((b.DataLength & 0xFF00) | byte); break;
        case 12: b.DataLength = static_cast<uint16_t>((b.DataLength & 0x00FF) | (byte << 8)); break;
      }
      b.Flag = static_cast<uint16_t>(p + 1);
      if (b.Flag == DATA_HEADER_LEN) {
        // A frame whose two lengths disagree cannot be placed: look for the
        // next header instead of reading a payload of the wrong size.
        if (static_cast<uint32_t>(b.FrameLength) != b.DataLength + kFrameOverhead) {
          b.Flag = 0;
          continue;
        }
        b.Data = std::vector<uint8_t>(b.DataLength);
        b.CheckSum = 0;
      }
      continue;
    }
    const uint32_t payloadEnd = DATA_HEADER_LEN + static_cast<uint32_t>(b.DataLength);
    if (p < payloadEnd) {
      const uint32_t n = std::min(Len - i, payloadEnd - p);
      std::memcpy(b.Data.data() + (p - DATA_HEADER_LEN), Data + i, n);
      i += n;
      b.Flag = static_cast<uint16_t>(p + n);
      continue;
    }
    // Checksum, low byte first; the lengths agree, so it ends the frame.
    const uint8_t byte = Data[i++];
    if (p == payloadEnd)
      b.CheckSum = static_cast<uint16_t>((b.CheckSum & 0xFF00) | byte);
    else
      b.CheckSum = static_cast<uint16_t>((b.CheckSum & 0x00FF) | (byte << 8));
    if (p + 1 == static_cast<uint32_t>(b.FrameLength)) {
      completed = true;
      FrameCompleted();
    } else {
      b.Flag = static_cast<uint16_t>(p + 1);
    }
  }
  return completed;
}

void TFrameAssembler::FrameCompleted() {
  TReceiveBuff& b = FReceiveBuff;
  b.Flag = cFrameComplete;
  if (!DataCheck()) return;
  TReceivedFrame frame;
  frame.TargetNum = b.TargetNum;
  frame.FrameOrder = b.FrameOrder;
  frame.DataLength = b.DataLength;
  frame.Data = std::move(b.Data);
  // The next frame starts from nothing; the handed-on payload is the
  // receiver's alone from here.
  b = TReceiveBuff{};
  b.Flag = cFrameComplete;
  if (FOnFrameReceived) FOnFrameReceived(std::move(frame));
}

bool TFrameAssembler::DataCheck() const {
  const TReceiveBuff& b = FReceiveBuff;
  uint8_t head[7];
  head[0] = b.TargetNum;
  for (int k = 0; k < 4; ++k) head[1 + k] = static_cast<uint8_t>(b.FrameOrder >> (8 * k));
  head[5] = static_cast<uint8_t>(b.DataLength);
  head[6] = static_cast<uint8_t>(b.DataLength >> 8);
  uint16_t sum = GetCheckSum(head, sizeof head);
  if (b.Data.size() == b.DataLength && b.DataLength > 0)
    sum = static_cast<uint16_t>(sum + GetCheckSum(b.Data.data(), b.DataLength));
  else if (b.DataLength > 0)
    return false;  // no payload held for this head
  return sum == b.CheckSum;
}
