/*
 * Checks FromWindows1252, which turns a field of bytes into a QString.
 */
#include "platform/windows1252.h"

#include <gtest/gtest.h>

namespace {

using platform::FromWindows1252;

// Bytes from 0x80 to 0x9F go through a table, except 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which keep
// their own value; the tested bytes outside that range keep theirs too.
TEST(Windows1252, HighControlsMapThroughTheTableTheRestKeepsItsValue) {
  struct Case {
    unsigned char byte;
    char16_t code;
  };
  const Case cases[] = {{0x41, u'A'},   {0x7F, 0x7F},   {0x80, 0x20AC}, {0x81, 0x0081},
                        {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090},
                        {0x99, 0x2122}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0},
                        {0xB0, 0x00B0}, {0xFF, 0x00FF}};
  for (const Case& c : cases) {
    const char byte = static_cast<char>(c.byte);
    EXPECT_EQ(FromWindows1252(&byte, 1), QString(QChar(c.code))) << int(c.byte);
  }
}

// The length bounds the read, and a NUL cuts the text short before that bound.
TEST(Windows1252, ATextEndsAtTheFirstNulOrItsFieldsEnd) {
  const char field[] = {'A', 'b', ',', 'c', 'X'};
  EXPECT_EQ(FromWindows1252(field, 4), "Ab,c");
  const char withNul[] = {'A', '\0', 'B', 'C'};
  EXPECT_EQ(FromWindows1252(withNul, 4), "A");
  EXPECT_EQ(FromWindows1252(withNul, 0), "");
}

}  // namespace
