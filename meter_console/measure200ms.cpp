#include "meter_console/measure200ms.h"

#include <cstring>

bool ReadMeasure200msData(const uint8_t* data, std::size_t len, TmMeasure200msData_Typedef& out) {
  if (data == nullptr || len < MEASURE200MS_DATA_LEN) return false;
  std::memcpy(&out, data, MEASURE200MS_DATA_LEN);
  return true;
}

QString EnergyText(uint32_t high, uint32_t low) {
  const uint64_t bits = (static_cast<uint64_t>(high) << 32) | low;
  return QString::number(static_cast<int64_t>(bits));
}

const std::array<TMeasureRow, MEASURE200MS_ROW_COUNT> Measure200msRows = {{
    {"Urms", "0.00", "V"},     {"Irms", "0.0", "A"},      {"P", "0.00", "KW"},
    {"S", "0.00", "KVA"},      {"Freq", "0.000", "Hz"},   {"Upk+", "0.00", "V"},
    {"Upk-", "0.00", "V"},     {"Udc", "0.00", "V"},      {"Uac", "0.00", "V"},
    {"Ipk+", "0.0", "A"},      {"Ipk-", "0.0", "A"},      {"Idc", "0.0", "A"},
    {"Iac", "0.0", "A"},       {"UthdR", "0.00", "%"},    {"IthdR", "0.00", "%"},
    {"UthdF", "0.00", "%"},    {"IthdF", "0.00", "%"},    {"KF", "0.00", ""},
    {"Q", "0.00", "KVAR"},     {"PF", "0.00", ""},        {"DPF", "0.00", ""},
    {"UCF", "0.00", ""},       {"ICF", "0.00", ""},       {"WP+", "0", "wh"},
    {"WP-", "0", "wh"},        {"WQlag", "0", "VARh"},    {"WQlead", "0", "VARh"},
}};
