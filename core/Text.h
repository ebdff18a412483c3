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

// Whether UTF-8 text holds a control character: C0 (U+0000 to U+001F), DEL
// (U+007F) or C1 (U+0080 to U+009F). With `allowLineBreaks` the line feed,
// the carriage return and the tab are text, as in a multi-line note.
bool hasControlCharacter(std::string_view utf8, bool allowLineBreaks = false);
// The warning that names the entry holding one: "氏名に制御文字が含まれています。"
std::string controlCharacterText(const std::string& label);
// The text with every control character written as a visible escape ("\n",
// "\r", "\t", "\x1b", "\u009b"), so that printing it can never move the
// cursor or change a terminal's state. Characters in `keep` (such as the tab
// that separates columns) stay as they are.
std::string escapeControlCharacters(std::string_view utf8, std::string_view keep = {});

} // namespace rimo
