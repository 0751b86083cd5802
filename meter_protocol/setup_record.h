/*
 * Lays out the meter's setup record as nested plain structs whose field order and sizes match the
 * answer, so ReadSetupRecord can copy it whole. The static_asserts pin the 588-byte total and the
 * offsets of the nested records and of the fields used, so an added, removed or resized field
 * fails the build instead of shifting data. The setup_offset constants give the byte offsets of
 * the fields the settings pages write, each computed with offsetof and checked against its number.
 * RatioFields hands the formatter the ratio fields of a record already read.
 */
#pragma once
// The meter's setup record: every setting it keeps, 588 bytes as it answers
// the setup read. The program never sends the record back whole; it writes
// single 4-byte fields by their byte offset (the constants at the end).

#include <cstddef>
#include <cstdint>

#include "meter_protocol/uTypeDef.h"
#include "meter_protocol/value_formatter.h"

// --- Setup: recording, display, interface, clock and file settings ---------

struct TcdSSetupSystem_Display_TypeDef {
  // Display opens the system block at offset 20: Language 20, Color 24, BacklightAutoOff 28,
  // BacklightRate 32.
  uint32_t Language;
  uint32_t Color;
  uint32_t BacklightAutoOff;
  uint32_t BacklightRate;  // 192, 128, 64 or 10 (25 % .. 100 %)
};

struct TcdSSetupSystem_Interface_TypeDef {
  // _Interface fills bytes 36 to 51; no setup_offset constant writes its fields.
  uint32_t USB_Setup;
  uint32_t Printer;
  uint32_t PaperSize;
  uint32_t Totalmemerysize;
};

struct TcdSSetupSystem_TimeInfo_TypeDef {
  // Eight 4-byte fields filling bytes 52 to 83.
  int32_t year;
  int32_t month;
  int32_t day;
  int32_t hour;
  int32_t minute;
  int32_t second;
  uint32_t SerialNo;
  uint32_t Softversion;
};

struct TcdSSetupSystem_FileEdit_TypeDef {
  uint32_t Seting;
};

// 16 + 16 + 32 + 4 = 68 bytes, as asserted below.
struct TcdSSetupSystem_TypeDef {
  TcdSSetupSystem_Display_TypeDef Display;
  TcdSSetupSystem_Interface_TypeDef _Interface;
  TcdSSetupSystem_TimeInfo_TypeDef TimeInfo;
  TcdSSetupSystem_FileEdit_TypeDef FileEdit;
};

struct TcdSSetup_TypeDef {
  // _Record fills bytes 0 to 19, so _System starts at 20; its Data_Interval, Repate_Times and
  // Enable_Time sit at 4, 12 and 16.
  TcdSSetupRecord_TypeDef _Record;
  TcdSSetupSystem_TypeDef _System;
};

// --- Measure: coupling, ratios, clamp, wiring, methods ---------------------

struct TcdSMeasureWiring_TypeDef {
  // Wiring sits at 108: U_class at 112, U_class_freq at 116.
  uint32_t WireMode;
  uint32_t U_class;       // nominal voltage in 0.1 V (577 for 57.7 V)
  uint32_t U_class_freq;  // 0: 50 Hz, 1: 60 Hz
  uint32_t PhaseName;
};

struct TcdSMeasureMethod_TypeDef {
  uint32_t URMS_Type;
  uint32_t PF_Type;
  uint32_t THD_Type;
  uint32_t Harm_Calc;
};

struct TcdSMeasure_TypeDef {
  // Measure starts at 88: U_VT_RATIO 92, I_ACDC 96, I_CT_RATIO 100, Clamp 104, Wiring 108, Method
  // 124, EnergyEN 140, FreqSource 144, 60 bytes in all.
  uint32_t U_ACDC;
  float U_VT_RATIO;
  uint32_t I_ACDC;
  float I_CT_RATIO;
  uint32_t Clamp;  // index into the clamp list
  TcdSMeasureWiring_TypeDef Wiring;
  TcdSMeasureMethod_TypeDef Method;
  uint32_t EnergyEN;
  uint32_t FreqSource;  // 0: voltage, 1: current
};

// --- The meter's own views: waveform, harmonics, trend ---------------------

struct TcdSScope_TypeDef {
  // Eighteen 4-byte fields, 72 bytes from 148 to 219.
  float cScopeStopAddr;
  float cScopeNowAddr;
  int32_t cScopeDataGap;
  int32_t cScopeDataGapCnt;
  int32_t cScopeDataOffsetX;
  int32_t cScopeDataOffsetY;
  int32_t cScopeDataScaleX;
  float cScopeDivU;
  float cScopeDivI;
  float cScopeDivPoint;
  int32_t cScopeScaleY_U;
  int32_t cScopeScaleY_I;
  int32_t cScopeDataTrigPhase;
  uint32_t cScopeDataIndex;
  uint32_t cScopeCursoruUAddr;
  uint32_t cScopeCursoruIAddr;
  float cScopeCursoruU;
  float cScopeCursoruI;
};

