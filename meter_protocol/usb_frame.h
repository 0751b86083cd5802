#pragma once
// The frame that carries every exchange with the meter, in both directions:
//   header (4)  A0 A1 A2 A3 from the PC, D0 D1 D2 D3 from the meter
//   FrameLength (2)  the whole frame, DataLength + 15
//   TargetNum (1), FrameOrder (4), DataLength (2)
//   payload (DataLength)  command byte, read/write byte, parameters
//   CheckSum (2)  GetCheckSum of TargetNum .. end of payload
// All numbers little-endian.

#include <cstdint>
#include <vector>

enum TUSBCmd : int8_t {
  cmdSetup = 0,
  cmdCheckState = 1,
  cmdReset = 2,
  cmdGet200msData = 11,
  cmdGet200msHarmData = 12,
  cmdGet200msiHarmData = 13,
  cmdGetDateTime = 15,
  cmdGetSystemStatus = 20,
  cmdGetFlicker = 21,
  cmdGetSetupData = 22,
  cmdGetEvent = 23,
  cmdGetDataFormat = 24,
  cmdSetParam = 30,
  cmdSetTime = 31,
  cmdCtrlRecord = 32,
};

enum TUSBRW : int8_t {
  USBRead = 0,
  USBWrite = 1,  // also what the meter's answers carry
};

inline constexpr uint16_t DATA_HEADER_LEN = 13;   // bytes before the payload
inline constexpr uint16_t DATA_CHECKSUM_LEN = 2;  // bytes after it

// The 16-bit sum of `Length` bytes, wrapping modulo 65536.
uint16_t GetCheckSum(const uint8_t* Data, uint16_t Length);

// Writes one PC frame into `PPackData`, a buffer of `FrameLength` bytes; the
// caller passes FrameLength = DataLength + 15.
void InitOnePackData(uint8_t* PPackData, uint16_t FrameLength, uint8_t TargetNum,
                     uint32_t FrameOrder, uint16_t DataLength, const uint8_t* PData);

// The receive state of one meter frame.
struct TReceiveBuff {
  uint16_t Flag = 0;  // position of the next byte; 0xFFFF once a frame is complete
  uint16_t FrameLength = 0;
  uint8_t TargetNum = 0;
  uint32_t FrameOrder = 0;
  uint16_t DataLength = 0;
  uint16_t ReceivedLength = 0;  // never used
  std::vector<uint8_t> Data;    // the payload; empty while none is held
  uint16_t CheckSum = 0;
};

inline constexpr uint16_t cFrameComplete = 0xFFFF;
