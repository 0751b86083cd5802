/*
 * Copies a setup answer's first cSetupRecordSize bytes into the record, ignoring any bytes past
 * them.
 */
#include "meter_protocol/setup_record.h"

#include <cstring>

bool ReadSetupRecord(const uint8_t* Data, std::size_t Len, TcdPublicClass_TypeDef& out) {
  if (Data == nullptr || Len < cSetupRecordSize) return false;
  std::memcpy(&out, Data, cSetupRecordSize);
  return true;
}
