#pragma once
// Colours as the program stores them: 32-bit values laid out 0x00BBGGRR.
// A top byte of 0xFF names a system colour; its low byte is the system
// colour index. Linux has no such table, so the system colours the program
// uses resolve to fixed RGB values.
//
//   TColor c = clLime;                      // 0x0000FF00
//   QColor q = platform::ToQColor(c);       // QColor(0, 255, 0)
//   QRgb rgb = platform::ToQRgb(clActiveBorder);
//   TColor back = platform::FromQColor(q);  // 0x00BBGGRR again

#include <QColor>
#include <cstdint>

using TColor = std::uint32_t;

constexpr TColor clBlack = 0x00000000;
constexpr TColor clMaroon = 0x00000080;
constexpr TColor clGreen = 0x00008000;
constexpr TColor clNavy = 0x00800000;
constexpr TColor clGray = 0x00808080;
constexpr TColor clSilver = 0x00C0C0C0;
constexpr TColor clRed = 0x000000FF;
constexpr TColor clLime = 0x0000FF00;
constexpr TColor clYellow = 0x0000FFFF;
constexpr TColor clBlue = 0x00FF0000;
constexpr TColor clFuchsia = 0x00FF00FF;
constexpr TColor clAqua = 0x00FFFF00;
constexpr TColor clWhite = 0x00FFFFFF;

// System colours: 0xFF000000 | index.
constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clMenuHighlight = clSystemColor | 29;

namespace platform {

// A system colour resolved to its fixed 0x00BBGGRR value; other colours
// come back with the top byte cleared.
TColor ColorToRGB(TColor color);

QRgb ToQRgb(TColor color);  // opaque 0xFFRRGGBB
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);
TColor FromQRgb(QRgb rgb);

}  // namespace platform
