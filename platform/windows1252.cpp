/*
 * Turns a fixed-size Windows-1252 field into a QString, one UTF-16 unit per byte, ending at the
 * first NUL or the field's end.
 */
#include "platform/windows1252.h"

#include <cstring>

namespace platform {

namespace {

constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

}  // namespace

QString FromWindows1252(const char* text, std::size_t fieldSize) {
  const void* nul = std::memchr(text, 0, fieldSize);
  const std::size_t size =
      nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : fieldSize;
  // The size is known up front, so the uninitialized string is filled completely by the loop.
  QString result(static_cast<qsizetype>(size), Qt::Uninitialized);
  QChar* out = result.data();
  for (std::size_t i = 0; i < size; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // Bytes 0x80..0x9F index the table at b - 0x80, so 0x85 takes entry 5; 0xA0..0xFF and lower
    // bytes keep their own value.
    out[i] = QChar(b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char16_t{b});
  }
  return result;
}

}  // namespace platform
