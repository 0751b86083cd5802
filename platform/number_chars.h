#pragma once
// The number texts of text_format.h written straight into a caller's char
// buffer, for paths that write millions of them (the trend export): no
// allocation, no QString. UTF-8, byte for byte what FloatToStr and
// FormatFixed give (they are built on these).
//
// Each writer fills [first, last) like std::to_chars and returns the end of
// the text, or nullptr, having written nothing useful, when it does not fit.

#include <cstddef>
#include <string_view>

namespace platform {

// The longest float text, not counting its decimal separator
// ("-1.23456789012345E-308").
inline constexpr std::size_t kMaxFloatChars = 21;

// The general float text of FloatToStr.
char* FloatToChars(char* first, char* last, double Value, std::string_view DecimalSeparator);

// The fixed-decimals text of FormatFixed.
char* FixedToChars(char* first, char* last, double Value, int Decimals,
                   std::string_view DecimalSeparator);

}  // namespace platform
