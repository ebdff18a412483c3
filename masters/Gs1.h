#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/Date.h"

namespace rimo {

// What the barcode on a vaccine package says: the product's trade item
// number, the expiry and the lot.
struct Gs1Code {
    std::string gtin; // 14 digits
    Date expiry; // null when absent
    std::string lot; // empty when absent
};

// The group separator (ASCII 0x1D) a scanner sends after a field of variable
// length.
inline constexpr char kGroupSeparator = '\x1d';

// The GS1 element string a keyboard-wedge scanner types from a vaccine
// package, or nullopt when the text is not one (or its GTIN check digit is
// wrong). Reads the scanner's form ("01…17…10…", fields of variable length
// ended by the group separator) with or without a leading symbology
// identifier ("]d2", "]C1"), and the printed form "(01)…(17)…(10)…". The
// element string must hold a GTIN (01); an expiry (17) with day 00 means the
// month's last day.
std::optional<Gs1Code> parseGs1(const std::string& text);

// The text with full-width ASCII letters, digits and signs (U+FF01 to
// U+FF5E, what a scanner or a keyboard types while the input method is in
// full-width mode) turned into ASCII.
std::string halfWidthAscii(std::string_view text);

// Whether `digits` (8, 12, 13 or 14 digits) ends in the right mod-10 check
// digit.
bool hasValidCheckDigit(std::string_view digits);

} // namespace rimo
