#pragma once
// Turns the bytes read from the meter, in chunks of any size, into frames.
// Each frame that completes with a correct checksum is handed on at once as
// one unit; the assembler then starts the next frame in fresh state, so a
// frame still waiting to be decoded is never touched again. One chunk may
// complete several frames; they are handed on in order.

#include <cstdint>
#include <functional>
#include <vector>

#include "meter_protocol/usb_frame.h"

// One complete, checked meter frame. Data holds DataLength payload bytes
// (command byte, read/write byte, parameters); empty for DataLength 0.
struct TReceivedFrame {
  uint8_t TargetNum = 0;
  uint32_t FrameOrder = 0;
  uint16_t DataLength = 0;
  std::vector<uint8_t> Data;
};

using TFrameReceivedEvent = std::function<void(TReceivedFrame&& Frame)>;

// Not thread-safe: KickData runs on the port's read thread; Clear only while
// no chunk is being fed (the port closed).
class TFrameAssembler {
 public:
  // Runs on the thread that calls KickData, once per correct frame.
  void SetOnFrameReceived(TFrameReceivedEvent Event) { FOnFrameReceived = std::move(Event); }

  // Feeds one chunk; true when it completed at least one frame (correct or
  // not). A frame whose checksum fails stays in the receive state until the
  // next frame replaces it.
  bool KickData(const uint8_t* Data, uint32_t Len);

  // True when the checksum over the held frame's target byte, frame order,
  // data length and payload equals its CheckSum.
  bool DataCheck() const;

  // Back to the header search, dropping any held payload.
  void Clear() { FReceiveBuff = TReceiveBuff{}; }

  const TReceiveBuff& ReceiveBuff() const { return FReceiveBuff; }

 private:
  void FrameCompleted();

  TReceiveBuff FReceiveBuff;
  TFrameReceivedEvent FOnFrameReceived;
};