struct TcdSHarmSetup_TypeDef {
  uint32_t HarmShow;
  uint32_t InterHarmShow;
  uint32_t ShowMode;
  uint32_t AutoScale;
};

struct TcdSHarmList_TypeDef {
  uint32_t Sort;
  uint32_t Item;
  uint32_t Inter;
};

struct TcdSHarm_TypeDef {
  // Item 220, Mode 224, Setup 228 to 243, List 244 to 255: 36 bytes.
  uint32_t Item;
  uint32_t Mode;
  TcdSHarmSetup_TypeDef Setup;
  TcdSHarmList_TypeDef List;
};

struct TcdSTrend_TypeDef {
  // One 4-byte field at 256; Event follows at 260.
  uint32_t EN;
};

// --- Event recording: switches and thresholds ------------------------------

struct TcdSSetupEvent_Base_TypeDef {
  // Base starts at 264 after EventEn; the fields up to InterruptValue are 4 bytes each, 264 to
  // 311.
  uint32_t Interrupt_EN;
  uint32_t FreqenceEN;
  float Freq_High;
  float Freq_Low;
  uint32_t ALL_EN;
  float Hysteresis;
  uint32_t SwellandSagEN;
  uint32_t SwellandSag_SlideEN;
  float SwellandSag_Swell;
  float SwellandSag_Sag;
  uint32_t InrushEN;
  float InterruptValue;
  // Six one-byte fields (312 to 317) and the 2-byte TransientEVENTlevel (318) fill eight bytes
  // exactly, so TransientValue lands at 320 without padding; changing any of them shifts every
  // later offset.
  uint8_t TransientEnable;
  uint8_t TransientScale;
  uint8_t TransientACDC;
  uint8_t TransientModeUA;
  uint8_t TransientOffset;
  uint8_t TransientSampRate;
  uint16_t TransientEVENTlevel;
  float TransientValue;
  uint32_t UrmsEN;
  float UrmsHigh;
  float UrmsLow;
  float UrmsSense;
  float UrmsPeak;
  float UrmsPP;
  float UrmsTHD;
  uint32_t TransientEN32;
  float Irms_Inrush;
  float Irms_RMS;
  float Irms_Peak;
  float Irms_THD;
  float Irms_KFactor;
  // PowerEn 376, then P, Q, S at 380, 384, 388, Threshold 392, HarmonicsEn 396 and Harmonics 400
  // end Base at 404, 140 bytes.
  uint32_t PowerEn;
  float P;
  float Q;
  float S;
  float Threshold;
  uint32_t HarmonicsEn;  // 0: off, 1: voltage, 2: current
  uint32_t Harmonics;    // harmonic order
};

struct TcdSSetupEvent_Harm_TypeDef {
  uint32_t NoUse;
};

struct TcdSSetupEvent_SaveSet_TypeDef {
  uint32_t NoUse;
};

struct TcdSEvent_TypeDef {
  // EventEn 260, Base 264, Harm 404, SaveSet 408: 4 + 140 + 4 + 4 = 152 bytes.
  uint32_t EventEn;
  TcdSSetupEvent_Base_TypeDef Base;
  TcdSSetupEvent_Harm_TypeDef Harm;
  TcdSSetupEvent_SaveSet_TypeDef SaveSet;
};

// --- Flicker and calibration ------------------------------------------------

struct TcdSReport_TypeDef {
  // TempAdjust is this 4-byte record at 412.
  float OffsetData;
};

struct TcdSFlick_TypeDef {
  // Nine 4-byte fields, 36 bytes from 416; RCDT follows at 452.
  uint32_t CaluMode;
  uint32_t LampClass;
  uint32_t PstTime;
  uint32_t PltTime;
  float PstAlarmValue;
  float PltAlarmValue;
  uint32_t EN;
  uint32_t EventEn;
  uint32_t NoUse;
};

struct TcdSRCDT_TypeDef {
  float TEMP;
};

