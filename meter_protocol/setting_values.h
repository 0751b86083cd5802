#pragma once
// What the settings pages show for a setup field and what they write back
// for what the user chose or typed. Texts use the user's locale.

#include <QString>
#include <cstdint>

class TValueFormatter;

// The largest ratios the meter takes.
inline constexpr float cVTRatioMax = 5000.0f;
inline constexpr float cCTRatioMax = 1200.0f;

// A list's position for a field value: the value itself when the list has
// an item there, -1 (nothing chosen) otherwise.
int ListPosition(int64_t Value, int Count);

// A ratio as "100.0000:1".
QString RatioText(float Value);
// The ratio a text stands for: the whole text as a number, or else the part
// before the first ":"; 1 when neither reads; then kept within 1..Maximum.
float RatioFromText(const QString& Text, float Maximum);

// The voltage class list holds "57.7V" first, then whole volts ("230V").
// The item text a field value (in 0.1 V) shows.
QString VoltageClassItemText(uint32_t Value);
// The field value of the item at `Position` whose text is `Text`.
uint32_t VoltageClassOfItem(int Position, const QString& Text);

// Backlight list "25%" "50%" "75%" "100%": the field holds the meter's
// brightness step. Any value the list does not know shows "25%".
int BacklightPosition(uint32_t Value);
uint32_t BacklightOfPosition(int Position);

// An event threshold as the event page shows it: the number with an
// engineering prefix, four decimals from 1 on and one fewer per decade above
// ("1.0000", "40.000", "1.5000K", "500.0m"). 0, negative and non-finite
// values keep four decimals; the meter's overload and no-value patterns show
// "OL", "-OL" and "-".
QString ThresholdText(float Value, const TValueFormatter& Formatter);
// A threshold the user typed: a number, or a number followed by "m"
// (thousandths) or "K" (thousands); 0 for anything else.
float ThresholdFromText(const QString& Text);
