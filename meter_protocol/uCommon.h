#pragma once
// Raw numbers from the meter and the value record that carries one with
// its validity and display text.

#include <QString>
#include <cstdint>

inline const QString INVALIDSTR = QStringLiteral("-");

// Classes of a raw single. GetValueStr adds two of its own (below and above
// a data-format limit).
inline constexpr uint8_t cFlagNumber = 0;
inline constexpr uint8_t cFlagOverload = 1;          // +infinity: "OL"
inline constexpr uint8_t cFlagNegativeOverload = 2;  // -infinity: "-OL"
inline constexpr uint8_t cFlagNoValue = 3;           // NaN or the meter's no-value marks: "-"
inline constexpr uint8_t cFlagBelowRange = 4;
inline constexpr uint8_t cFlagAboveRange = 5;

// Classifies `Value` by its bit pattern; returns it unchanged when it is a
// number, else 0.0. 0x4997E5E0 (1244348.0) is the meter's no-value mark.
float GetFloatFromPByte(float Value, uint8_t& Flag);

// Whether GetFloatFromPByte finds the single with these bits a number: its
// other patterns are the infinities, the NaNs and 0x4997E5E0. Inline and
// without branches of its own, for loops over millions of stored values.
inline bool IsNumberPattern(uint32_t bits) {
  return ((bits & 0x7F800000u) != 0x7F800000u) & (bits != 0x4997E5E0u);
}

// A measured value: the single as received, whether it is one of the
// overload or no-value patterns, and its display text ("-" when invalid).
class TSingleEx {
 public:
  TSingleEx() = default;
  // Keeps the value but marks the record invalid.
  static TSingleEx Create(float Value);

  float Value() const { return FValue; }
  void SetValue(float Value);
  bool Invalid() const { return FInvalid; }
  // The general float text in the user's locale, or INVALIDSTR.
  QString ToString() const { return FString; }

  // Of two valid values, the result of the operation; otherwise a valid 0.
  friend TSingleEx operator+(const TSingleEx& a, const TSingleEx& b);
  friend TSingleEx operator-(const TSingleEx& a, const TSingleEx& b);
  friend TSingleEx operator*(const TSingleEx& a, const TSingleEx& b);
  friend TSingleEx operator/(const TSingleEx& a, const TSingleEx& b);

 private:
  float FValue = 0;
  bool FInvalid = false;
  QString FString;
};
