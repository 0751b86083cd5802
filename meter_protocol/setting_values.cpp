#include "meter_protocol/setting_values.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "meter_protocol/value_formatter.h"
#include "platform/text_format.h"

namespace {

// A number in the user's locale, narrowed to a single. One that is no
// finite single ("1e39") does not read: the meter cannot hold it.
bool ReadSingle(const QString& Text, float& Value) {
  double v = 0;
  if (!platform::TryStrToFloat(Text, v)) return false;
  const auto single = static_cast<float>(v);
  if (!std::isfinite(single)) return false;
  Value = single;
  return true;
}

// A number written in front of a one-letter prefix, times `Scale`; 0 when
// the number does not read or the product is no finite single.
float ScaledBefore(const QString& Text, qsizetype PrefixAt, double Scale) {
  float v = 0;
  if (!ReadSingle(Text.left(PrefixAt), v)) return 0.0f;
  const auto scaled = static_cast<float>(static_cast<double>(v) * Scale);
  return std::isfinite(scaled) ? scaled : 0.0f;
}

constexpr std::array<uint32_t, 4> kBacklightSteps = {192, 128, 64, 10};

}  // namespace

int ListPosition(int64_t Value, int Count) {
  return Value >= 0 && Value < Count ? static_cast<int>(Value) : -1;
}

QString RatioText(float Value) { return platform::Format(QStringLiteral("%.4f:1"), Value); }

float RatioFromText(const QString& Text, float Maximum) {
  float ratio = 1.0f;
  if (!ReadSingle(Text, ratio)) {
    const qsizetype colon = Text.indexOf(u':');
    if (colon < 0 || !ReadSingle(Text.left(colon), ratio)) ratio = 1.0f;
  }
  return std::clamp(ratio, 1.0f, Maximum);
}

QString VoltageClassItemText(uint32_t Value) {
  if (Value == 577) return QStringLiteral("57.7V");
  return QString::number(Value / 10) + u'V';
}

uint32_t VoltageClassOfItem(int Position, const QString& Text) {
  if (Position == 0) return 577;
  return Text.chopped(1).toUInt() * 10;
}

int BacklightPosition(uint32_t Value) {
  for (int position = 3; position > 0; --position)
    if (kBacklightSteps[static_cast<size_t>(position)] == Value) return position;
  return 0;
}

uint32_t BacklightOfPosition(int Position) {
  return kBacklightSteps[static_cast<size_t>(std::clamp(Position, 0, 3))];
}

QString ThresholdText(float Value, const TValueFormatter& Formatter) {
  // One decimal fewer per decade from 10 on, so every threshold shows about
  // five digits; below 1 the ratio is 0, which the formatter counts as 1.
  float ratio = 1.0f;
  if (std::isfinite(Value) && Value > 0) {
    const double decade = std::trunc(std::log10(static_cast<double>(Value)));
    ratio = decade >= 0 ? static_cast<float>(std::trunc(std::pow(10.0, decade))) : 0.0f;
  }
  QString unit;
  const QString text = Formatter.GetValueStr(Value, 4, ratio, tfNone, unit);
  return text + unit;
}

float ThresholdFromText(const QString& Text) {
  float value = 0;
  if (ReadSingle(Text, value)) return value;
  if (const qsizetype milli = Text.indexOf(u'm'); milli >= 0)
    return ScaledBefore(Text, milli, 1e-3);
  if (const qsizetype kilo = Text.indexOf(u'K'); kilo >= 0) return ScaledBefore(Text, kilo, 1e3);
  return 0.0f;
}