struct TcdSFactory_TypeDef {
  // Factory starts at 456 with 22 singles (88 bytes), so privilege sits at 544 and passward at
  // 548.
  float changeU;
  float changeI10;
  float changeI100;
  float changeI1000;
  float changeP_0;
  float changeP_90;
  float changeP_Clear;
  float changeU_Harm_0;
  float changeU_Harm_90;
  float changeU_Harm_Full;
  float changeU_Harm;
  float changeOffestU;
  float changeOffestI;
  float zerodeleteU;
  float zerodeleteI;
  float changeIphase_KA1000;
  float changeIphase_KB1000;
  float changeIphase_KA100;
  float changeIphase_KB100;
  float changeIphase_KA10;
  float changeIphase_KB10;
  float changeUDelay;
  uint32_t privilege;
  // Four words, 548 to 563; the six fields after it run to cTempAdjU at 584, ending the record at
  // 588.
  uint32_t passward[4];
  float TempAdjIK;
  uint32_t Inited;
  float changeTrans_VoltageOfUnit;
  int32_t changeTrans_Offset;
  float cTempAdjI;
  float cTempAdjU;
};

// --- The whole record --------------------------------------------------------

struct TcdPublicClass_TypeDef {
  TcdSSetup_TypeDef Setup;
  TcdSMeasure_TypeDef Measure;
  TcdSScope_TypeDef Scope;
  TcdSHarm_TypeDef Harm;
  TcdSTrend_TypeDef Trend;
  TcdSEvent_TypeDef Event;
  TcdSReport_TypeDef TempAdjust;
  TcdSFlick_TypeDef Flick;
  TcdSRCDT_TypeDef RCDT;
  TcdSFactory_TypeDef Factory;
};

// The record is copied byte for byte from the answer: every nested record
// and every field the program reads must sit where the meter puts it.
static_assert(sizeof(TcdPublicClass_TypeDef) == 588);
// Each assert checks an offset and, where given, a size, so a failure names the block that moved.
static_assert(offsetof(TcdPublicClass_TypeDef, Setup) == 0 && sizeof(TcdSSetup_TypeDef) == 88);
static_assert(offsetof(TcdPublicClass_TypeDef, Setup._System) == 20 &&
              sizeof(TcdSSetupSystem_TypeDef) == 68);
static_assert(offsetof(TcdPublicClass_TypeDef, Setup._System._Interface) == 36);
static_assert(offsetof(TcdPublicClass_TypeDef, Setup._System.TimeInfo) == 52 &&
              sizeof(TcdSSetupSystem_TimeInfo_TypeDef) == 32);
static_assert(offsetof(TcdPublicClass_TypeDef, Setup._System.FileEdit) == 84);
static_assert(offsetof(TcdPublicClass_TypeDef, Measure) == 88 && sizeof(TcdSMeasure_TypeDef) == 60);
static_assert(offsetof(TcdPublicClass_TypeDef, Measure.Wiring) == 108);
static_assert(offsetof(TcdPublicClass_TypeDef, Measure.Method) == 124);
static_assert(offsetof(TcdPublicClass_TypeDef, Measure.EnergyEN) == 140);
static_assert(offsetof(TcdPublicClass_TypeDef, Scope) == 148 && sizeof(TcdSScope_TypeDef) == 72);
static_assert(offsetof(TcdPublicClass_TypeDef, Harm) == 220 && sizeof(TcdSHarm_TypeDef) == 36);
static_assert(offsetof(TcdPublicClass_TypeDef, Harm.List) == 244);
static_assert(offsetof(TcdPublicClass_TypeDef, Trend) == 256);
static_assert(offsetof(TcdPublicClass_TypeDef, Event) == 260 && sizeof(TcdSEvent_TypeDef) == 152);
static_assert(offsetof(TcdPublicClass_TypeDef, Event.Base) == 264 &&
              sizeof(TcdSSetupEvent_Base_TypeDef) == 140);
static_assert(offsetof(TcdPublicClass_TypeDef, Event.Base.Hysteresis) == 284);
static_assert(offsetof(TcdPublicClass_TypeDef, Event.Base.TransientEnable) == 312);
static_assert(offsetof(TcdPublicClass_TypeDef, Event.Base.TransientEVENTlevel) == 318);
static_assert(offsetof(TcdPublicClass_TypeDef, Event.Base.UrmsEN) == 324);
static_assert(offsetof(TcdPublicClass_TypeDef, Event.Base.PowerEn) == 376);
static_assert(offsetof(TcdPublicClass_TypeDef, Event.Harm) == 404);
static_assert(offsetof(TcdPublicClass_TypeDef, Event.SaveSet) == 408);
static_assert(offsetof(TcdPublicClass_TypeDef, TempAdjust) == 412);
static_assert(offsetof(TcdPublicClass_TypeDef, Flick) == 416 && sizeof(TcdSFlick_TypeDef) == 36);
static_assert(offsetof(TcdPublicClass_TypeDef, RCDT) == 452);
static_assert(offsetof(TcdPublicClass_TypeDef, Factory) == 456 &&
              sizeof(TcdSFactory_TypeDef) == 132);
