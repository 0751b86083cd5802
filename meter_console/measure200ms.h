#pragma once
// The meter's 200 ms measurement answer and the rows of the measurement
// list that show it.

#include <QString>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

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

constexpr std::size_t MEASURE200MS_DATA_LEN = sizeof(TmMeasure200msData_Typedef);

// Reads one record from an answer's parameters. An answer shorter than the
// record is not a measurement: false, and `out` keeps what it held.
bool ReadMeasure200msData(const uint8_t* data, std::size_t len, TmMeasure200msData_Typedef& out);

// The energy counters: high half * 2^32 + low half, written as a signed
// 64-bit number (so both halves all ones read -1).
QString EnergyText(uint32_t high, uint32_t low);

// One row of the measurement list: caption and the texts it shows before
// the first answer.
struct TMeasureRow {
  const char* Caption;
  const char* Value;
  const char* Unit;
};

constexpr int MEASURE200MS_ROW_COUNT = 27;
extern const std::array<TMeasureRow, MEASURE200MS_ROW_COUNT> Measure200msRows;
