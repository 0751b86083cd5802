#include "meter_protocol/value_formatter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/text_format.h"

namespace {

// The meter's decimals never come near this; it keeps absurd ones (and the
// powers of ten they would need) far from overflow.
constexpr int64_t kMaxDecimals = 18;

TcdGUI_DispFloteSetup_TypDef DcLimits(uint32_t upperBits, uint32_t lowerBits) {
  TcdGUI_DispFloteSetup_TypDef r;
  r.AutoScaleEn = 1;
  r.LimitEn = 1;
  std::memcpy(r.LimitCharP, "+OL", 3);
  std::memcpy(r.LimitCharM, "-OL", 3);
  r.UpperLimit = std::bit_cast<float>(upperBits);
  r.LowerLimit = std::bit_cast<float>(lowerBits);
  return r;
}

// A ratio that cannot scale (0, negative, NaN, infinite) counts as 1.
float UsableRatio(float Ratio) { return std::isfinite(Ratio) && Ratio > 0 ? Ratio : 1.0f; }

// Trunc(log10(Ratio) + Bias) for a usable ratio: within -46..39.
int64_t TruncLog10(float Ratio, double Bias) {
  // log10(1) is exactly 0; the common ratio needs no logarithm.
  const double log = Ratio == 1.0f ? 0.0 : std::log10(static_cast<double>(Ratio));
  return static_cast<int64_t>(std::trunc(log + Bias));
}

QString Fixed(double Value, int64_t Decimals) {
  return platform::FormatFixed(Value, static_cast<int>(std::clamp<int64_t>(Decimals, 0, kMaxDecimals)));
}

// 10^k for the exponents the scaling uses (0..38), from a table of the very
// values std::pow gives, so the texts stay the same.
double Pow10(int64_t k) {
  static const auto table = [] {
    std::array<double, 39> t{};
    for (size_t i = 0; i < t.size(); ++i) t[i] = std::pow(10.0, static_cast<double>(i));
    return t;
  }();
  return k >= 0 && k < static_cast<int64_t>(table.size()) ? table[static_cast<size_t>(k)]
                                                          : std::pow(10.0, static_cast<double>(k));
}

// Stores a sum back as a single where it fits; a sum beyond the single range
// stays a double so the rounding below still sees a finite number.
double AsSingleIfFinite(double v) {
  return std::fabs(v) <= FLT_MAX ? static_cast<double>(static_cast<float>(v)) : v;
}

const char* const kPrefixes[] = {"T", "G", "M", "K", "", "m", "u", "n", "p"};

}  // namespace

TValueFormatter::TValueFormatter() {
  FFloatSetup[tfUdc] = DcLimits(0x44C26CCD, 0xC4C26CCD);  // +-1555.4
  FFloatSetup[tfIdc] = DcLimits(0x4178DD2F, 0xC178DD2F);  // +-15.554
}

