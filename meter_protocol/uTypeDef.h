#pragma once
// The meter's records, index types and fixed tables, and its time stamp.
// Records are laid out byte for byte as the meter sends and stores them:
// little-endian, natural alignment. Each section below belongs to one
// concern; records of further answers get sections of their own.

#include <QString>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "platform/date_time.h"

// ---------------------------------------------------------------------------
// Meter time stamp: a signed count of 10-microsecond units since
// 0000-01-01 00:00 in a calendar where every year divisible by 4 is a leap
// year (so 1900 and 2100 are too). All constants in milliseconds.

inline constexpr int64_t cdTime_100k_ms = 100;  // stamp units per millisecond
inline constexpr int64_t cdTime_ms_secend = 1000;
inline constexpr int64_t cdTime_ms_minute = 60000;
inline constexpr int64_t cdTime_ms_Hour = 3600000;
inline constexpr int64_t cdTime_ms_Day = 86400000;
inline constexpr int64_t cdTime_ms_RunYear = 31622400000;  // 366 days
inline constexpr int64_t cdTime_ms_Year = 31536000000;     // 365 days
inline constexpr int64_t cdTime_ms_4Year = 126230400000;   // a leap year and three common years

// Month lengths, month 1 first.
inline constexpr std::array<uint8_t, 12> ccTimeRunYear = {31, 29, 31, 30, 31, 30,
                                                          31, 31, 30, 31, 30, 31};
inline constexpr std::array<uint8_t, 12> ccTimeYear = {31, 28, 31, 30, 31, 30,
                                                       31, 31, 30, 31, 30, 31};

// Month (1..12) and day of month (1..31) of each zero-based day of the year.
struct TMonthDay {
  uint8_t Month;
  uint8_t Day;
};

namespace utypedef_detail {
template <size_t N>
constexpr std::array<TMonthDay, N> BuildDayTable(const std::array<uint8_t, 12>& lengths) {
  std::array<TMonthDay, N> table{};
  uint8_t month = 1, day = 1;
  for (size_t i = 0; i < N; ++i) {
    table[i] = {month, day};
    if (day == lengths[month - 1]) {
      ++month;
      day = 1;
    } else {
      ++day;
    }
  }
  return table;
}
}  // namespace utypedef_detail

inline constexpr std::array<TMonthDay, 366> cYearRun =
    utypedef_detail::BuildDayTable<366>(ccTimeRunYear);
inline constexpr std::array<TMonthDay, 365> cYear = utypedef_detail::BuildDayTable<365>(ccTimeYear);

// A stamp as a date-time value; drops the part below one millisecond.
// platform::EConvertError for a negative stamp, a year outside 1..9999, or
// February 29 of a year that is a leap year only in the meter's calendar.
platform::TDateTime GetDateTimeFromInt64(int64_t src);
// A date-time value as a stamp; platform::EConvertError outside years 1..9999.
int64_t GetInt64FromeDateTime(platform::TDateTime src);

// ---------------------------------------------------------------------------
// Recording tables: the meter's recording interval (seconds) and recording
// duration (minutes, 0 = no limit) are indexes into these.

inline constexpr std::array<uint64_t, 15> Data_Interval = {
    1, 2, 4, 8, 15, 30, 60, 120, 240, 360, 720, 1440, 2880, 3600, 7200};
inline constexpr std::array<uint64_t, 18> Enable_Times = {
    0, 2, 4, 6, 12, 24, 48, 60, 120, 300, 600, 1440, 2880, 5760, 11520, 23040, 43200, 86400};

// The recording setup: which table entries the meter records with. The
// setup record carries it at offset 0, a trend profile at its end.
struct TcdSSetupRecord_TypeDef {
  uint32_t Recording_Item;
  uint32_t Data_Interval;  // index into Data_Interval
  uint32_t Screen_Interval;
  uint32_t Repate_Times;
  uint32_t Enable_Time;  // index into Enable_Times
};
static_assert(sizeof(TcdSSetupRecord_TypeDef) == 20);
static_assert(offsetof(TcdSSetupRecord_TypeDef, Data_Interval) == 4);
static_assert(offsetof(TcdSSetupRecord_TypeDef, Enable_Time) == 16);

// Entry `indx` as a whole number of "Second", "Minute" or "Hour". An index
// from the meter or a card beyond the table gives 0 and an empty unit word.
uint64_t GetDataInterval(uint32_t indx, QString& _Unit);
// Entry `indx` as a whole number of "Minute", "Hour" or "Day"; 0 and an
// empty word for no limit and for an index beyond the table.
uint64_t GetEnableTimes(uint32_t indx, QString& _Unit);

