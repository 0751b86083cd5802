#pragma once
// What the spectrum bar charts write beside their bars: the total, odd and
// even distortion over the chart, the hover text of a bar, and the
// interharmonic group under each bar.

#include <QString>

#include "meter_protocol/harmonics.h"

// The three texts over a chart; `THD` is empty where it is not written.
struct TDistortionTexts {
  QString THD;
  QString Odd;
  QString Even;
  bool operator==(const TDistortionTexts&) const = default;
};

// Harmonics of `Channel`: orders 2 to 51 against order 1. No THD for the
// power channel. An invalid or zero fundamental gives the "-" texts.
TDistortionTexts HarmDistortionTexts(const THarmDataEx& Ex, int Channel);
// Interharmonics of `Channel`: elements 1 to 51 against the fundamental of
// the same channel in the last harmonics answer, as the list's ratios are.
TDistortionTexts iHarmDistortionTexts(const TiHarmDataEx& Ex, const THarmDataEx& HarmEx,
                                      int Channel);

// The hover text of a bar from its ratio cell: a percent sign follows a
// number, not a mark ("-", "OL", or a limit text holding either).
QString HRUHoverText(const QString& Cell);

// The interharmonics chart labels bar k with its group, k - 0.5 (0.0 for
// bar 0), in the user's locale. A label that is no number stays.
void iHarmXLabel(QString& Str);