QString TValueFormatter::GetStrFromFloat(float& AValue, int BaseDot, float Ratio, int& DotOffset) {
  Ratio = UsableRatio(Ratio);
  DotOffset = 0;
  const int64_t Dot = static_cast<int64_t>(BaseDot) - TruncLog10(Ratio, 0.1);
  if (BaseDot < 0) BaseDot = 0;

  // Each step stores its value as a single, except where rounding the
  // largest singles up leaves the single range; the text then still shows
  // the rounded number and AValue keeps the largest single.
  double a = AValue;
  const auto store = [&](double v) {
    a = AsSingleIfFinite(v);
    AValue = static_cast<float>(std::clamp(a, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
  };

  if (Dot < 0) {
    // Round to a multiple of 10^-Dot, half away from zero. A step above the
    // whole single range rounds every value to zero.
    if (-Dot > 38) {
      store(0);
    } else {
      const double step = Pow10(-Dot);
      const double half = 5 * Pow10(-Dot - 1);
      store(a > 0 ? a + half : a - half);
      store(std::trunc(a / step) * step);
    }
  }

  if (std::fabs(a) >= 1) {
    int k = 0;
    for (int c = 4; c >= 1; --c)
      if (Pow10(3 * c) <= std::fabs(a)) {
        k = c;
        break;
      }
    if (k > 0) store(a / Pow10(3 * k));
    DotOffset = -k;
    return Fixed(a, 3 * k + Dot);
  }
  if (a != 0) {
    // The smallest prefix is "p"; going further would scale without one.
    const int64_t k = Dot >= 3 ? std::min<int64_t>(Dot / 3, 4) : 0;
    store(a * Pow10(3 * k));
    DotOffset = static_cast<int>(k);
    return Fixed(a, Dot - 3 * k);
  }
  // Zero subtracts the ratio's logarithm a second time, without the bias.
  const int64_t z = Dot - TruncLog10(Ratio, 0.0);
  return Fixed(0.0, z >= 0 ? z : BaseDot);
}

QString TValueFormatter::GetValueStr(float Value, int BaseDot, float Ratio,
                                     TDataFormatIdx DataFormat, QString& Unit_) const {
  Ratio = UsableRatio(Ratio);
  uint8_t flag;
  float f = GetFloatFromPByte(Value, flag);
  // Only the twenty records the meter sends can be selected.
  const TcdGUI_DispFloteSetup_TypDef* fs =
      DataFormat >= 0 && DataFormat < cDataFormatCount ? &FFloatSetup[static_cast<size_t>(DataFormat)]
                                                       : nullptr;
  if (fs && flag == cFlagNumber && fs->LimitEn == 1) {
    const double scaled = static_cast<double>(f) / static_cast<double>(Ratio);
    if (scaled < fs->LowerLimit)
      flag = cFlagBelowRange;
    else if (scaled > fs->UpperLimit)
      flag = cFlagAboveRange;
  }
  switch (flag) {
    case cFlagNumber:
      if (DataFormat == tfNone || (fs && fs->AutoScaleEn == 1)) {
        int dotOffset = 0;
        QString result = GetStrFromFloat(f, BaseDot, Ratio, dotOffset);
        if (dotOffset >= -4 && dotOffset <= 4 && dotOffset != 0)
          Unit_.prepend(QLatin1String(kPrefixes[dotOffset + 4]));
        return result;
      }
      return Fixed(f, static_cast<int64_t>(BaseDot) - TruncLog10(Ratio, 0.1));
    case cFlagOverload:
      return QStringLiteral("OL");
    case cFlagNegativeOverload:
      return QStringLiteral("-OL");
    case cFlagBelowRange:
      return LimitCharText(fs->LimitCharM);
    case cFlagAboveRange:
      return LimitCharText(fs->LimitCharP);
    default:
      return INVALIDSTR;
  }
}

bool TValueFormatter::ProcessDataFormat(const uint8_t* Data, size_t Len) {
  if (Len < cDataFormatAnswerSize) return false;
  for (size_t i = 0; i < FFloatSetup.size(); ++i)
    FFloatSetup[i] = TcdGUI_DispFloteSetup_TypDef::FromBytes(Data + i * TcdGUI_DispFloteSetup_TypDef::WireSize);
  return true;
}

void TValueFormatter::GetVDot(const TMeasureRatioFields& Measure) { FVRatio = Measure.U_VT_RATIO; }

void TValueFormatter::GetADot(const TMeasureRatioFields& Measure) {
  static constexpr float kClampMultiplier[8] = {100, 10, 1, 100, 10, 1, 300, 1};
  // A clamp index beyond the list counts as a multiplier of 1.
  const float m = Measure.Clamp < 8 ? kClampMultiplier[Measure.Clamp] : 1.0f;
  float ratio = Measure.I_CT_RATIO;
  if (!(ratio >= 1.0f) || !std::isfinite(ratio)) ratio = 1.0f;
  const int64_t rt1 = TruncLog10(ratio, 0.0);
  const int64_t rt2 = TruncLog10(m, 0.0);
  // 10^38 is the largest power of ten a single holds.
  FARatio = static_cast<float>(Pow10(std::min<int64_t>(rt2 + rt1, 38)));
}
