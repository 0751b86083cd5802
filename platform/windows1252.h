#pragma once
// Texts the meter stores on its card are single-byte Windows-1252 characters
// in fixed-size fields: a name fills its field without a closing NUL when it
// is exactly as long as the field.

#include <QString>
#include <cstddef>

namespace platform {

// The characters of `text` up to the first NUL, at most `fieldSize` of them.
// 0x80..0x9F map through the code page's table (its five unassigned bytes to
// the control characters of the same value); every other byte is the code
// point of the same value.
QString FromWindows1252(const char* text, std::size_t fieldSize);

}  // namespace platform
