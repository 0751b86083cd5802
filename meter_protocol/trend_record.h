#pragma once
// A trend recording as the meter stores it on its card: the profile
// (NTDPRO.SET), the length file (LENTH.SET) and the data file (DATA.DAT).
// For each of 173 channels and each interval the meter stores the average,
// maximum and minimum of the interval. Records are laid out byte for byte as
// stored: little-endian, natural alignment.
//
// Points come in blocks of 32. With T points, F = T / 32 full blocks lie at
// the start of the data file, channel-major. The block at index F is the one
// the meter was filling and is never read; the last L = T % 32 points follow
// it point-major, one record of all channels per point.

#include <QString>
#include <cstddef>
#include <cstdint>

#include "meter_protocol/uTypeDef.h"
#include "platform/windows1252.h"

inline constexpr int cdNTDDataChSize = 173;

// One channel's descriptor in the profile.
struct TcdNTDDataType_TypeDef {
  uint32_t pData;  // the meter's own memory
  char Name[10];   // Windows-1252, NUL-terminated only when shorter
  char Unit_[6];
  uint8_t DataType;
  uint8_t DispBaseline;
  uint8_t AutoScaleEn;
  int8_t Fract;
  float YonePoint;
  float Center;
  float Ratio;

  QString NameText() const { return platform::FromWindows1252(Name, sizeof Name); }
  QString UnitText() const { return platform::FromWindows1252(Unit_, sizeof Unit_); }
};
static_assert(sizeof(TcdNTDDataType_TypeDef) == 36);
static_assert(offsetof(TcdNTDDataType_TypeDef, Name) == 4);
static_assert(offsetof(TcdNTDDataType_TypeDef, Unit_) == 14);
static_assert(offsetof(TcdNTDDataType_TypeDef, DataType) == 20);
static_assert(offsetof(TcdNTDDataType_TypeDef, YonePoint) == 24);
static_assert(offsetof(TcdNTDDataType_TypeDef, Ratio) == 32);

// When the recording started and how it was set up.
struct TcdNTDTime_Typedef {
  int64_t Starttime64;  // meter time stamp of point 0
  uint32_t StopPoint;   // above 0: the recording was stopped normally
  uint32_t NeedReadPoint;
  uint32_t NowPoint;
  uint32_t NowRepeat;
  uint32_t Interval;  // not the point spacing: that is RecordSetup.Data_Interval
  TcdSSetupRecord_TypeDef RecordSetup;
};
static_assert(sizeof(TcdNTDTime_Typedef) == 48);
static_assert(offsetof(TcdNTDTime_Typedef, StopPoint) == 8);
static_assert(offsetof(TcdNTDTime_Typedef, Interval) == 24);
static_assert(offsetof(TcdNTDTime_Typedef, RecordSetup) == 28);

// The profile file, NTDPRO.SET.
struct TcdNTDProfile_Typedef {
  TcdNTDDataType_TypeDef CH[cdNTDDataChSize];
  TcdNTDTime_Typedef Time;
};
static_assert(sizeof(TcdNTDProfile_Typedef) == 6280);
static_assert(offsetof(TcdNTDProfile_Typedef, Time) == 6232);
static_assert(offsetof(TcdNTDProfile_Typedef, Time.RecordSetup.Data_Interval) == 6264);
static_assert(offsetof(TcdNTDProfile_Typedef, Time.RecordSetup.Enable_Time) == 6276);

// One point of one channel in the data file: the meter's raw singles, which
// may carry its overload and no-value patterns.
struct TcdNTDData_Typedef {
  float avg;
  float max;
  float min;
};
static_assert(sizeof(TcdNTDData_Typedef) == 12);

// Where a point lies in the data file.
struct TTrendLayout {
  static constexpr int64_t cPointSize = sizeof(TcdNTDData_Typedef);
  static constexpr int64_t cBlockPoints = 32;
  static constexpr int64_t cChannelRun = cBlockPoints * cPointSize;         // 384
  static constexpr int64_t cBlockSize = cChannelRun * cdNTDDataChSize;      // 66432
  static constexpr int64_t cTailRecordSize = cPointSize * cdNTDDataChSize;  // 2076

  int64_t T = 0;  // points

  int64_t FullBlocks() const { return T / cBlockPoints; }  // F
  int64_t TailPoints() const { return T % cBlockPoints; }  // L
  int64_t TailStart() const { return cBlockSize * (FullBlocks() + 1); }
  // Bytes a complete data file holds.
  int64_t FileSize() const { return TailStart() + cTailRecordSize * TailPoints(); }
  // The record of point p (0 <= p < T) of channel c.
  int64_t PointOffset(int64_t p, int c) const {
    const int64_t tailFirst = cBlockPoints * FullBlocks();
    if (p < tailFirst)
      return cBlockSize * (p / cBlockPoints) + cChannelRun * c + cPointSize * (p % cBlockPoints);
    return TailStart() + cTailRecordSize * (p - tailFirst) + cPointSize * c;
  }
};

// The point count a length file gives: one byte per block, of which only the
// last is read. It holds the points of the last block, 0x20 and 0xFF both
// meaning 32; every earlier byte counts as a full block. 0 for an empty file
// and for a size no card file reaches (offsets into the data file would not
// fit in 64 bits).
int64_t TrendPointCount(uint64_t lengthFileSize, uint8_t lastByte);