// ---------------------------------------------------------------------------
// Data formats: how the meter wants each kind of value written.

enum TDataFormatIdx : int8_t {
  tfNoScale = -2,  // no record: fixed decimals
  tfNone = -1,     // no record: engineering prefix
  tfUrms = 0,
  tfUdc = 1,
  tfIrms = 2,
  tfIdc = 3,
  tfPower = 4,
  tfFreq = 5,
  tfTHD_R = 6,
  tfTHD_F = 7,
  tfKF = 8,
  tfUHarm = 9,
  tfIHarm = 10,
  tfPHarm = 11,
  tfPhase = 12,
  tfPercent = 13,
  tfCalI = 14,
  tfCalUrms = 15,
  tfDMMCAP = 16,
  tfUdcTrans = 17,
};

// The meter sends twenty records; the last two have no name.
inline constexpr int cDataFormatCount = 20;

// One data-format record, 28 bytes on the wire.
struct TcdGUI_DispFloteSetup_TypDef {
  uint8_t Type_ = 0;
  uint8_t AutoScaleEn = 0;  // 1: engineering prefix
  uint8_t LimitEn = 0;      // 1: compare with the limits
  char scaleNum = 0;
  char scaleChar[2] = {};
  float UpperLimit = 0;     // of value / ratio
  float LowerLimit = 0;
  char LimitCharP[4] = {};  // written above UpperLimit; up to the first zero byte
  char LimitCharM[4] = {};  // written below LowerLimit
  uint8_t deleteZero = 0;
  uint8_t ScaleShow = 0;
  uint8_t dataIsSclaed = 0;
  uint8_t backup = 0;

  static constexpr size_t WireSize = 28;
  static TcdGUI_DispFloteSetup_TypDef FromBytes(const uint8_t* p);
  bool operator==(const TcdGUI_DispFloteSetup_TypDef&) const = default;
};
static_assert(sizeof(TcdGUI_DispFloteSetup_TypDef) == TcdGUI_DispFloteSetup_TypDef::WireSize);
static_assert(offsetof(TcdGUI_DispFloteSetup_TypDef, UpperLimit) == 8);
static_assert(offsetof(TcdGUI_DispFloteSetup_TypDef, LimitCharP) == 16);
static_assert(offsetof(TcdGUI_DispFloteSetup_TypDef, deleteZero) == 24);

// A limit text: single-byte characters up to the first zero byte, at most 4.
QString LimitCharText(const char (&chars)[4]);

// ---------------------------------------------------------------------------
// Measurement: the answer to the 200 ms measurement read.

// One measurement answer as the meter sends it: 40 little-endian fields of
// 4 bytes. The singles are raw: they may carry the meter's overload and
// no-value bit patterns, so they are only ever copied, never computed with.
// Energies come as unsigned 32-bit halves.
struct TmMeasure200msData_Typedef {
  float Freq;
  float CF;
  float Upkmax;
  float Upkmin;
  float Ipkmax;
  float Ipkmin;
  float Urms;
  float Udc;
  float Irms;
  float P;
  uint32_t WP_plus;
  uint32_t WP_minus;
  float S;
  float Q;
  uint32_t WQLag;
  uint32_t WQLead;
  float PF;
  float DPF;
  uint32_t WQLeadH;
  float Uunb;
  float UharmH;
  float IharmH;
  float Uthd_F;
  float Uthd_R;
  float KF;
  float Wave;
  float CFU;
  float buckup2;
  uint32_t WP_plusH;
  uint32_t WP_minusH;
  uint32_t WQLagH;
  float PST;
  float PLT;
  float Uac;
  float Iac;
  float Ithd_F;
  float Ithd_R;
  float Idc;
  float UstMax;
  float UstMin;
};

// The record is copied byte for byte from the answer.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(float) == 4);
static_assert(sizeof(TmMeasure200msData_Typedef) == 160);
static_assert(offsetof(TmMeasure200msData_Typedef, WP_plus) == 40);
static_assert(offsetof(TmMeasure200msData_Typedef, WQLeadH) == 72);
static_assert(offsetof(TmMeasure200msData_Typedef, Uthd_F) == 88);
static_assert(offsetof(TmMeasure200msData_Typedef, WP_plusH) == 112);
static_assert(offsetof(TmMeasure200msData_Typedef, PST) == 124);
static_assert(offsetof(TmMeasure200msData_Typedef, Idc) == 148);
static_assert(offsetof(TmMeasure200msData_Typedef, UstMin) == 156);