static_assert(offsetof(TcdPublicClass_TypeDef, Factory.passward) == 548);
static_assert(offsetof(TcdPublicClass_TypeDef, Factory.cTempAdjU) == 584);

// --- Offsets of the fields the settings pages write --------------------------

namespace setup_offset {
// Each use defines an offsetof constant and asserts it equals the listed number, naming the field
// in the message.
#define KQV_SETUP_OFFSET(name, field, expected)                             \
  inline constexpr uint32_t name = offsetof(TcdPublicClass_TypeDef, field); \
  static_assert(name == (expected), "setup field " #field " moved")
// Settings page.
KQV_SETUP_OFFSET(VTRatio, Measure.U_VT_RATIO, 92);
KQV_SETUP_OFFSET(CTRatio, Measure.I_CT_RATIO, 100);
KQV_SETUP_OFFSET(Clamp, Measure.Clamp, 104);
KQV_SETUP_OFFSET(NormalFreq, Measure.Wiring.U_class_freq, 116);
KQV_SETUP_OFFSET(FreqSource, Measure.FreqSource, 144);
KQV_SETUP_OFFSET(VoltageClass, Measure.Wiring.U_class, 112);
// These three fall inside _Record, the first 20 bytes.
KQV_SETUP_OFFSET(DataInterval, Setup._Record.Data_Interval, 4);
KQV_SETUP_OFFSET(RepeateTimes, Setup._Record.Repate_Times, 12);
KQV_SETUP_OFFSET(EnableTime, Setup._Record.Enable_Time, 16);
KQV_SETUP_OFFSET(Language, Setup._System.Display.Language, 20);
KQV_SETUP_OFFSET(Backlight, Setup._System.Display.BacklightRate, 32);
KQV_SETUP_OFFSET(BacklightAutoOff, Setup._System.Display.BacklightAutoOff, 28);
// Event setup page.
KQV_SETUP_OFFSET(EventEn, Event.Base.ALL_EN, 280);
KQV_SETUP_OFFSET(EventHarmonicEn, Event.Base.HarmonicsEn, 396);
KQV_SETUP_OFFSET(EventFrequenceEn, Event.Base.FreqenceEN, 268);
KQV_SETUP_OFFSET(EventInrushEn, Event.Base.InrushEN, 304);
KQV_SETUP_OFFSET(EventTransientEn, Event.Base.TransientEN32, 352);
KQV_SETUP_OFFSET(EventSwellAndDipEn, Event.Base.SwellandSagEN, 288);
KQV_SETUP_OFFSET(EventVInterruptEn, Event.Base.Interrupt_EN, 264);
KQV_SETUP_OFFSET(EventOrder, Event.Base.Harmonics, 400);
KQV_SETUP_OFFSET(EventHarmUpper, Event.Base.Threshold, 392);
KQV_SETUP_OFFSET(EventFrequenceUpper, Event.Base.Freq_High, 272);
KQV_SETUP_OFFSET(EventFrequenceLower, Event.Base.Freq_Low, 276);
KQV_SETUP_OFFSET(EventInrushCurrent, Event.Base.Irms_Inrush, 356);
KQV_SETUP_OFFSET(EventInterruptVoltage, Event.Base.InterruptValue, 308);
KQV_SETUP_OFFSET(EventVSwellUpper, Event.Base.SwellandSag_Swell, 296);
KQV_SETUP_OFFSET(EventVSwellLower, Event.Base.SwellandSag_Sag, 300);
KQV_SETUP_OFFSET(EventTransientVoltage, Event.Base.TransientValue, 320);
#undef KQV_SETUP_OFFSET
}  // namespace setup_offset

// 588, the number of bytes ReadSetupRecord copies; a longer answer's extra bytes are ignored.
inline constexpr std::size_t cSetupRecordSize = sizeof(TcdPublicClass_TypeDef);

// Reads the record from a setup answer's parameters. An answer shorter than
// the record is no record: false, and `out` keeps what it held.
bool ReadSetupRecord(const uint8_t* Data, std::size_t Len, TcdPublicClass_TypeDef& out);

// The three fields the formatter takes its voltage and current ratios from.
inline TMeasureRatioFields RatioFields(const TcdPublicClass_TypeDef& Record) {
  // In the order U_VT_RATIO, I_CT_RATIO, Clamp.
  return {Record.Measure.U_VT_RATIO, Record.Measure.I_CT_RATIO, Record.Measure.Clamp};
}
