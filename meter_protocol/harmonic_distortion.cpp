// Built without floating-point contraction: every square, sum, root,
// quotient and product is one single-precision operation, rounded on its
// own, or the last digit of a percentage would move.

#include "meter_protocol/harmonic_distortion.h"

#include <algorithm>
#include <cmath>

#include "platform/text_format.h"

namespace {

// Root of the summed squares of the levels over the reference level, in
// percent: in total and split by odd and even order (or element index).
struct TDistortion {
  float Total;
  float Odd;
  float Even;
};

float LevelOrZero(const TSingleEx& Level) { return Level.Invalid() ? 0.0f : Level.Value(); }

// `Level(n)` for n = First .. 51.
template <typename LevelOf>
TDistortion Distortion(int First, float Reference, LevelOf Level) {
  float total = 0, odd = 0, even = 0;
  for (int n = First; n < HARM_ORDER_COUNT; ++n) {
    const float v = Level(n);
    const float square = v * v;
    total = total + square;
    if (n % 2 != 0)
      odd = odd + square;
    else
      even = even + square;
  }
  const auto percent = [Reference](float sum) {
    const float root = std::sqrt(sum);
    const float quotient = root / Reference;
    return quotient * 100.0f;
  };
  return {percent(total), percent(odd), percent(even)};
}

TDistortionTexts Texts(const TSingleEx& Reference, bool WithTHD, const auto& Compute) {
  TDistortionTexts texts;
  if (Reference.Invalid() || Reference.Value() == 0) {
    if (WithTHD) texts.THD = QStringLiteral("THD: -");
    texts.Odd = QStringLiteral("Odd: -");
    texts.Even = QStringLiteral("Even: -");
    return texts;
  }
  const TDistortion d = Compute(Reference.Value());
  if (WithTHD) texts.THD = platform::Format(QStringLiteral("THD: %.1f%%"), d.Total);
  texts.Odd = platform::Format(QStringLiteral("Odd: %.2f%%"), d.Odd);
  texts.Even = platform::Format(QStringLiteral("Even: %.2f%%"), d.Even);
  return texts;
}

}  // namespace

TDistortionTexts HarmDistortionTexts(const THarmDataEx& Ex, int Channel) {
  const auto& orders = Ex[Channel];
  return Texts(orders[1].r, Channel != HARM_CH_P, [&](float fund) {
    return Distortion(2, fund, [&](int n) { return LevelOrZero(orders[n].r); });
  });
}

TDistortionTexts iHarmDistortionTexts(const TiHarmDataEx& Ex, const THarmDataEx& HarmEx,
                                      int Channel) {
  const auto& elements = Ex[Channel];
  return Texts(HarmEx[Channel][1].r, true, [&](float fund) {
    return Distortion(1, fund, [&](int n) { return LevelOrZero(elements[n]); });
  });
}

QString HRUHoverText(const QString& Cell) {
  if (Cell.contains(QStringLiteral("OL")) || Cell.contains(u'-')) return Cell;
  return Cell + u'%';
}

void iHarmXLabel(QString& Str) {
  double x = 0;
  if (!platform::TryStrToFloat(Str, x)) return;
  Str = platform::Format(QStringLiteral("%.1f"), std::max(x - 0.5, 0.0));
}
