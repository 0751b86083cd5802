/*
 * Classifies raw singles from the meter by their bit pattern and builds TSingleEx records on that
 * classification. SetValue runs GetFloatFromPByte to decide validity and caches the display text,
 * and each arithmetic operator goes through Combine, which hands SetValue either the result or 0.
 */
#include "meter_protocol/uCommon.h"

#include <bit>
#include <cmath>

#include "platform/text_format.h"

float GetFloatFromPByte(float Value, uint8_t& Flag) {
  switch (std::bit_cast<uint32_t>(Value)) {
    case 0x7F800000u:
      Flag = cFlagOverload;
      break;
    case 0xFF800000u:
      Flag = cFlagNegativeOverload;
      break;
    case 0x7F800001u:
    case 0x7FC00000u:
    case 0xFFC00001u:
    case 0x4997E5E0u:
      Flag = cFlagNoValue;
      break;
    default:
      // Any other NaN pattern also counts as no value; every other bit pattern, finite or not, is
      // a number.
      Flag = std::isnan(Value) ? cFlagNoValue : cFlagNumber;
  }
  return Flag == cFlagNumber ? Value : 0.0f;
}

TSingleEx TSingleEx::Create(float Value) {
  TSingleEx r;
  r.FValue = Value;
  r.FInvalid = true;
  r.FString = INVALIDSTR;
  return r;
}

void TSingleEx::SetValue(float Value) {
  FValue = Value;
  uint8_t flag;
  GetFloatFromPByte(Value, flag);
  FInvalid = flag != cFlagNumber;
  // The text is computed once here, so ToString returns what the last SetValue stored; a
  // default-constructed record has an empty text, not "-".
  FString = FInvalid ? INVALIDSTR : platform::FloatToStr(Value);
}

namespace {
template <typename Op>
TSingleEx Combine(const TSingleEx& a, const TSingleEx& b, Op op) {
  TSingleEx r;
  // An invalid operand yields SetValue(0), a valid zero; a result that leaves the numbers, such as
  // 1/0 giving +infinity, is classified by SetValue and becomes invalid.
  r.SetValue(a.Invalid() || b.Invalid() ? 0.0f : op(a.Value(), b.Value()));
  return r;
}
}  // namespace

TSingleEx operator+(const TSingleEx& a, const TSingleEx& b) {
  return Combine(a, b, [](float x, float y) { return x + y; });
}
TSingleEx operator-(const TSingleEx& a, const TSingleEx& b) {
  return Combine(a, b, [](float x, float y) { return x - y; });
}
TSingleEx operator*(const TSingleEx& a, const TSingleEx& b) {
  return Combine(a, b, [](float x, float y) { return x * y; });
}
TSingleEx operator/(const TSingleEx& a, const TSingleEx& b) {
  return Combine(a, b, [](float x, float y) { return x / y; });
}
