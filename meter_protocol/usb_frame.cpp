/*
 * Builds outgoing PC frames: InitOnePackData writes the header, length fields and payload, then
 * the checksum from GetCheckSum over TargetNum through the payload.
 */
#include "meter_protocol/usb_frame.h"

#include <cstring>

#include "meter_protocol/byte_order.h"

uint16_t GetCheckSum(const uint8_t* Data, uint16_t Length) {
  uint32_t sum = 0;
  for (uint16_t i = 0; i < Length; ++i) sum += Data[i];
  return static_cast<uint16_t>(sum);
}

void InitOnePackData(uint8_t* PPackData, uint16_t FrameLength, uint8_t TargetNum,
                     uint32_t FrameOrder, uint16_t DataLength, const uint8_t* PData) {
  for (uint8_t i = 0; i < 4; ++i) PPackData[i] = static_cast<uint8_t>(0xA0 + i);
  WriteU16LE(PPackData + 4, FrameLength);
  PPackData[6] = TargetNum;
  WriteU32LE(PPackData + 7, FrameOrder);
  WriteU16LE(PPackData + 11, DataLength);
  if (DataLength > 0) std::memcpy(PPackData + DATA_HEADER_LEN, PData, DataLength);
  // FrameLength - 8 leaves out the six bytes before TargetNum and the two checksum bytes:
  // FrameLength 17 sums bytes 6 to 14.
  const uint16_t sum = GetCheckSum(PPackData + 6, static_cast<uint16_t>(FrameLength - 8));
  WriteU16LE(PPackData + FrameLength - 2, sum);
}
