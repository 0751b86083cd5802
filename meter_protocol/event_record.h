#pragma once
// One power-quality event as the meter stores it on its SD card: 4600
// bytes, little-endian, natural alignment. An event file is a plain run of
// these records without header or count. The link values (pLH, pRL,
// pNextEvent, data, pWavedata) are addresses in the meter's own memory,
// 32 bits wide; they mean nothing here.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// The event's date and time as the meter's clock showed it.
struct TcdTimeDate_Typedef {
  uint16_t year;  // full year, 2014
  uint8_t month;
  uint8_t day;
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t _pad;
  uint32_t ms;
};

// One pair of samples of the stored voltage and current waveform.
struct TcdWaveForm_Typedef {
  float U;
  float I;
};

// How the meter classified the event and the levels it saw.
struct TcdEvent_Typedef {
  uint64_t EventSeqNO;
  int64_t EventTime;
  int64_t WorstTime;
  float EventThreshold;  // the threshold that was crossed
  float EventOccur;      // the level at the event
  float WorstOccur;      // the worst level, meaningful for status 1
  uint32_t pNextEvent;
  uint32_t data;
  uint16_t datanum;
  uint8_t EventStatus;  // 0 "IN", any other "OUT"
  uint8_t EventClass;   // 1 transient .. 22, see the event view's names
};

inline constexpr int cEventWaveformPoints = 300;
inline constexpr int cEventAuxPoints = 512;
// Of the transient samples, only these are drawn.
inline constexpr int cEventAuxDrawnPoints = 256;

struct TcdEventListItem_Typedef {
  uint32_t pLH;
  uint32_t pRL;
  uint32_t index;  // the event's number; the list shows it plus one
  uint8_t NotEmpyt;
  uint8_t _pad1[3];
  uint32_t Focus;
  TcdTimeDate_Typedef time;
  int64_t UnixTime;
  TcdWaveForm_Typedef data[cEventWaveformPoints];
  float AuxData[cEventAuxPoints];  // transient samples
  uint16_t AuxDataNum;
  char RMSDatapath[42];
  uint8_t _pad2[4];
  TcdEvent_Typedef Event;
  uint32_t pWavedata;
  float U_VT_RATIO;
  float I_CT_RATIO;
  float Clamp;  // the current ratio is I_CT_RATIO * Clamp
};

inline constexpr std::size_t cEventRecordSize = 4600;

// Records are read from the card byte for byte.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(float) == 4);
static_assert(std::is_trivially_copyable_v<TcdEventListItem_Typedef>);
static_assert(sizeof(TcdTimeDate_Typedef) == 12);
static_assert(offsetof(TcdTimeDate_Typedef, month) == 2);
static_assert(offsetof(TcdTimeDate_Typedef, second) == 6);
static_assert(offsetof(TcdTimeDate_Typedef, ms) == 8);

static_assert(sizeof(TcdWaveForm_Typedef) == 8);
static_assert(offsetof(TcdWaveForm_Typedef, I) == 4);

static_assert(sizeof(TcdEvent_Typedef) == 48);
static_assert(offsetof(TcdEvent_Typedef, EventTime) == 8);
static_assert(offsetof(TcdEvent_Typedef, WorstTime) == 16);
static_assert(offsetof(TcdEvent_Typedef, EventThreshold) == 24);
static_assert(offsetof(TcdEvent_Typedef, EventOccur) == 28);
static_assert(offsetof(TcdEvent_Typedef, WorstOccur) == 32);
static_assert(offsetof(TcdEvent_Typedef, pNextEvent) == 36);
static_assert(offsetof(TcdEvent_Typedef, data) == 40);
static_assert(offsetof(TcdEvent_Typedef, datanum) == 44);
static_assert(offsetof(TcdEvent_Typedef, EventStatus) == 46);
static_assert(offsetof(TcdEvent_Typedef, EventClass) == 47);

static_assert(sizeof(TcdEventListItem_Typedef) == cEventRecordSize);
static_assert(offsetof(TcdEventListItem_Typedef, pRL) == 4);
static_assert(offsetof(TcdEventListItem_Typedef, index) == 8);
static_assert(offsetof(TcdEventListItem_Typedef, NotEmpyt) == 12);
static_assert(offsetof(TcdEventListItem_Typedef, Focus) == 16);
static_assert(offsetof(TcdEventListItem_Typedef, time) == 20);
static_assert(offsetof(TcdEventListItem_Typedef, UnixTime) == 32);
static_assert(offsetof(TcdEventListItem_Typedef, data) == 40);
static_assert(offsetof(TcdEventListItem_Typedef, AuxData) == 2440);
static_assert(offsetof(TcdEventListItem_Typedef, AuxDataNum) == 4488);
static_assert(offsetof(TcdEventListItem_Typedef, RMSDatapath) == 4490);
static_assert(offsetof(TcdEventListItem_Typedef, Event) == 4536);
static_assert(offsetof(TcdEventListItem_Typedef, pWavedata) == 4584);
static_assert(offsetof(TcdEventListItem_Typedef, U_VT_RATIO) == 4588);
static_assert(offsetof(TcdEventListItem_Typedef, I_CT_RATIO) == 4592);
static_assert(offsetof(TcdEventListItem_Typedef, Clamp) == 4596);
