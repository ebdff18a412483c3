#pragma once
#include <string>
#include <string_view>

namespace rimo {

// Half-width to full-width: ASCII letters, digits and signs and half-width
// katakana (voiced marks joined to their letter) become full-width; other
// characters stay. The result keeps at most 1023 characters.
std::string HanToZen(std::string_view text);

// True when the text is a whole 32-bit number: leading blanks, an optional
// sign, decimal digits (or hexadecimal after "$" or "0x"), nothing after.
bool IsNumeric(std::string_view text);

// Number of characters (code points) of UTF-8 text.
size_t charCount(std::string_view utf8);
// The first `count` characters of UTF-8 text.
std::string leftChars(std::string_view utf8, size_t count);
// Spaces and control characters removed from both ends / from the end.
std::string trimmed(std::string_view text);
std::string trimmedRight(std::string_view text);

} // namespace rimo
