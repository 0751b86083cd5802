#include "platform/colors.h"

namespace platform {
namespace {

// The desktop colours of a default Windows installation, the look the
// meter's users know; index -> 0x00BBGGRR.
TColor SystemColor(unsigned index) {
  switch (index) {
    case 0: return 0x00C8C8C8;   // scroll bar
    case 1: return 0x00000000;   // desktop
    case 2: return 0x00D1B499;   // active caption
    case 3: return 0x00DBCDBF;   // inactive caption
    case 4: return 0x00F0F0F0;   // menu
    case 5: return 0x00FFFFFF;   // window
    case 6: return 0x00646464;   // window frame
    case 7: return 0x00000000;   // menu text
    case 8: return 0x00000000;   // window text
    case 9: return 0x00000000;   // caption text
    case 10: return 0x00B4B4B4;  // active border
    case 11: return 0x00FCF7F4;  // inactive border
    case 12: return 0x00ABABAB;  // application workspace
    case 13: return 0x00FF9933;  // highlight
    case 14: return 0x00FFFFFF;  // highlight text
    case 15: return 0x00F0F0F0;  // button face
    case 16: return 0x00A0A0A0;  // button shadow
    case 17: return 0x006D6D6D;  // gray text
    case 18: return 0x00000000;  // button text
    case 19: return 0x00000000;  // inactive caption text
    case 20: return 0x00FFFFFF;  // button highlight
    case 21: return 0x00696969;  // 3D dark shadow
    case 22: return 0x00E3E3E3;  // 3D light
    case 23: return 0x00000000;  // info text
    case 24: return 0x00E1FFFF;  // info background
    case 26: return 0x00CC6600;  // hot light
    case 27: return 0x00EAD1B9;  // gradient active caption
    case 28: return 0x00F2E4D7;  // gradient inactive caption
    case 29: return 0x00FF9933;  // menu highlight
    case 30: return 0x00F0F0F0;  // menu bar
    default: return 0x00000000;
  }
}

}  // namespace

TColor ColorToRGB(TColor color) {
  if ((color & 0xFF000000u) == clSystemColor) return SystemColor(color & 0xFFu);
  return color & 0x00FFFFFFu;
}

QRgb ToQRgb(TColor color) {
  const TColor c = ColorToRGB(color);
  return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
              static_cast<int>((c >> 16) & 0xFF));
}

QColor ToQColor(TColor color) { return QColor(ToQRgb(color)); }

TColor FromQRgb(QRgb rgb) {
  return static_cast<TColor>(qRed(rgb)) | (static_cast<TColor>(qGreen(rgb)) << 8) |
         (static_cast<TColor>(qBlue(rgb)) << 16);
}

TColor FromQColor(const QColor& color) { return FromQRgb(color.rgb()); }

}  // namespace platform
